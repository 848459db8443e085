#pragma once
// Windows-1252, the encoding of the program's own text files. Our own table,
// so the result never depends on what codecs the system has. The five bytes
// Windows leaves unassigned map to the C1 controls of the same number, which
// makes decoding and encoding of every byte lossless.

#include <QByteArray>
#include <QChar>
#include <QString>

QString Cp1252ToUnicode(const QByteArray& bytes);
// The same for Size bytes from Bytes, without copying them first.
QString Cp1252ToUnicode(const char* bytes, qsizetype size);
QChar Cp1252ToUnicode(char byte);
// Characters without a Windows-1252 byte become '?' (one per character, also
// for characters outside the basic plane).
QByteArray UnicodeToCp1252(const QString& text);
bool IsCp1252Encodable(QChar character);

// Text that does not say its encoding, where it may be UTF-8 as well as
// Windows-1252: the user's place list, which the user edits in the system's
// text editor (UTF-8 here) while older installations hold it in
// Windows-1252 (the one exception among the program's own text files), and
// web pages without a charset. Bytes that are valid UTF-8 read as UTF-8 (a
// leading byte-order mark dropped), any others as Windows-1252.
QString Utf8OrCp1252ToUnicode(const QByteArray& bytes);
