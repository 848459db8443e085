#include "polar_tour_list.h"

#include "platform/cp1252.h"
#include "platform/zip_archive.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// An HRM file is a few kilobytes to a few megabytes; a member that unpacks to
// more is no HRM file of a watch.
constexpr qint64 kMemberLimit = qint64(64) * 1024 * 1024;

// Flags of "SMode=" by position.
constexpr int kSpeedFlag = 0;
constexpr int kCadenceFlag = 1;
constexpr int kAltitudeFlag = 2;
constexpr int kEnglishUnitsFlag = 7;

constexpr double kKmPerMile = 1.609344;
constexpr double kMetresPerFoot = 0.3048;

struct HrmSummary {
  QString date;
  QString startTime;
  QString length;
  QString mode;
  bool hasTrip = false;
  int trip = 0;
  bool hasSamples = false;
  QString firstSample;
};

bool Flag(const QString& mode, int position) { return position < mode.size() && mode[position] == QLatin1Char('1'); }

// "h:mm:ss.f" (hours of any width, tenths optional) as "hh:mm:ss"; false
// when the text is no such time.
bool NormalisedTime(const QString& text, QString& time) {
  const QString whole = text.section(QLatin1Char('.'), 0, 0).trimmed();
  const QStringList parts = whole.split(QLatin1Char(':'));
  if (parts.size() != 3) return false;
  int values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || values[i] < 0 || (i > 0 && values[i] > 59) || values[i] > 99) return false;
  }
  time = QStringLiteral("%1:%2:%3")
             .arg(values[0], 2, 10, QLatin1Char('0'))
             .arg(values[1], 2, 10, QLatin1Char('0'))
             .arg(values[2], 2, 10, QLatin1Char('0'));
  return true;
}

// Reads the parameter section, the first trip value and the first sample row.
bool Summarise(const QByteArray& data, HrmSummary& summary) {
  const QStringList lines = Cp1252ToUnicode(data).split(QLatin1Char('\n'));
  int first = 0;
  while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
  if (first >= lines.size() || lines[first].trimmed() != QLatin1String("[Params]")) return false;

  QString section = QStringLiteral("[Params]");
  for (int i = first + 1; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line;
      if (section == QLatin1String("[HRData]")) {
        // The first row that holds a value.
        for (int j = i + 1; j < lines.size(); ++j) {
          const QString row = lines[j].trimmed();
          if (row.isEmpty()) continue;
          if (row.startsWith(QLatin1Char('['))) break;
          summary.firstSample = row;
          summary.hasSamples = true;
          break;
        }
        break;
      }
      continue;
    }
    if (section == QLatin1String("[Params]")) {
      const int equals = line.indexOf(QLatin1Char('='));
      if (equals < 0) continue;
      const QString key = line.left(equals).trimmed();
      const QString value = line.mid(equals + 1).trimmed();
      if (key == QLatin1String("Date"))
        summary.date = value;
      else if (key == QLatin1String("StartTime"))
        summary.startTime = value;
      else if (key == QLatin1String("Length"))
        summary.length = value;
      else if (key == QLatin1String("SMode"))
        summary.mode = value;
    } else if (section == QLatin1String("[Trip]") && !summary.hasTrip && !line.isEmpty()) {
      bool ok = false;
      const int value = line.toInt(&ok);
      if (ok) {
        summary.trip = value;
        summary.hasTrip = true;
      }
    }
  }
  return summary.hasSamples;
}

// The altitude column of the sample rows: after heart rate, speed and cadence.
int FirstAltitude(const HrmSummary& summary) {
  if (!Flag(summary.mode, kAltitudeFlag)) return 0;
  const int column = 1 + (Flag(summary.mode, kSpeedFlag) ? 1 : 0) + (Flag(summary.mode, kCadenceFlag) ? 1 : 0);
  const QStringList values =
      summary.firstSample.split(QRegularExpression(QStringLiteral("[\\t ]+")), Qt::SkipEmptyParts);
  if (column >= values.size()) return 0;
  bool ok = false;
  const int altitude = values[column].toInt(&ok);
  if (!ok) return 0;
  if (Flag(summary.mode, kEnglishUnitsFlag)) return static_cast<int>(std::lround(altitude * kMetresPerFoot));
  return altitude;
}

// The trip distance in 100 m; English files count tenths of a mile.
int TripDistance(const HrmSummary& summary) {
  if (!summary.hasTrip) return 0;
  if (Flag(summary.mode, kEnglishUnitsFlag)) return static_cast<int>(std::lround(summary.trip * kKmPerMile));
  return summary.trip;
}

// A name the list can carry: one field of one line that comes back unchanged
// through the list's code page.
bool ListableName(const QString& name) {
  if (name.isEmpty() || name.endsWith(QLatin1Char('/'))) return false;
  if (name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
    return false;
  return Cp1252ToUnicode(UnicodeToCp1252(name)) == name;
}

}  // namespace

bool PolarTourLine(const QString& member, const QByteArray& data, QString& line) {
  HrmSummary summary;
  if (!Summarise(data, summary)) return false;
  const QDate date = QDate::fromString(summary.date, QStringLiteral("yyyyMMdd"));
  if (summary.date.size() != 8 || !date.isValid()) return false;
  QString start;
  QString length;
  if (!NormalisedTime(summary.startTime, start)) return false;
  if (!NormalisedTime(summary.length, length)) length = QStringLiteral("00:00:00");

  line = QStringList({member, date.toString(QStringLiteral("dd.MM.yyyy")), start, length,
                      QString::number(TripDistance(summary)), QString::number(FirstAltitude(summary)),
                      Flag(summary.mode, kSpeedFlag) ? QStringLiteral("1") : QStringLiteral("0")})
             .join(QLatin1Char('\t'));
  return true;
}

QStringList PolarTourLines(const QString& archive) {
  QStringList lines;
  QSet<QString> seen;
  for (const QString& name : ListZipEntries(archive)) {
    // Only names the archive layer would unpack; the first of a name counts.
    if (!IsSafeZipEntryName(name) || !ListableName(name) || seen.contains(name)) continue;
    seen.insert(name);
    QByteArray data;
    if (!ReadZipMember(archive, name, data, nullptr, kMemberLimit)) continue;
    QString line;
    if (PolarTourLine(name, data, line)) lines << line;
  }
  return lines;
}

QByteArray PolarTourListText(const QString& archive) {
  QByteArray text;
  for (const QString& line : PolarTourLines(archive)) text += UnicodeToCp1252(line) + "\r\n";
  return text;
}
