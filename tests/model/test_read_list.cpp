/*
 * Pins how TMyReadList stores text lines as a deflated file and reads them back, using real files
 * in a temporary folder that each test gets afresh. Most tests write a file first, then load it
 * both through a list object, which hands out lines until EndOfList, and through the static
 * loaders, which fill a caller's variable. The two routes must agree on content but differ on
 * failure: a missing file makes LoadFromFile and LoadText return false, while LoadListCompressed
 * throws. Damaged data throws on both list routes.
 */
#include "model/read_list.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

class ReadListTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The lines TMyReadList hands out, until EndOfList.
  static QStringList ReadAllLines(TMyReadList& list) {
    QStringList lines;
    // EndOfList has to be tested before each read, because an empty line and a read past the end
    // both yield an empty string.
    while (!list.EndOfList) {
      QString line;
      list.ReadLine(line);
      lines << line;
    }
    return lines;
  }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(ReadListTest, EmptyListDeflatesToTheKnownEightBytes) {
  const QString path = Path("leer.kvq");
  TMyReadList::SaveListCompressed({}, path);
  // A complete zlib stream for no input: the header 78 DA, an empty final block 03 00, and the
  // Adler-32 checksum 00000001.
  EXPECT_EQ(ReadAll(path), QByteArray::fromHex("78DA030000000001"));

  TMyReadList list(true);
  ASSERT_TRUE(list.LoadFromFile(path));
  EXPECT_TRUE(list.Lines.isEmpty());
  EXPECT_TRUE(list.EndOfList);
}

TEST_F(ReadListTest, CompressedRoundTripKeepsEveryLine) {
  const QStringList lines{"TrailvexDatas", "105\t1\t2", "", "Straße über Brücke", "***", "€ 5"};
  const QString path = Path("tour.kvq");
  TMyReadList::SaveListCompressed(lines, path);
  const QByteArray bytes = ReadAll(path);
  ASSERT_TRUE(StartsDeflated(bytes));
  QByteArray text;
  ASSERT_TRUE(DecompressStream(bytes, text));
  // Every line, the last included, ends in CR LF, and characters are stored as single Windows-1252
  // bytes: ß is DF, ü is FC, € is 80. The literal is split after DF and FC because a hex escape
  // would otherwise swallow the following e, b or c as further digits.
  EXPECT_EQ(text,
            "TrailvexDatas\r\n105\t1\t2\r\n\r\nStra\xDF"
            "e \xFC"
            "ber Br\xFC"
            "cke\r\n***\r\n\x80 5\r\n");

  TMyReadList list(true);
  ASSERT_TRUE(list.LoadFromFile(path));
  EXPECT_EQ(list.Position, 0);
  EXPECT_EQ(ReadAllLines(list), lines);

  QStringList loaded{"alt"};
  TMyReadList::LoadListCompressed(loaded, path, true);
  EXPECT_EQ(loaded, lines);
}

TEST_F(ReadListTest, DetectionDecidesWhatIsInflated) {
  const QString plain = Path("plain.txt");
  // CR LF, a lone CR and a lone LF each end a line, and the last line counts without any
  // terminator.
  ASSERT_TRUE(WriteFile(plain, "eins\r\nzwei\rdrei\nvier"));
  TMyReadList detecting(true);
  ASSERT_TRUE(detecting.LoadFromFile(plain));
  EXPECT_EQ(ReadAllLines(detecting), (QStringList{"eins", "zwei", "drei", "vier"}));

  // A deflated file read without detection yields its raw bytes as lines.
  const QString packed = Path("packed.kvq");
  TMyReadList::SaveListCompressed({"eins", "zwei"}, packed);
  const QByteArray raw = ReadAll(packed);
  TMyReadList blind(false);
  ASSERT_TRUE(blind.LoadFromFile(packed));
  ASSERT_FALSE(blind.Lines.isEmpty());
  // The two header bytes 78 DA must arrive as one character each, which shows that nothing was
  // inflated.
  EXPECT_TRUE(blind.Lines.first().startsWith(QChar(0x78)));
  EXPECT_EQ(blind.Lines.first().at(1), QChar(0xDA));
  QStringList raws;
  TMyReadList::LoadListCompressed(raws, packed, false);
  EXPECT_EQ(raws, blind.Lines);

  QByteArray text;
  ASSERT_TRUE(TMyReadList::LoadText(packed, true, text));
  EXPECT_EQ(text, "eins\r\nzwei\r\n");
  // The variable still holds the inflated text here, so the call must replace it rather than
  // append.
  ASSERT_TRUE(TMyReadList::LoadText(packed, false, text));
  EXPECT_EQ(text, raw);
}

