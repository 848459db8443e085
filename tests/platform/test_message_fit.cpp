#include "platform/message_fit.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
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
  const QFontMetrics metrics(QGuiApplication::font());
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
    const FittedMessage fitted = FitMessage(c.text, metrics, kWidth, room);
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
  const QFontMetrics metrics(QGuiApplication::font());
  const QString text = Lines(250);
  const FittedMessage fitted = FitMessage(text, metrics, 400, 12 * metrics.lineSpacing());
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
