/*
 * Turns file bytes into line lists and back, with zlib packing in between. Loading reads the whole
 * file, inflates it when detection is on and its first two bytes match, and splits it into lines,
 * which ReadLine then hands out by Position until EndOfList. Saving packs the joined text in
 * memory and writes it atomically. Read, unpack and write failures surface as ReadListError.
 */
#include "model/read_list.h"

#include "model/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"

#include <zlib.h>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadWholeFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ReadListError("Datei kann nicht gelesen werden: " + fileName.toStdString());
  return file.readAll();
}

}  // namespace

QByteArray ListToText(const QStringList& list) { return UnicodeToCp1252(StringListText(list)); }

QStringList TextToList(const QByteArray& text) {
  QStringList lines;
  const char* data = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char c = data[i];
    if (c != '\r' && c != '\n') continue;
    // fromRawData only wraps the bytes without copying them, so the conversion has to happen while
    // text is alive.
    lines.append(Cp1252ToUnicode(QByteArray::fromRawData(data + start, i - start)));
    // Takes CR LF as one break; otherwise each such pair would add an empty line. "a\r\n\r\nb"
    // gives "a", "" and "b".
    if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only text after the last break makes another line, so "a\r\n" is one line, not two.
  if (start < n) lines.append(Cp1252ToUnicode(QByteArray::fromRawData(data + start, n - start)));
  return lines;
}

bool CompressStream(const QByteArray& source, QByteArray& target) {
  uLongf bound = compressBound(uLong(source.size()));
  const qsizetype offset = target.size();
  // Room for the worst case is added behind what target already holds. compress2 then sets bound
  // to the real size, and the surplus is cut off; on failure target returns to its old length.
  target.resize(offset + qsizetype(bound));
  const int rc =
      compress2(reinterpret_cast<Bytef*>(target.data() + offset), &bound,
                reinterpret_cast<const Bytef*>(source.constData()), uLong(source.size()), Z_BEST_COMPRESSION);
  if (rc != Z_OK) {
    target.resize(offset);
    return false;
  }
  target.resize(offset + qsizetype(bound));
  return true;
}

bool DecompressStream(const QByteArray& source, QByteArray& target, qsizetype maxSize) {
  target.clear();
  // No bytes at all count as an empty text, not as a damaged stream.
  if (source.isEmpty()) return true;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.constData()));
  stream.avail_in = uInt(source.size());
  // Profile text usually deflates to a fifth or less; start there and grow.
  qsizetype capacity = qMin<qsizetype>(maxSize, qMax<qsizetype>(4096, source.size() * 6));
  target.resize(capacity);
  qsizetype produced = 0;
  int rc = Z_OK;
  while (true) {
    if (produced == capacity) {
      if (capacity >= maxSize) {
        rc = Z_BUF_ERROR;
        break;
      }
      // A source of 1000 bytes starts at 6000, then gets 12000, 24000 and so on, cut off at
      // maxSize.
      capacity = qMin<qsizetype>(maxSize, capacity * 2);
      target.resize(capacity);
    }
    stream.next_out = reinterpret_cast<Bytef*>(target.data() + produced);
    // avail_out is narrower than qsizetype on 64-bit systems, so one round offers at most 1 GiB;
    // the loop supplies the rest.
    stream.avail_out = uInt(qMin<qsizetype>(capacity - produced, qsizetype(1) << 30));
    const uInt before = stream.avail_out;
    rc = inflate(&stream, Z_NO_FLUSH);
    produced += before - stream.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) break;
    if (stream.avail_in == 0 && stream.avail_out != 0) {
      rc = Z_DATA_ERROR;  // truncated stream
      break;
    }
  }
  inflateEnd(&stream);
  if (rc != Z_STREAM_END) {
    // Partly inflated text is dropped, so a caller cannot mistake it for a complete file.
    target.clear();
    return false;
  }
  target.resize(produced);
  return true;
}

TMyReadList::TMyReadList(bool detectCompressed) : DetectCompressed(detectCompressed) {}

bool TMyReadList::LoadText(const QString& fileName, bool detectCompressed, QByteArray& text) {
  text.clear();
  if (!QFileInfo(fileName).isFile()) return false;
  QByteArray bytes = ReadWholeFile(fileName);
  if (detectCompressed && StartsDeflated(bytes)) {
    if (!DecompressStream(bytes, text))
      throw ReadListError("Daten konnten nicht entpackt werden: " + fileName.toStdString());
  } else {
    text = std::move(bytes);
  }
  return true;
}

bool TMyReadList::LoadFromFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return false;
  // Cleared before the read, which may throw: a failed load then leaves an empty list at its end,
  // not the previous file's lines.
  Lines.clear();
  EndOfList = true;
  Position = 0;
  QByteArray text;
  LoadText(fileName, DetectCompressed, text);
  Lines = TextToList(text);
  EndOfList = Lines.isEmpty();
  return true;
}

void TMyReadList::ReadLine(QString& line) {
  line.clear();
  if (EndOfList) return;
  line = Lines.at(Position);
  ++Position;
  // Set together with the last line, so callers test EndOfList before each call. With three lines
  // the third call moves Position to 3, past the last index 2.
  if (Position > Lines.size() - 1) EndOfList = true;
}

void TMyReadList::LoadListCompressed(QStringList& list, const QString& fileName, bool inflate) {
  list.clear();
  // Unlike LoadText, a missing file throws here, and list has already been emptied by then.
  const QByteArray bytes = ReadWholeFile(fileName);
  if (inflate && StartsDeflated(bytes)) {
    QByteArray text;
    if (!DecompressStream(bytes, text))
      throw ReadListError("Daten konnten nicht entpackt werden: " + fileName.toStdString());
    list = TextToList(text);
  } else {
    list = TextToList(bytes);
  }
}

void TMyReadList::SaveListCompressed(const QStringList& list, const QString& fileName) {
  SaveTextCompressed(ListToText(list), fileName);
}

void TMyReadList::SaveTextCompressed(const QByteArray& text, const QString& fileName) {
  QByteArray packed;
  if (!CompressStream(text, packed)) throw ReadListError("Daten konnten nicht gepackt werden");
  QString error;
  if (!WriteFileAtomically(fileName, packed, &error))
    throw ReadListError("Datei konnte nicht geschrieben werden: " + error.toStdString());
}
