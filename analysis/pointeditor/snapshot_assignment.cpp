/*
 * Links picture files to the rows of the point editor's table, by hand through a chooser or in
 * bulk by comparing capture times with sample times. In bulk, the folder scan yields text lines,
 * sorting puts them in order, MatchSnapshots turns them into pairs of sample and path, and the
 * command writes those into the table one row below the sample index. The matching works on its
 * arguments alone, while the commands gather these from the global recording, options and
 * registry. Edits refresh state.SnapshotRowsPresent and stay in the table here. The remaining
 * editor calls are passed to the next extension object.
 */
#include "analysis/pointeditor/snapshot_assignment.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/program_folder_chooser.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/registry_store.h"
#include "tourdb/frame/progress_window.h"
#include "tourdb/pictures/thumbnail_overview.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/pictures/time_offset_window.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {

constexpr int kOneSidedWindow = 600;

// The capture date and time of a picture line; false when the text before
// ";" is none.
bool CaptureTime(const QString& text, QDate& date, int& seconds) {
  // Both outputs are written at the very end, so on failure date and seconds keep their old
  // values. A stamp without a blank counts as midnight: "05.03.2020" gives that day and 0 seconds.
  const QString stamp = text.trimmed();
  const int blank = stamp.indexOf(QLatin1Char(' '));
  const QDate day = RecordingDay(blank < 0 ? stamp : stamp.left(blank));
  if (!day.isValid()) return false;
  int time = 0;
  if (blank >= 0 && !HmsToSeconds(stamp.mid(blank + 1).trimmed(), time)) return false;
  date = day;
  seconds = time;
  return true;
}

QString LastFolderValue() {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return {};
  return store->ReadString(QStringLiteral("LSNAP"));
}

void WriteLastFolder(const QString& folder) {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) store->WriteString(QStringLiteral("LSNAP"), folder);
}

QStringList RecordingSampleTimes() {
  QStringList times;
  if (!Recording) return times;
  for (int i = 0; i <= LastSample; ++i) times << Recording->TimeText[i];
  return times;
}

// The end time of the recording: start time plus the last sample's elapsed
// seconds, within the day.
QString RecordingEndTime() {
  int start = 0;
  if (RecordingInfo) HmsToSeconds(RecordingInfo->StartTime, start);
  const int elapsed = Recording && LastSample >= 0 ? int(Recording->Seconds[LastSample]) : 0;
  // The double remainder maps the sum into 0 to 86399 even if it is negative. A start at 23:50:00
  // (85800) plus 1200 seconds gives 87000, which becomes 600 and is shown as 00:10:00.
  const int end = ((start + elapsed) % 86400 + 86400) % 86400;
  return QString::asprintf("%.2d:%.2d:%.2d", end / 3600, end / 60 % 60, end % 60);
}

