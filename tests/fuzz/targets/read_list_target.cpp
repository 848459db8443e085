// The program's line lists (read_list.h) with the whole input as the file:
// loaded plain and with deflate detection, handed out line by line, saved
// deflated and loaded again.

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/read_list.h"

namespace {

constexpr const char* kTarget = "read-list";

// Hands out every line of a loaded list and checks the order and the end.
void CheckHandedOut(TMyReadList& list, const QStringList& expected) {
  FUZZ_CHECK(kTarget, list.EndOfList == expected.isEmpty(),
             QStringLiteral("EndOfList is %1 after loading %2 lines").arg(list.EndOfList).arg(expected.size()));
  QString line;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(kTarget, !list.EndOfList, QStringLiteral("EndOfList after %1 of %2 lines").arg(i).arg(expected.size()));
    list.ReadLine(line);
    FUZZ_CHECK(kTarget, line == expected.at(i), QStringLiteral("line %1 handed out differs from the file's").arg(i));
  }
  FUZZ_CHECK(kTarget, list.EndOfList, QStringLiteral("no EndOfList after the last line"));
  list.ReadLine(line);
  FUZZ_CHECK(kTarget, line.isEmpty() && list.EndOfList, QStringLiteral("a line was handed out after the end"));
}

}  // namespace

int FuzzReadList(const uint8_t* data, size_t size) {
  FuzzInit();
  const QByteArray bytes = FuzzBytes(data, size);

  // The text and its lines, found without the file layer.
  QByteArray inflated;
  const bool deflated = StartsDeflated(bytes);
  const bool inflates = deflated && DecompressStream(bytes, inflated);
  FUZZ_CHECK(kTarget, inflated.size() <= MaxInflatedSize,
             QStringLiteral("inflated to %1 bytes, above the limit").arg(inflated.size()));
  const QStringList plainLines = TextToList(bytes);

  FuzzFolder folder;
  if (!folder.IsValid() || !folder.Write(QStringLiteral("list.txt"), bytes)) return 0;
  const QString path = folder.File(QStringLiteral("list.txt"));

  TMyReadList plain(false);
  FUZZ_CHECK(kTarget, plain.LoadFromFile(path), QStringLiteral("an existing file did not load"));
  FUZZ_CHECK(kTarget, plain.Lines == plainLines, QStringLiteral("without detection the list is not the file's lines"));
  CheckHandedOut(plain, plainLines);

  QByteArray raw;
  FUZZ_CHECK(kTarget, TMyReadList::LoadText(path, false, raw) && raw == bytes,
             QStringLiteral("the plain text is not the file's bytes"));

  TMyReadList detecting(true);
  QStringList lines;
  bool threw = false;
  try {
    detecting.LoadFromFile(path);
    lines = detecting.Lines;
  } catch (const ReadListError&) {
    threw = true;
  }
  FUZZ_CHECK(
      kTarget, threw == (deflated && !inflates),
      threw ? QStringLiteral("a file that inflates was refused") : QStringLiteral("a damaged deflated file was taken"));
  if (threw) return 0;
  const QStringList expected = deflated ? TextToList(inflated) : plainLines;
  FUZZ_CHECK(kTarget, lines == expected, QStringLiteral("with detection the list is not the file's lines"));
  CheckHandedOut(detecting, expected);

  // Saved deflated, the list comes back line for line: its lines came from
  // Windows-1252 bytes and hold no line breaks.
  const QString copy = folder.File(QStringLiteral("copy.txt"));
  try {
    TMyReadList::SaveListCompressed(lines, copy);
  } catch (const ReadListError& error) {
    FuzzFail(kTarget, QStringLiteral("saving failed: ") + QString::fromLocal8Bit(error.what()));
  }
  QByteArray stored;
  FUZZ_CHECK(kTarget, TMyReadList::LoadText(copy, false, stored) && StartsDeflated(stored),
             QStringLiteral("the saved list is not deflated"));
  QStringList reloaded;
  try {
    TMyReadList::LoadListCompressed(reloaded, copy, true);
  } catch (const ReadListError& error) {
    FuzzFail(kTarget, QStringLiteral("the saved list does not load: ") + QString::fromLocal8Bit(error.what()));
  }
  FUZZ_CHECK(
      kTarget, reloaded == lines,
      QStringLiteral("the saved list came back with %1 lines instead of %2").arg(reloaded.size()).arg(lines.size()));
  FUZZ_CHECK(kTarget, TextToList(ListToText(lines)) == lines,
             QStringLiteral("the list's text does not split into the same lines"));

  // Any bytes deflate and inflate back unchanged.
  QByteArray packed, unpacked;
  FUZZ_CHECK(kTarget, CompressStream(bytes, packed), QStringLiteral("deflating failed"));
  FUZZ_CHECK(kTarget, DecompressStream(packed, unpacked) && unpacked == bytes,
             QStringLiteral("deflated bytes do not inflate back"));
  return 0;
}
