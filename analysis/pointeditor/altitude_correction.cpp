/*
 * Replaces altitudes in the point table with heights from a web service, asking for some rows and
 * filling those between in even steps. CorrectAltitudesOnline checks positions, settings and
 * consent, then walks the rows from top to bottom; a lookup writes its own row first and then
 * works upwards towards the row looked up before. Each request is followed by a pause that
 * processes events, which lets Escape reach the watch object polled by the row loop. A failure
 * leaves the loop with a text that is shown once the progress window is hidden, and heights
 * written until then stay.
 */
#include "analysis/pointeditor/altitude_correction.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "analysis/pointeditor/table_filling.h"
#include "model/elevation_lookup.h"
#include "model/number_utils.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "tourdb/frame/progress_window.h"
#include "ui/online/update_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>

namespace {

constexpr int kDefaultPauseMs = 500;
int g_pauseMs = kDefaultPauseMs;

// Escape from the program's key events while a run lasts; the filter goes
// with the run.
class EscapeWatch : public QObject {
 public:
  // Installed on the application object, the filter sees key presses whichever window has the
  // focus.
  EscapeWatch() { qApp->installEventFilter(this); }
  ~EscapeWatch() override { qApp->removeEventFilter(this); }
  bool Pressed() const { return pressed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      pressed_ = true;
      // Returning true swallows the key, so that no window acts on it as well.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool pressed_ = false;
};

// Waits in a nested event loop instead of sleeping, so windows repaint and Escape is delivered
// during the wait. With a pause of 0 the pending events are still processed once, for the same
// reason.
void Pause() {
  if (g_pauseMs <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QEventLoop wait;
  QTimer::singleShot(g_pauseMs, &wait, &QEventLoop::quit);
  wait.exec();
}

// The altitude of a row and of its track-point line; the slopes that
// depend on it follow. True when the row's altitude changed.
bool SetAltitude(PointTable& table, int row, int altitude) {
  // Compared as text before the cell is overwritten: an empty cell that receives 0 counts as
  // changed, a cell "430" that receives 430 does not.
  const bool changed = table.Cell(row, ColAltitude).trimmed() != QString::number(altitude);
  table.SetCell(row, ColAltitude, QString::number(altitude));
  if (table.HasTrackLine(row)) {
    QStringList fields = table.TrackLine(row).split(QLatin1Char(';'));
    while (fields.size() < 3) fields << QString();
    // The altitude is the third field of the line. A shorter line is padded first so that index 2
    // exists, and fields after the third are dropped: "47.1;8.5" with 430 becomes "47.1;8.5;430".
    fields[2] = QString::number(altitude);
    table.SetTrackLine(row, fields.mid(0, 3).join(QLatin1Char(';')));
  }
  // A new altitude affects the slope of this row and of the row below it. Row 1 has no row above
  // to compare with and gets no slope.
  for (int r = row; r <= row + 1 && r <= table.LastRow(); ++r)
    if (r >= 2) table.SetCell(r, ColSlope, RowSlopeText(table, r));
  return changed;
}

// Why the run ended early when the service could not be reached, and what
// it changed until then.
QString UnreachableText(int service, const QString& reason, int row, int changedRows) {
  QString text = QStringLiteral("Der Höhendienst ") + ElevationServiceHost(service) +
                 QStringLiteral(" konnte nicht erreicht werden");
  if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + QLatin1Char(')');
  text +=
      QStringLiteral(".\r\rDie Höhenkorrektur wurde in Zeile ") + QString::number(row) + QStringLiteral(" beendet; ");
  if (changedRows == 0) return text + QStringLiteral("es wurde keine Höhe geändert.");
  if (changedRows == 1) return text + QStringLiteral("bis dahin wurde die Höhe einer Zeile geändert.");
  return text + QStringLiteral("bis dahin wurden die Höhen von ") + QString::number(changedRows) +
         QStringLiteral(" Zeilen geändert.");
}

bool ReadCoordinates(const QString& line, double& latitude, double& longitude) {
  const QStringList fields = SplitFields(2, QLatin1Char(';'), line);
  bool latOk = false;
  bool lonOk = false;
  const double lat = fields.value(0).trimmed().toDouble(&latOk);
  const double lon = fields.value(1).trimmed().toDouble(&lonOk);
  if (!latOk || !lonOk) return false;
  latitude = lat;
  longitude = lon;
  return true;
}

}  // namespace

void SetElevationPauseForTests(int milliseconds) { g_pauseMs = milliseconds < 0 ? kDefaultPauseMs : milliseconds; }

// A larger step keeps the number of requests down on long tours: 600 rows to correct give
// LastSample 599 and step 10, hence 60 lookups on the grid plus one for the last row.
int ElevationLookupStep(int lastSample) {
  if (lastSample > 3500) return 25;
  if (lastSample > 1500) return 20;
  if (lastSample > 500) return 10;
  if (lastSample > 50) return 5;
  if (lastSample > 10) return 2;
  return 1;
}

QString ElevationConsentText(const QString& host) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("Diese Funktion basiert auf dem ") + host + QStringLiteral(" Webservice.") + crlf +
         QStringLiteral("Das Programm muß hierfür eine Verbindung zum Internet aufnehmen.") + crlf +
         QStringLiteral("Da es sich hierbei um einen derzeit freien Service handelt, sollten sie") + crlf +
         QStringLiteral("diese Funktion nicht exzessiv nutzen.") + crlf +
         QStringLiteral("Wenn Sie diesen Webservice öfters nutzen, sollten Sie eine") + crlf +
         QStringLiteral("Spende (Donation) ins Auge fassen.") + crlf + crlf +
         QStringLiteral("Näheres siehe bitte unter: ") + host + crlf + crlf +
         QStringLiteral("Sind Sie mit diesen Einschränkungen einverstanden?");
}

bool CorrectAltitudesOnline(PointEditorState& state, bool allRows, int lookupService) {
  PointTable& table = state.Table;
  const int lastRow = table.LastRow();
  bool positions = false;
  for (int r = 1; r <= lastRow && !positions; ++r) positions = table.HasTrackLine(r);
  if (!positions) return false;

  const QString missing = ElevationSettingsMissing(lookupService);
  if (!missing.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), missing);
    return false;
  }

  // The question is asked only while consent is pending. Declining leaves the flag set, so the
  // next run asks again.
  if (state.ElevationConsentPending && Dialogs().ask(DialogKind::Information, QStringLiteral("Information"),
                                                     ElevationConsentText(ElevationServiceHost(lookupService)),
                                                     DialogButtons::YesNo) != DialogAnswer::Yes)
    return false;
  state.ElevationConsentPending = false;
  state.Modified = true;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFormBProgress progress;
  progress.ProgressOwner = QApplication::activeWindow();
  progress.Show();
  EscapeWatch escape;

  // Rows count from 1 and samples from 0, hence lastRow - 1 as the last sample.
  const int q = ElevationLookupStep(lastRow - 1);
  int processed = 0;
  int processedAtLookup = 0;
  int previous = 0;  // v, the height looked up last
  QString lastText;
  double latitude = 0;
  double longitude = 0;
  bool changed = false;
  // A set, so that a row rewritten more than once still counts once in the message.
  QSet<int> changedRows;
  QString failure;

  // Escape is tested between rows, so a lookup under way still writes its height and its ramp.
  for (int r = 1; r <= lastRow && !escape.Pressed(); ++r) {
    const QString cell = table.Cell(r, ColAltitude).trimmed();
    bool whole = true;
    // An empty cell counts as 0 m and is therefore corrected even without allRows.
    const int altitude = cell.isEmpty() ? 0 : cell.toInt(&whole);
    if (!whole) {
      failure = QStringLiteral(
                    "Die Höhe \"%1\" in Zeile %2 ist keine ganze Zahl.\r\r"
                    "Die Höhenkorrektur wurde hier beendet.")
                    .arg(cell)
                    .arg(r);
      break;
    }
    const int percent = RoundHalfAway(r * 100.0 / lastRow);
    progress.raise();
    progress.Step(percent, QString::number(percent) + QStringLiteral(" %"),
                  QStringLiteral("Fordere Höhendaten an... (") + lastText + QLatin1Char(')'),
                  QString::number(r) + QLatin1Char('/') + QString::number(lastRow));
    // Rows passed over here do not raise processed, so the lookup step counts corrected rows and
    // not table rows.
    if (altitude != 0 && !allRows) continue;

    if (table.HasTrackLine(r) && !ReadCoordinates(table.TrackLine(r), latitude, longitude)) {
      failure = QStringLiteral(
                    "Die Position \"%1\" in Zeile %2 ist keine gültige Koordinate.\r\r"
                    "Die Höhenkorrektur wurde hier beendet.")
                    .arg(table.TrackLine(r))
                    .arg(r);
      break;
    }
    // processed starts at 0, so the first corrected row is looked up at once. The last row is
    // asked for even off the grid, to give the final ramp its lower end.
    if (processed % q == 0 || r == lastRow) {
      const ElevationReply reply = LookupElevationChecked(lookupService, latitude, longitude);
      Pause();
      if (reply.Offline) {
        failure = UnreachableText(lookupService, reply.Failure, r, changedRows.size());
        break;
      }
      // An answer without a height is no 0 m: the run ends, the row keeps
      // its value.
      if (!reply.Failure.isEmpty()) {
        failure = QStringLiteral(
                      "Der Höhendienst %1 lieferte für Zeile %2 keine Höhe.\r%3\r\r"
                      "Die Höhenkorrektur wurde hier beendet.")
                      .arg(ElevationServiceHost(lookupService))
                      .arg(r)
                      .arg(reply.Failure);
        break;
      }
      const int height = reply.Height;
      if (SetAltitude(table, r, height)) changedRows.insert(r);
      if (processed > 0) {
        const int stretch = processed - processedAtLookup;
        // Each row above takes the value just written below it minus the rounded step. With
        // previous 100, height 112 and a stretch of 5 the step is 2.4, rounded to 2, and the rows
        // upwards become 110, 108, 106 and 104; the rounding remainder falls between 104 and the
        // untouched 100.
        const double step = static_cast<double>(height - previous) / stretch;
        for (int e = 1; e < stretch; ++e)
          if (SetAltitude(table, r - e, table.Cell(r - e + 1, ColAltitude).toInt() - RoundHalfAway(step)))
            changedRows.insert(r - e);
      }
      previous = height;
      // Taken before processed is raised, so it is the index of this row and the next difference
      // is the true number of rows between the lookups.
      processedAtLookup = processed;
      lastText = QString::number(height);
      // Set as soon as a height was written, even one equal to the old value.
      changed = true;
    }
    ++processed;
  }

  // Every failure leaves the loop by break and not by return, so that the wait cursor is taken
  // back here, before the message waits for the user.
  progress.hide();
  QApplication::restoreOverrideCursor();
  if (!failure.isEmpty()) Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), failure);
  return changed;
}
