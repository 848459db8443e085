#pragma once
// The author's signature that travels in every exported archive:
// "Trailvex.sig", Windows-1252 text with CR LF line ends. Line 1 holds
// author, e-mail address, creation date (dd.mm.yyyy) and region separated by
// TAB; every further line is one line of the comment. The optional author
// picture lies beside it as "JVQPic.jpg".

#include <QDate>
#include <QString>
#include <QStringList>

inline constexpr const char* kSignatureFileName = "Trailvex.sig";
inline constexpr const char* kAuthorPictureFileName = "JVQPic.jpg";

struct TSignature {
  QString Author;
  QString EMail;
  QDate Date;
  QString Region;
  QStringList Comment;  // one entry per line
};

// A field as it is stored: TAB, CR and LF would split the line or the
// fields, so each becomes a blank.
QString SignatureField(const QString& text);

// The file's bytes.
QByteArray EncodeSignature(const TSignature& signature);
// Reads what is there: a missing field stays empty, a date that does not
// parse stays invalid; a trailing empty line is no comment line.
TSignature DecodeSignature(const QByteArray& bytes);

// folder + "Trailvex.sig", written atomically (replacing an older one).
// False with the reason in error.
bool WriteSignatureFile(const QString& folder, const TSignature& signature, QString* error = nullptr);
// False when the file cannot be read.
bool ReadSignatureFile(const QString& path, TSignature& signature);
