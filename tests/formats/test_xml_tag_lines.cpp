// The tag lines of an XML document made as they are read: the same lines as
// the whole-text split gives, whatever the encoding and wherever the pieces
// of the reading end, and never more than a window of them held.

#include "formats/gps_multitrack.h"
#include "formats/xml_tag_lines.h"
#include "model/read_list.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"

#include <gtest/gtest.h>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

QStringList Lines(const ImportLines& lines) {
  QStringList list;
  for (int i = 0; i < lines.size(); ++i) list << lines.at(i);
  return list;
}

QByteArray Utf16Le(const QString& text) {
  QStringEncoder encoder(QStringConverter::Utf16LE);
  return "\xFF\xFE" + QByteArray(encoder(text));
}

TEST(XmlTagLines, SplitAsTheWholeDocumentSplits) {
  // The pieces read are 256 KB: a "><", a CR LF and an umlaut's two bytes
  // torn apart by their boundary, a comment after a tag, a last line
  // without an end.
  const qsizetype piece = 256 * 1024;
  const QByteArray filler(piece - 1, 'a');
  const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QList<QByteArray> documents = {
      {},
      "\r\n",
      "<a><b>x</b></a>",
      "<a>\r\n<b>x</b><!-- c --><c/>\r\n\r\n<d>\n<e>\r",
      declaration + "<gpx><trk><name>H\xC3\xB6he</name></trk></gpx>\r\n",
      "\xEF\xBB\xBF<a><b>\xC3\xA4</b></a>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE4\x80</a>\r\n<b/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4</a><b/>",
      Utf16Le(QStringLiteral("<a><b>\u00e4</b>\r\n<c/></a>")),
      filler.left(piece - 2) + "><b>\r\n",
      filler + "\r\n<b>",
      filler.left(piece - 3) + "\xC3\xA4<b/>\r\n",
      filler + "<!-- x --><c/>",
      "<a>" + QByteArray(piece * 2, 'x') + "</a><b/>",
      QByteArray("<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>\r\n").repeated(20000),
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const QByteArray& document : documents) {
    SCOPED_TRACE(document.left(60).toHex().toStdString());
    const QString file = folder.filePath(QStringLiteral("doc.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(document);
    out.close();

    // Broken at every tag, as the GPS readers read them.
    const QStringList broken = GpsLines::FromXmlBytes(document).toStringList();
    ImportLines::Count count = ImportLines::Count::Unreadable;
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, {}, &count)), broken);
    EXPECT_EQ(count, ImportLines::Count::Complete);
    EXPECT_EQ(Lines(XmlTagLinesOfBytes(document, 1 << 30, {})), broken);

    // As they stand (a KML document), with whether the text ended its last
    // line.
    const QString text = DecodeXmlBytes(document);
    XmlTagLineOptions asTheyStand;
    asTheyStand.Break = XmlTagLineOptions::Breaks::None;
    const ImportLines standing = XmlTagLinesOfFile(file, -1, 1 << 30, asTheyStand);
    EXPECT_EQ(Lines(standing), GpsLines::FromText(text).toStringList());
    EXPECT_EQ(standing.LastLineEnded(), text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r'));

    // The Sigma logs: Windows-1252, comments left where they stand.
    XmlTagLineOptions sigma;
    sigma.Break = XmlTagLineOptions::Breaks::EveryTagButComments;
    sigma.Cp1252 = true;
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, sigma)),
              TextToStringList(BreakTagLinesNoComment(StringListText(TextToList(document)))));
  }
}

TEST(XmlTagLines, LimitsStopTheCountAndTheReaderHoldsAWindow) {
  const QByteArray document = QByteArray("<trkpt><ele>1</ele></trkpt>").repeated(100000);
  ImportLines::Count count = ImportLines::Count::Complete;
  EXPECT_EQ(XmlTagLinesOfBytes(document, 1000, {}, &count).size(), 1001);
  EXPECT_EQ(count, ImportLines::Count::TooManyLines);

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("doc.gpx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(document);
  out.close();
  EXPECT_TRUE(XmlTagLinesOfFile(file, document.size() - 1, 1 << 30, {}, &count).isEmpty());
  EXPECT_EQ(count, ImportLines::Count::TooLarge);
  XmlTagLinesOfFile(folder.filePath(QStringLiteral("missing.gpx")), -1, 10, {}, &count);
  EXPECT_EQ(count, ImportLines::Count::Unreadable);

  // Read forward with a look back and ahead, then from the top again: the
  // lines as the whole split gives them, a window of them held.
  const ImportLines stream = XmlTagLinesOfFile(file, -1, 1 << 30, {}, &count);
  ASSERT_EQ(count, ImportLines::Count::Complete);
  GpsLines lines(stream);
  const GpsLines whole = GpsLines::FromXmlBytes(document);
  ASSERT_EQ(lines.size(), 300000);
  ASSERT_EQ(lines.size(), whole.size());
  for (int i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines.at(i), whole.at(i)) << i;
    if (i > 2) ASSERT_EQ(lines.at(i - 2), whole.at(i - 2)) << i;
    ASSERT_EQ(lines.at(i + 8), whole.at(i + 8)) << i;
  }
  EXPECT_EQ(lines.at(1), whole.at(1));
  EXPECT_LE(stream.PeakHeldLines(), 64);
}

TEST(XmlTagLines, EditsOfStreamedLinesReadAsEditsOfTheList) {
  QStringList list;
  for (int i = 0; i < 200; ++i) list << QStringLiteral("<l%1/>").arg(i);
  GpsLines streamed(XmlTagLinesOfBytes(list.join(QString()).toUtf8(), 1 << 30, {}));
  GpsLines held(list);
  QStringList expected = list;
  ASSERT_EQ(streamed.toStringList(), list);
  // In order as the track listing names tracks, and out of order.
  const auto edit = [](auto& lines) {
    lines.insert(0, QStringLiteral("first"));
    lines.removeAt(10);
    lines.insert(10, QStringLiteral("<name>Track 001</name>"));
    lines.insert(50, QStringLiteral("<name>Track 002</name>"));
    lines.removeAt(120);
    lines.removeAt(121);
    lines.insert(lines.size(), QStringLiteral("last"));
    lines.insert(5, QStringLiteral("early"));
    lines.removeAt(0);
    lines.removeAt(lines.size() - 1);
  };
  edit(streamed);
  edit(held);
  edit(expected);
  EXPECT_EQ(streamed.toStringList(), expected);
  EXPECT_EQ(held.toStringList(), expected);
  EXPECT_EQ(streamed.size(), expected.size());
}

}  // namespace
