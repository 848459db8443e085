/*
 * Lists the tours of a zip archive of HRM files and loads the selected one straight from memory,
 * with no temporary file. The row's key is the name of the archive member; ExtractTour passes it
 * to ReadHrmMember, which checks the name and unpacks at most kHrmMemberLimit bytes, and then
 * gives the bytes to the HRM reader. After a successful BeginExtraction there is a single way out,
 * through FinishExtraction.
 */
#include "mainwindow/rawdata/form_polar_ro.h"

#include "model/hrm_reader.h"
#include "model/read_list.h"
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

}  // namespace

bool ReadHrmMember(const QString& archive, const QString& member, QByteArray& data) {
  // Cleared before the name check, so that a refused name does not leave the caller with the bytes
  // of an earlier member.
  data.clear();
  if (!IsSafeZipEntryName(member)) return false;
  return ReadZipMember(archive, member, data, nullptr, kHrmMemberLimit);
}

TFormPolarRo::TFormPolarRo(QWidget* parent)
    : TLibraryTourWindow(Kind{QStringLiteral("Polar HRM Rohdaten"), QStringLiteral("hrz"),
                              QStringLiteral("Polar HRM Rohdaten speichern unter..."),
                              QStringLiteral("Polar HRM Rohdaten-Dateien (*.hrz)|*.hrz|Alle (*.*)|*.*")},
                         parent) {
  setObjectName(QStringLiteral("FormPolarRo"));
  g_window = this;
}

TFormPolarRo::~TFormPolarRo() { Forget(); }

void TFormPolarRo::Forget() {
  if (g_window == this) g_window = nullptr;
}

RawTourRow TFormPolarRo::RowOfLine(int index, int count, const QStringList& fields) const {
  RawTourRow row;
  row.Image = ModeImage(fields.value(6));
  int hundreds = 0;
  const bool number = TryStrToInt(fields.value(4).trimmed(), hundreds);
  // Only the bike icon formats a zero or unreadable field; the other rows show the fixed text. A
  // field of 123 is passed on as 123 * 0.1 = 12.3.
  const QString distance =
      row.Image != 7 && (!number || hundreds == 0) ? QStringLiteral("0,00") : RawTourDistanceText(hundreds * 0.1);
  // The numbers run backwards: of five lines the first gets 5 and the last gets 1.
  row.SubItems = {fields.value(1), fields.value(2), fields.value(3),
                  distance,        fields.value(5), QString::number(count - index),
                  fields.value(0)};
  return row;
}

bool TFormPolarRo::ExtractTour() {
  ListedTour tour;
  if (!BeginExtraction(tour)) return false;

  bool loaded = false;
  QByteArray data;
  if (ReadHrmMember(RawFileName, tour.Key, data)) {
    // The lambda refers to data, which therefore has to outlive the ReadExtractedTour call.
    const auto read = [&data] { return ReadHrmFile(TextToList(data)); };
    loaded = ReadExtractedTour(read, tour.Number, QFileInfo(tour.Key).fileName());
  }
  // No tour: said, not passed over in silence.
  if (!loaded) ShowCorruptTour(tour.Key);
  FinishExtraction(tour.Date, loaded);
  return loaded;
}

TFormPolarRo* FormPolarRo() { return g_window; }
