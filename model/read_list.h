#pragma once
// The program's own text files (profile files, geo-data lists, lists of the
// tour database) are line lists stored either plain or as one zlib stream of
// the list's text (every line followed by CR LF, level 9, no header of our own).
// TMyReadList loads such a file and hands its lines out one at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A stream that does not inflate, a file that cannot be read or written.
class ReadListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Inflated text beyond this size is refused: a small crafted file must not
// inflate without bound.
constexpr qsizetype MaxInflatedSize = qsizetype(256) * 1024 * 1024;

class TMyReadList {
 public:
  explicit TMyReadList(bool detectCompressed);

  // False, with nothing changed, when the file does not exist. A file that
  // starts with 78 DA (with detection on) is inflated; a damaged stream throws
  // ReadListError. An empty file gives an empty list with EndOfList set.
  bool LoadFromFile(const QString& fileName);

  // Hands out the next line (empty once the end is reached); sets EndOfList
  // after the last line.
  void ReadLine(QString& line);

  // The file's text as stored, inflated when detect is on and it starts with
  // 78 DA. False (text empty) when the file does not exist; throws
  // ReadListError when it cannot be read or does not inflate.
  static bool LoadText(const QString& fileName, bool detectCompressed, QByteArray& text);
  // Loads a whole list; with inflate, a file starting 78 DA is inflated.
  // Throws ReadListError when the file cannot be read or does not inflate.
  static void LoadListCompressed(QStringList& list, const QString& fileName, bool inflate);
  // Writes the list deflated at level 9. The old file stays intact when the
  // write fails (throws ReadListError).
  static void SaveListCompressed(const QStringList& list, const QString& fileName);
  // The same for a list already joined into its file text (ListToText form),
  // for writers that build their text directly.
  static void SaveTextCompressed(const QByteArray& text, const QString& fileName);

  QStringList Lines;
  bool EndOfList = true;
  int Position = 0;
  bool DetectCompressed = false;
};

// The list's text as the program writes it: Windows-1252, CR LF after every line.
QByteArray ListToText(const QStringList& list);
// Splits text at CR LF, lone CR or lone LF; a final line break ends the last line.
QStringList TextToList(const QByteArray& text);

// zlib stream (RFC 1950) at level 9 of the whole source, appended to target.
bool CompressStream(const QByteArray& source, QByteArray& target);
// Inflates a zlib stream; false when it is damaged or would exceed maxSize.
bool DecompressStream(const QByteArray& source, QByteArray& target, qsizetype maxSize = MaxInflatedSize);

inline bool StartsDeflated(const QByteArray& bytes) {
  return bytes.size() >= 2 && uchar(bytes[0]) == 0x78 && uchar(bytes[1]) == 0xDA;
}
