#pragma once
// Building profile files (.kvq) in tests: their text from a list of lines,
// the packed form, and the part between the samples and the comments of a
// small profile laid out by the rules of a given version.

#include "model/read_list.h"
#include "platform/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file text of a list of lines, as the program writes it: Windows-1252,
// each line ended by CR LF.
inline QByteArray ProfileText(const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) text += UnicodeToCp1252(line) + "\r\n";
  return text;
}

// The text packed as the program stores it.
inline QByteArray Deflated(const QByteArray& text) {
  QByteArray packed;
  CompressStream(text, packed);
  return packed;
}

// From the "***" after the samples to the "***" after the markers: the
// summary with as many fields as the rules read, DateLine, the zone times,
// the picture line (ending in Picture), the link and notes, and one marker.
inline QStringList ProfileInfoLines(int rules, const QString& dateLine, const QString& picture = QString()) {
  QStringList lines{QStringLiteral("***")};
  QStringList summary = QStringLiteral(
                            "1234\t500\t480\t5634\t2345\t140\t175\t2\t88\t75\t195\t8,5\t23,5\t300\t"
                            "01:02:03\t21,57\t15,25")
                            .split(QLatin1Char('\t'));
  if (rules == 0)
    summary = summary.mid(0, 11);
  else if (rules <= 2)
    summary = summary.mid(0, 13);
  else if (rules == 11)
    summary = summary.mid(0, 16) << QStringLiteral("850");
  else if (rules < 103)
    summary = summary.mid(0, 16);
  lines << summary.join(QLatin1Char('\t'));
  lines << dateLine;
  if (rules >= 4) lines << QStringLiteral("60\t120\t180\t240\t300");
  if (rules >= 7) lines << QStringLiteral("0\t") + picture;
  if (rules >= 8) lines << QStringLiteral("5\t3\tlink");
  if (rules >= 9) lines << QStringLiteral("Notiz 1") << QStringLiteral("Notiz 2");
  lines << QStringLiteral("***");
  if (rules >= 5) lines << QStringLiteral("150\t1\tGipfel") << QStringLiteral("***");
  return lines;
}

// A profile of version 101 whose samples name the snapshots, one each.
inline QStringList ProfileNamingSnapshots(const QStringList& snapshots) {
  QStringList profile{QStringLiteral("TrailvexDatas"), QStringLiteral("101\t1200\t300\t550\t800\t10\t200\t15")};
  for (int i = 0; i < snapshots.size(); ++i)
    profile << QStringLiteral("%1\t250\t%2\t300\t1\t2\t11,5\t10:00:%3\tK%1\t")
                       .arg(i)
                       .arg(10 * (i + 1))
                       .arg(i, 2, 10, QLatin1Char('0')) +
                   snapshots[i];
  profile << ProfileInfoLines(101, QStringLiteral("01.02.99\t10:30:00\t01:15:00\t3\t2\tV"));
  return profile;
}

// A small stored tour of version 105: three samples (heart rate 100, 101,
// 102) and the summary of ProfileInfoLines, for tests that load or lay over
// a real profile file.
inline QStringList SmallProfileLines(const QString& tourName = QStringLiteral("Vergleich")) {
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  for (int i = 0; i < 3; ++i)
    lines << QStringLiteral("%1\t250\t%2\t%3\t1\t2\t11,5\t10:00:0%4\tK\t\t85\t200,5\t48,1\t11,5")
                 .arg(100 + i)
                 .arg(10 * (i + 1))
                 .arg(300 + i)
                 .arg(i);
  lines << ProfileInfoLines(105, QStringLiteral("01.02.2009\t10:30:00\t01:15:00\t3\t2\t") + tourName);
  return lines;
}