// Falls back from the full path to the bare file name, so a picture moved to one of the known
// folders is still found. The result is empty when no place has it; the text in the table is not
// corrected.
QString ExistingSnapshot(const QString& stored) {
  if (QFileInfo::exists(stored)) return stored;
  const QString name = QFileInfo(stored).fileName();
  const QString inPictures = IncludeBackslash(Options.PictureFolder) + name;
  if (!Options.PictureFolder.isEmpty() && QFileInfo::exists(inPictures)) return inPictures;
  for (const QString& folder : SnapshotFolders) {
    const QString candidate = IncludeBackslash(folder) + name;
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

QDate RecordingDay(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  bool okD = false, okM = false, okY = false;
  const int day = parts[0].toInt(&okD), month = parts[1].toInt(&okM), year = parts[2].toInt(&okY);
  if (!okD || !okM || !okY) return {};
  return QDate(year, month, day);
}

int SnapshotMatchPercent(int index, int count) {
  // Avoids a divisor of zero for a single picture. With 5 pictures index 0 gives 400 / 8 = 50,
  // index 1 gives 500 / 8 = 62 after cutting, and index 4 gives 800 / 8 = 100.
  if (count <= 1) return 100;
  return (count + index - 1) * 100 / (2 * count - 2);
}

std::vector<SnapshotMatch> MatchSnapshots(const QStringList& pictureLines, const QStringList& sampleTimes,
                                          const QDate& recordingDay, int tolerance,
                                          const std::function<void(int, int)>& progress) {
  std::vector<SnapshotMatch> matches;
  if (!recordingDay.isValid()) return matches;
  const bool oneSided = tolerance == 0;
  const int window = oneSided ? kOneSidedWindow : tolerance;

  // Sample times once: an unreadable one never matches.
  std::vector<int> samples(size_t(sampleTimes.size()), -1);
  for (int i = 0; i < sampleTimes.size(); ++i) {
    int seconds = 0;
    if (HmsToSeconds(sampleTimes[i].trimmed(), seconds)) samples[size_t(i)] = seconds;
  }

  // This index never moves back, so the lines have to arrive in time order; an early picture
  // sorted after a late one could not reach the samples already passed.
  int start = 0;
  QDate date;
  int time = 0;
  const int count = pictureLines.size();
  for (int j = 0; j < count; ++j) {
    if (progress) progress(j, count);
    const QString& line = pictureLines[j];
    const int separator = line.indexOf(QLatin1Char(';'));
    const QString path = separator < 0 ? QString() : line.mid(separator + 1);
    // The result is ignored because a failed read leaves the previous line's date and time in
    // place. Before the first good line the date is invalid and so differs from the recording day.
    CaptureTime(separator < 0 ? line : line.left(separator), date, time);
    if (date != recordingDay) continue;
    for (int i = start; i < int(samples.size()); ++i) {
      if (samples[size_t(i)] < 0) continue;
      const int difference = samples[size_t(i)] - time;
      // Take samples at 36000, 36010 and 36020 and a picture at 36005. With tolerance 0 the first
      // sample lies before the picture (-5) and the second takes it (5). With tolerance 10 the
      // first sample already takes it, as the first hit in range wins, not the nearest.
      const bool match = oneSided ? difference > 0 && difference <= window : std::abs(difference) <= window;
      if (!match) continue;
      matches.push_back({i, path});
      // After a match on the last sample the start stays where it was, so it remains a valid index
      // and later pictures can match that sample again.
      if (i < int(samples.size()) - 1) start = i + 1;
      break;
    }
  }
  return matches;
}

bool HasSnapshotRows(const PointTable& table) {
  for (int row = 1; row < table.RowCount(); ++row)
    if (table.Cell(row, ColSnapshot).size() >= 3) return true;
  return false;
}

QString SnapshotFolderPreset(int folderChoice, const QString& lastFolder) {
  if (folderChoice == 1 && !Options.PictureFolder2.isEmpty() && QDir(Options.PictureFolder2).exists())
    return Options.PictureFolder2;
  if (folderChoice == 2 && !lastFolder.isEmpty() && QDir(lastFolder).exists()) return lastFolder;
  return Options.PictureFolder;
}

QStringList SnapshotOverviewLines(const PointTable& table, const QStringList& sampleTimes) {
  QStringList lines;
  int found = 0;
  for (int row = 1; row < table.RowCount(); ++row) {
    const QString stored = table.Cell(row, ColSnapshot);
    if (stored.size() <= 2) continue;
    const QString path = ExistingSnapshot(stored);
    if (path.isEmpty()) continue;
    ++found;
    // The three texts go in through one arg call, which replaces them in a single pass; with
    // chained calls a path containing "%3" would be taken for a placeholder.
    lines << QStringLiteral("$Snap %1-> %2;%3;%4")
                 .arg(found)
                 .arg(path, table.Cell(row, ColKm), sampleTimes.value(row - 1));
  }
  return lines;
}

// ---- The commands ---------------------------------------------------------------------

bool SnapshotExtensions::ChooseSnapshot(PointEditorState& state, int row) {
  if (row < 1 || row >= state.Table.RowCount()) return false;
  const QString before = state.Table.Cell(row, ColSnapshot);
  PictureChooserRequest request;
  request.Caption = QString::fromUtf8("Snapshot auswählen");
  request.Mode = 2;
  QString preset;
  // The chooser opens on the stored picture if that file exists, else on a file of the same name
  // in the snapshot folders, else on the picture folder with no file preselected.
  if (!before.isEmpty() && QFileInfo(before).isFile()) {
    preset = before;
  } else if (!before.isEmpty()) {
    for (const QString& folder : SnapshotFolders) {
      const QString candidate = IncludeBackslash(folder) + QFileInfo(before).fileName();
      if (QFileInfo(candidate).isFile()) {
        preset = candidate;
        break;
      }
    }
  }
  if (!preset.isEmpty()) {
    request.Folder = QFileInfo(preset).absolutePath();
    request.File = QFileInfo(preset).fileName();
  } else {
    request.Folder = Options.PictureFolder;
  }
  const PictureChooserAnswer choice = RunPictureChooser(request);
  if (choice.Result == TFormPicchoser::ResultOk) state.Table.SetCell(row, ColSnapshot, choice.File);
  if (choice.Result == TFormPicchoser::ResultUnlink) state.Table.SetCell(row, ColSnapshot, QString());
  state.SnapshotRowsPresent = HasSnapshotRows(state.Table);
  // Compares the texts rather than the chooser's answer: choosing the picture already linked, or
  // unlinking an empty cell, counts as no change.
  return state.Table.Cell(row, ColSnapshot) != before;
}

void SnapshotExtensions::ShowSnapshotOverview(PointEditorState& state) {
  const QStringList lines = SnapshotOverviewLines(state.Table, RecordingSampleTimes());
  if (lines.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, QString(),
                          QString::fromUtf8("Es wurden keine Snapshots gefunden!\r\n\r\nMöglicherweise "
                                            "sind die Pfadzuweisungen der Verknüpfungen nicht mehr korrekt."));
    return;
  }
  TFormThumb overview(DialogParentWindow());
  overview.Files = lines;
  overview.Mode = 4;
  overview.ShowModal();
}

bool SnapshotExtensions::AssignSnapshotsAutomatically(PointEditorState& state, int folderChoice) {
  // This 0 stands when the offset window is not confirmed, and the assignment still goes on, with
  // the one-sided search of MatchSnapshots. The step that cancels the command is the folder
  // chooser.
  int tolerance = 0;
  {
    TFormZeitV offset(DialogParentWindow());
    if (RecordingInfo) offset.PeriodStart = RecordingInfo->Date + QStringLiteral(", ") + RecordingInfo->StartTime;
    offset.PeriodEnd = RecordingEndTime();
    if (offset.ShowModal() == TFormZeitV::ResultOk) tolerance = offset.OffsetSeconds();
  }
  const QString preset = SnapshotFolderPreset(folderChoice, LastFolderValue());
  const QString folder = ChooseProgramFolder(QStringLiteral("Bilderordner auswählen"), preset);
  // Leaving here changes nothing: the table, the cursor and the stored folder are touched further
  // down.
  if (folder.isEmpty()) return false;

  MainWindow().SetCursor(CursorShape::Hourglass);
  MainWindow().ProcessEvents();
  TFormBProgress progress(DialogParentWindow());
  progress.Show();
  QStringList pictures;
  ScanPictureDates(folder, pictures, true, &progress);
  // Plain text order is enough. Lines start with the day of the month, so different months may
  // mix, but within one date the text runs by hour, minute and second, and MatchSnapshots skips
  // other dates.
  pictures.sort();

  const std::vector<SnapshotMatch> matches = MatchSnapshots(
      pictures, RecordingSampleTimes(), RecordingDay(RecordingInfo ? RecordingInfo->Date : QString()), tolerance,
      [&progress](int j, int n) {
        const int percent = SnapshotMatchPercent(j, n);
        progress.Step(percent, QString::number(percent) + QStringLiteral(" %"),
                      QStringLiteral("Bilder werden abgeglichen..."), QStringLiteral("%1/%2").arg(j + 1).arg(n));
        MainWindow().ProcessEvents();
      });
  // Written in match order, so if two pictures were given the last sample the later one stays.
  // Rows without a match keep their present snapshot.
  for (const SnapshotMatch& match : matches) state.Table.SetCell(match.Sample + 1, ColSnapshot, match.Path);
  if (!matches.empty()) {
    state.SnapshotRowsPresent = HasSnapshotRows(state.Table);
    progress.hide();
    Dialogs().showMessage(DialogKind::Information, QString(),
                          matches.size() == 1
                              ? QStringLiteral("Es wurde ein Snapshotbild zugewiesen.")
                              : QStringLiteral("Es wurden %1 Snapshotbilder zugewiesen.").arg(matches.size()));
  }
  // Stored even when nothing matched, so that folder choice 2 can start there next time.
  WriteLastFolder(folder);
  MainWindow().SetCursor(CursorShape::Default);
  return !matches.empty();
}

bool SnapshotExtensions::RemoveAllSnapshots(PointEditorState& state) {
  if (Dialogs().ask(DialogKind::Question, QString(),
                    QString::fromUtf8("Sollen wirklich alle Snapshotzuweisungen gelöscht werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return false;
  bool changed = false;
  for (int row = 1; row < state.Table.RowCount(); ++row) {
    if (state.Table.Cell(row, ColSnapshot).size() > 2) {
      state.Table.SetCell(row, ColSnapshot, QString());
      changed = true;
    }
  }
  state.SnapshotRowsPresent = HasSnapshotRows(state.Table);
  return changed;
}

// ---- Everything else goes on to the extensions installed before --------------------------

bool SnapshotExtensions::CorrectAltitudes(PointEditorState& state, bool allRows, int service) {
  // From here on the calls are passed on with their arguments unchanged. next_ may be null, which
  // gives false or an empty list; this class does not delete it, so it has to outlive this object.
  return next_ && next_->CorrectAltitudes(state, allRows, service);
}
QStringList SnapshotExtensions::ElevationServiceNames() const {
  return next_ ? next_->ElevationServiceNames() : QStringList();
}
bool SnapshotExtensions::TakeCorrectionAbort() { return next_ && next_->TakeCorrectionAbort(); }
bool SnapshotExtensions::RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) {
  return next_ && next_->RunCoordinateCommand(state, row, command);
}
bool SnapshotExtensions::SaveList(const PointEditorState& state) { return next_ && next_->SaveList(state); }
bool SnapshotExtensions::PrintList(const PointEditorState& state, bool commentedOnly) {
  return next_ && next_->PrintList(state, commentedOnly);
}