TEST_F(ReadListTest, OneLineFileEndsAfterOneRead) {
  const QString path = Path("one.txt");
  ASSERT_TRUE(WriteFile(path, "nur eine Zeile"));
  TMyReadList list(true);
  ASSERT_TRUE(list.LoadFromFile(path));
  EXPECT_FALSE(list.EndOfList);
  QString line;
  list.ReadLine(line);
  EXPECT_EQ(line, QStringLiteral("nur eine Zeile"));
  // The end is reported as soon as the last line has been handed out, not after a further read
  // fails. Reading on is allowed and clears the caller's string.
  EXPECT_TRUE(list.EndOfList);
  line = QStringLiteral("x");
  list.ReadLine(line);
  EXPECT_TRUE(line.isEmpty());
}

TEST_F(ReadListTest, MissingAndEmptyFiles) {
  TMyReadList list(true);
  list.Lines = {"bleibt"};
  EXPECT_FALSE(list.LoadFromFile(Path("fehlt.kvq")));
  EXPECT_EQ(list.Lines, QStringList{"bleibt"});  // nothing changed
  // Unlike LoadFromFile, this empties its target even when the file can't be opened, so callers
  // can't count on keeping their old lines.
  EXPECT_THROW(TMyReadList::LoadListCompressed(list.Lines, Path("fehlt.kvq"), true), ReadListError);
  EXPECT_TRUE(list.Lines.isEmpty());
  QByteArray text = "x";
  EXPECT_FALSE(TMyReadList::LoadText(Path("fehlt.kvq"), true, text));
  EXPECT_TRUE(text.isEmpty());

  const QString empty = Path("leer.txt");
  ASSERT_TRUE(WriteFile(empty, QByteArray()));
  ASSERT_TRUE(list.LoadFromFile(empty));
  EXPECT_TRUE(list.Lines.isEmpty());
  EXPECT_TRUE(list.EndOfList);
  QString line = QStringLiteral("x");
  list.ReadLine(line);
  EXPECT_TRUE(line.isEmpty());
}

TEST_F(ReadListTest, DamagedStreamsThrow) {
  const QString path = Path("tour.kvq");
  TMyReadList::SaveListCompressed({"TrailvexDatas", "105", "viele Daten viele Daten"}, path);
  const QByteArray good = ReadAll(path);

  // Cutting 6 bytes removes the 4-byte checksum and the end of the compressed data. The last entry
  // shows the price of detection: plain text that happens to begin with 78 DA is refused, not read
  // as text.
  const QByteArray damaged[] = {
      good.left(good.size() - 6),                       // truncated
      good.left(2) + QByteArray(good.size() - 2, 'x'),  // garbage after the header
      "\x78\xDA"
      "Text, der zufaellig so anfaengt\r\n",  // a plain file taken for deflated
  };
  for (const QByteArray& bytes : damaged) {
    ASSERT_TRUE(WriteFile(path, bytes));
    TMyReadList list(true);
    EXPECT_THROW(list.LoadFromFile(path), ReadListError);
    EXPECT_TRUE(list.Lines.isEmpty());
    QStringList lines{"alt"};
    EXPECT_THROW(TMyReadList::LoadListCompressed(lines, path, true), ReadListError);
    EXPECT_TRUE(lines.isEmpty());
  }
}

TEST_F(ReadListTest, InflatedSizeIsCapped) {
  QByteArray packed;
  ASSERT_TRUE(CompressStream(QByteArray(100000, 'a'), packed));
  QByteArray text;
  // The cap applies to the inflated size and is inclusive: 100000 bytes fail at 50000 but pass at
  // exactly 100000. A refusal leaves no partial output, and empty input counts as a success with
  // empty output.
  EXPECT_FALSE(DecompressStream(packed, text, 50000));
  EXPECT_TRUE(text.isEmpty());
  ASSERT_TRUE(DecompressStream(packed, text, 100000));
  EXPECT_EQ(text.size(), 100000);
  EXPECT_TRUE(DecompressStream(QByteArray(), text));
  EXPECT_TRUE(text.isEmpty());
}

TEST_F(ReadListTest, FailedWriteKeepsTheOldFile) {
  const QString path = Path("tour.kvq");
  ASSERT_TRUE(WriteFile(path, "alter Inhalt"));
  // A target whose folder is a file cannot be written.
  EXPECT_THROW(TMyReadList::SaveListCompressed({"neu"}, path + "/unter.kvq"), ReadListError);
  EXPECT_EQ(ReadAll(path), QByteArray("alter Inhalt"));
  // This text brings its own line break, and the final CR LF must not produce an extra empty line
  // on loading.
  TMyReadList::SaveTextCompressed("neu\r\n", path);
  QStringList lines;
  TMyReadList::LoadListCompressed(lines, path, true);
  EXPECT_EQ(lines, QStringList{"neu"});
}
