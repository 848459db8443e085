/*
 * Lists the tours of a zip archive of HRM members and loads the selected one as the current
 * recording. RowOfLine stores the archive member's name in the row's last sub-item, and
 * ExtractTour takes it from there to unpack that member from RawFileName and parse it. The
 * constructor registers the window in g_window, which FormPolarRo hands out until Forget clears
 * it.
 */
#include "mainwindow/form_polar_ro.h"

#include "model/hrm_reader.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"

#include <QFileInfo>

namespace {

TFormPolarRo* g_window = nullptr;

// An HRM file of a watch is far smaller; a member that unpacks to more is
// refused before it fills the memory.
constexpr qint64 kHrmMemberLimit = qint64(64) * 1024 * 1024;

// The icons by mode: 0 hiking (no speed recorded), 1 the bike.
int ModeImage(const QString& mode) {
  if (mode == QLatin1String("0")) return 16;
  if (mode == QLatin1String("1")) return 7;
  return -1;
}

// A line with too few fields yields empty texts, so a row still gets all its sub-items.
QString Field(const QStringList& fields, int index) {
  return index < fields.size() ? fields[index] : QString();
}

}  // namespace

bool ReadHrmMember(const QString& archive, const QString& member, QByteArray& data) {
  // Cleared first, so a refused name cannot leave the caller with earlier contents.
  data.clear();
  if (!IsSafeZipEntryName(member)) return false;
  return ReadZipMember(archive, member, data, nullptr, kHrmMemberLimit);
}

TFormPolarRo::TFormPolarRo(QWidget* parent)
    : TRawTourWindow(Kind{QStringLiteral("Polar HRM Rohdaten"), QStringLiteral("hrz"),
                          QStringLiteral("Polar HRM Rohdaten speichern unter..."),
                          QStringLiteral("Polar HRM Rohdaten-Dateien (*.hrz)|*.hrz|Alle (*.*)|*.*")},
                     parent) {
  setObjectName(QStringLiteral("FormPolarRo"));
  g_window = this;
}

TFormPolarRo::~TFormPolarRo() { Forget(); }

void TFormPolarRo::Forget() {
  // If a newer window has registered itself meanwhile, its pointer stays.
  if (g_window == this) g_window = nullptr;
}

RawTourRow TFormPolarRo::RowOfLine(int index, int count, const QStringList& fields) const {
  RawTourRow row;
  row.Image = ModeImage(Field(fields, 6));
  int hundreds = 0;
  const bool number = TryStrToInt(Field(fields, 4).trimmed(), hundreds);
  // A value of 253 is passed on as 25.3; without the bike icon, zero or unreadable text shows the
  // fixed zero.
  const QString distance = row.Image != 7 && (!number || hundreds == 0)
                               ? QStringLiteral("0,00")
                               : RawTourDistanceText(hundreds * 0.1);
  // ExtractTour reads sub-items 0, 5 and 6 by position, so the order must stay. Numbers run
  // backwards: with a count of 12, index 0 gets 12 and index 11 gets 1.
  row.SubItems = {Field(fields, 1), Field(fields, 2), Field(fields, 3), distance,
                  Field(fields, 5), QString::number(count - index), Field(fields, 0)};
  return row;
}

bool TFormPolarRo::ExtractTour() {
  const int selected = SelectedRow();
  if (selected < 0) return false;
  ClearForExtraction();
  const RawTourRow row = Rows()[selected];
  const QString key = row.SubItems.value(6);
  const QString date = row.SubItems.value(0);
  const QString number = row.SubItems.value(5);

  bool loaded = false;
  QByteArray data;
  if (ReadHrmMember(RawFileName, key, data)) {
    MainWindow().SetCursor(CursorShape::Hourglass);
    const QStringList lines = TextToList(data);
    try {
      // An exception counts as a failed load, so the cursor reset and FinishExtraction below are
      // still reached.
      loaded = ReadHrmFile(lines);
    } catch (...) {
      loaded = false;
    }
    Options.RecordingLoaded = loaded;
    if (RecordingInfo) RecordingInfo->TourName = QStringLiteral("Tour %1").arg(number);
    if (loaded) RefreshAfterLoad(QFileInfo(key).fileName());
    MainWindow().SetCursor(CursorShape::Default);
  }
  // No tour: said, not passed over in silence.
  if (!loaded) ShowCorruptTour(key);
  FinishExtraction(date, loaded);
  return loaded;
}

TFormPolarRo* FormPolarRo() { return g_window; }
