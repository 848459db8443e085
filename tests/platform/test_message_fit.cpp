#include "platform/message_fit.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString Lines(int count, const QString& separator = QStringLiteral("\r\n")) {
  QStringList lines;
  for (int i = 1; i <= count; ++i)
    lines << QStringLiteral("Der Eintrag 'Bild%1.jpg' des Archivs ist kein Bild.").arg(i, 3, 10, QLatin1Char('0'));
  return lines.join(separator);
}

// The height the text takes wrapped at width.
int Height(const QString& text, const QFontMetrics& metrics, int width) {
  int height = 0;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    height += line.isEmpty() ? metrics.lineSpacing()
                             : metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, line).height();
  return height;
}

}  // namespace

TEST(MessageFit, TextsTallerThanTheRoomShowTheirFirstLinesAndCountTheRest) {
  const QFont font = QGuiApplication::font();
  const QFontMetrics metrics(font);
  constexpr int kWidth = 400;
  const int room = 20 * metrics.lineSpacing();
  const QString title = QStringLiteral("\rFolgende Einträge des Archivs wurden übergangen:\r\n");
  const struct {
    const char* label;
    QString text;
    bool cut;
    QString countLine;  // the closing line of a cut text
  } cases[] = {
      {"short", title + Lines(3), false, {}},
      {"just fitting, closing break", Lines(5) + QStringLiteral("\r\n"), false, {}},
      {"250 names", title + Lines(250), true, {}},
      {"250 names with bare line feeds", Lines(250, QStringLiteral("\n")), true, {}},
      {"one line of a megabyte", QStringLiteral("Name: ") + QString(1 << 20, QLatin1Char('x')), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const FittedMessage fitted = FitMessage(c.text, font, kWidth, room);
    if (!c.cut) {
      EXPECT_EQ(fitted.Shown, c.text);
      EXPECT_TRUE(fitted.Details.isEmpty());
      continue;
    }
    EXPECT_LE(Height(fitted.Shown, metrics, kWidth), room);
    EXPECT_FALSE(fitted.Shown.isEmpty());
    // The shown text begins as the message does.
    EXPECT_EQ(c.text.left(12), fitted.Shown.left(12));
    // The details hold the whole text, short of a size no box shows.
    if (c.text.size() < 100000)
      EXPECT_EQ(fitted.Details, c.text);
    else
      EXPECT_TRUE(c.text.startsWith(fitted.Details.chopped(1)));
  }
}

TEST(MessageFit, TheCountNamesTheLinesLeftOut) {
  const QFont font = QGuiApplication::font();
  const QString text = Lines(250);
  const FittedMessage fitted = FitMessage(text, font, 400, 12 * QFontMetrics(font).lineSpacing());
  const QStringList shown = fitted.Shown.split(QStringLiteral("\r\n"));
  ASSERT_GE(shown.size(), 3);
  // The names shown are the first ones, in order, each whole.
  int names = 0;
  for (const QString& line : shown)
    if (line.startsWith(QStringLiteral("Der Eintrag"))) EXPECT_EQ(line, text.split(QStringLiteral("\r\n"))[names++]);
  EXPECT_GT(names, 0);
  EXPECT_EQ(shown.last(),
            QStringLiteral("%1 und %2 weitere Zeilen (unter Details)").arg(QChar(0x2026)).arg(250 - names));
}

namespace {

// The message box's own label: wrapped, its text selectable.
QSize LabelSize(const QString& text, int width) {
  QLabel label;
  label.setWordWrap(true);
  label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  label.setText(text);
  return {label.minimumSizeHint().width(), label.heightForWidth(width)};
}

QString Unbroken(int lines, int length) {
  QStringList all;
  for (int i = 0; i < lines; ++i) all << QString(length, QLatin1Char('x'));
  return all.join(QStringLiteral("\r\n"));
}

}  // namespace

// Whatever the text, the label of the box needs no more room than the box
// has: closing line breaks by the thousand, lines that have no place to
// break, a megabyte in one word.
TEST(MessageFit, EveryShapeOfTextFitsTheLabelOfTheBox) {
  const QFont font = QGuiApplication::font();
  const int spacing = QFontMetrics(font).lineSpacing();
  constexpr int kWidth = 400;
  const int room = 20 * spacing;
  // The label's own margins around its text.
  const QSize one = LabelSize(QStringLiteral("x"), kWidth);
  const QSize margins(one.width() - QFontMetrics(font).horizontalAdvance(QLatin1Char('x')), one.height() - spacing);
  const QString message = QStringLiteral("Meldung");
  const struct {
    const char* label;
    QString text;
    QString shown;  // the text the box shows, when known
    bool detailed;  // the whole text in the details
  } cases[] = {
      {"60 closing line breaks", message + QString(60, QLatin1Char('\n')), message + QLatin1Char('\n'), false},
      {"100,000 closing line breaks", message + QString(100000, QLatin1Char('\n')), message + QLatin1Char('\n'), false},
      {"closing breaks of both kinds", message + QStringLiteral("\r\n\n\r\n\r"), message + QStringLiteral("\r\n"),
       false},
      {"100 empty lines, then text", message + QString(100, QLatin1Char('\n')) + QStringLiteral("Ende"), {}, true},
      {"100,000 empty lines, then text",
       message + QString(100000, QLatin1Char('\n')) + QStringLiteral("Ende"),
       {},
       true},
      {"20 lines of 900 characters without a space", Unbroken(20, 900), {}, true},
      {"one line of 800 characters without a space", Unbroken(1, 800), {}, false},
      {"one word of a megabyte", QString(1 << 20, QLatin1Char('x')), {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const FittedMessage fitted = FitMessage(c.text, font, kWidth, room);
    const QSize size = LabelSize(fitted.Shown, kWidth);
    EXPECT_LE(size.height(), room + margins.height());
    EXPECT_LE(size.width(), kWidth + margins.width());
    if (!c.shown.isEmpty()) EXPECT_EQ(fitted.Shown, c.shown);
    // What the box shows reads as the message does (the breaks put into a
    // long word are invisible).
    QString read = fitted.Shown;
    read.remove(QChar(0x200B));
    EXPECT_EQ(read.left(7), c.text.left(7));
    if (c.detailed) {
      EXPECT_TRUE(fitted.Shown.endsWith(QStringLiteral("unter Details)"))) << read.right(80).toStdString();
      // The details begin as the text does, and a box shows them at once.
      QString details = fitted.Details;
      if (details.size() < c.text.size() && details.endsWith(QChar(0x2026))) details.chop(1);
      EXPECT_FALSE(details.isEmpty());
      EXPECT_TRUE(c.text.startsWith(details));
      EXPECT_LE(details.count(QLatin1Char('\n')), 10000);
      EXPECT_LE(details.size(), 200000);
    } else {
      EXPECT_TRUE(fitted.Details.isEmpty());
      // Nothing left out but closing empty lines.
      EXPECT_EQ(read.trimmed(), c.text.trimmed());
    }
  }
}
