/*
 * Opens the program's own windows for menu and button handlers, driven by the rows of OpenerTable.
 * RunOpener finds the row, checks its condition, has the factory create the window, fills it in
 * Prepare, runs it modally, takes results back in Finish and then does the row's after-check.
 * Prepare and Finish branch on the row's first handler, so twin handlers share one behaviour. The
 * factory must be set before the Bind functions run, since they skip windows it does not provide
 * at that moment. Two non-modal windows live outside this path, in file-level pointers that
 * ForgetNonModalWindows clears.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/command_table.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/program_commands.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/frame/tip_of_the_day.h"
#include "model/file_utils.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/shell.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/tour_record.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <exception>

namespace {

// A null object, so that Windows has something to refer to when no factory is set. Its Provides is
// false for any class, so no opener is bound and RunOpener returns before it would call Create.
class NoWindows : public WindowFactory {
 public:
  bool Provides(const QString&) const override { return false; }
  std::unique_ptr<OpenedWindow> Create(const QString&) override { return nullptr; }
};

NoWindows g_noWindows;
// Borrowed, not owned: nothing here deletes it, so whoever sets it keeps it alive until it is
// replaced.
WindowFactory* g_factory = nullptr;
bool g_assistantRunning = false;

const QString kTourDatabase = QStringLiteral("TFormTourenDaten");
const QString kAnalysis = QStringLiteral("TFormPulsbereiche");
const QString kImportExport = QStringLiteral("Import/Export");

// The wait cursor from before the window is made until it is gone, also
// when the window fails.
class Hourglass {
 public:
  explicit Hourglass(bool on) : on_(on) {
    if (on_) MainWindow().SetCursor(CursorShape::Hourglass);
  }
  ~Hourglass() {
    // Goes back to Default rather than to an earlier shape, so of two nested guards the inner one
    // would end the wait. RunOpener closes its block before RedrawCheck makes its own.
    if (on_) MainWindow().SetCursor(CursorShape::Default);
  }

 private:
  bool on_;
};

// Drops the folder and only the last suffix: "tours/alps.v2.kvq" gives "alps.v2".
QString ProfileBaseName() { return QFileInfo(Options.ProfileFileName).completeBaseName(); }

void ModifiedCheck() {
  if (Options.Modified) MainWindow().MarkModified();
}

// Redraws the profile after an editing window, but only when Options.Modified is set. ProofMode
// runs before the drawing, and the check mark of "N3DProfil1" picks 3D or 2D. A null form only
// skips the final repaint.
void RedrawCheck(TFormTrailvex* form) {
  if (!Options.Modified) return;
  Hourglass wait(true);
  MainWindow().MarkModified();
  MainWindow().ProofMode();
  if (MainWindow().IsCommandChecked(QStringLiteral("N3DProfil1")))
    MainWindow().DrawProfile3D();
  else
    MainWindow().DrawProfile2D();
  if (form) form->update();
}

// Shows a tour-database page with "Import/Export" hidden.
void TourDatabasePage(OpenedWindow& window, const QString& page) {
  window.ShowPage(page);
  window.HidePage(kImportExport);
}

// The steps before the window shows; handler names the command.
void Prepare(const QString& handler, OpenedWindow& window, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const OpenerRow* row = FindOpener(handler);
  // Twins are reduced to their row's first handler: "MapClick" becomes "Karte1Click", so the chain
  // below tests first handlers only. A handler without a row stands for itself.
  const QString first = row ? row->Handlers.first() : handler;

  if (first == QLatin1String("Tourendaten1Click")) {
    TourDatabasePage(window, QStringLiteral("Tourendaten"));
  } else if (first == QLatin1String("Gesamtdaten1Click")) {
    TourDatabasePage(window, QStringLiteral("Gesamtdaten"));
  } else if (first == QLatin1String("TourenBrowser1Click")) {
    TourDatabasePage(window, QStringLiteral("Touren-Browser"));
  } else if (first == QLatin1String("Logview1Click")) {
    TourDatabasePage(window, QStringLiteral("Logview"));
  } else if (first == QLatin1String("Jahresbilanz1Click")) {
    TourDatabasePage(window, QStringLiteral("Jahresbilanz"));
    window.SetValue(QStringLiteral("RecordSetSelectorVisible"), false);
  } else if (first == QLatin1String("Karte1Click")) {
    window.HidePage(kImportExport);
    // For the profile "alps.kvq" the file name is "Malps.jpg".
    const QString picture =
        IncludeBackslash(Options.MapPictureFolder) + QStringLiteral("M") + ProfileBaseName() + QStringLiteral(".jpg");
    // A missing file gives a null image, as does one Qt cannot decode, so one isNull test covers
    // both. The base name is tested too, because without a profile the name would shrink to
    // "M.jpg". In each of these cases the window opens on the tour data page.
    const QImage image = QFileInfo::exists(picture) ? QImage(picture) : QImage();
    if (!ProfileBaseName().isEmpty() && !image.isNull()) {
      window.ShowPage(QStringLiteral("Karte"));
      window.SetValue(QStringLiteral("MapPicture"), picture);
      window.SetValue(QStringLiteral("MapPictureSize"),
                      QStringLiteral("(%1x%2)").arg(image.width()).arg(image.height()));
      window.SetValue(QStringLiteral("RecordSetSelectorVisible"), false);
    } else {
      window.ShowPage(QStringLiteral("Tourendaten"));
    }
  } else if (first == QLatin1String("Datensatzexportieren1Click")) {
    window.SetValue(QStringLiteral("Caption"), QStringLiteral("Import/Export-Schnittstelle"));
    // The page the other database commands hide is the one shown here; the loop then hides the
    // rest.
    window.ShowPage(kImportExport);
    for (const char* page : {"Logview", "Touren-Browser", "Tourendaten", "Gesamtdaten", "Karte", "Jahresbilanz"})
      window.HidePage(QString::fromUtf8(page));
    window.SetValue(QStringLiteral("RecordSetSelectorVisible"), false);
    window.SetValue(QStringLiteral("Height"), 315);
  } else if (first == QLatin1String("SpeedPListeClick")) {
    Options.EditorPosition = 0;
  } else if (first == QLatin1String("Pulsbereiche1Click")) {
    if (Options.RecountZones) AccumulateZoneTimes();
    window.ShowPage(QStringLiteral("Intensitätszonen"));
  } else if (first == QLatin1String("Zwischenzeiten1Click")) {
    window.ShowPage(QStringLiteral("Zwischenzeiten"));
  } else if (first == QLatin1String("Standzeiten1Click")) {
    window.ShowPage(QStringLiteral("Standzeiten"));
  } else if (first == QLatin1String("Wegeverhltnis1Click")) {
    window.ShowPage(QStringLiteral("Wegeverteilung"));
  } else if (first == QLatin1String("Leistungskalkulator1Click")) {
    // Handed in here and read back by RunOpener after the window closes, whether or not it closed
    // with OK.
    window.SetValue(QStringLiteral("Weight"), Options.TotalWeight);
  } else if (first == QLatin1String("Profilbersicht1Click") || first == QLatin1String("Kartenbersicht1Click")) {
    // The profile overview starts at 0, the map overview at 1, and Shift adds 2: Shift with the
    // map overview gives 1 + 2 = 3. Odd kinds switch MapMode on; kinds from 2 up also get the
    // picture list of the current record set.
    int kind = first == QLatin1String("Kartenbersicht1Click") ? 1 : 0;
    if (shift) kind += 2;
    window.SetValue(QStringLiteral("Kind"), kind);
    if (kind == 1 || kind == 3) window.SetValue(QStringLiteral("MapMode"), true);
    if (kind >= 2) {
      QStringList list = RecordSetOverviewPictures(kind);
      // With no pictures the window gets the one entry "xx" instead of an empty list.
      if (list.isEmpty()) list << QStringLiteral("xx");
      window.SetValue(QStringLiteral("List"), list);
    }
  } else if (first == QLatin1String("Einstellungen2Click")) {
    // Tested before Shift alone, which would otherwise catch this combination as well. Ctrl alone
    // has no meaning here and opens the plain layout page.
    if (shift && ctrl) {
      window.SetValue(QStringLiteral("ListEntry"), 8);
      window.ShowPage(QStringLiteral("Internet"));
      window.SetValue(QStringLiteral("Mode"), 2);
    } else if (shift) {
      // Appends to the caption the window already has, so it must be read from the window first.
      window.SetValue(QStringLiteral("Caption"), window.Value(QStringLiteral("Caption")).toString() +
                                                     QStringLiteral(" (Erweiterter Grundeinstellungsmodus)"));
      window.ShowPage(QStringLiteral("Layout"));
      window.SetValue(QStringLiteral("Mode"), 1);
    } else {
      window.ShowPage(QStringLiteral("Layout"));
    }
  } else if (first == QLatin1String("NachUpdatesuchen1Click")) {
    window.SetValue(QStringLiteral("BaseAddress"),
                    Options.UpdateUrl.isEmpty() ? QString::fromLatin1(DefaultUpdateUrl) : Options.UpdateUrl);
  }
}

// The steps after the window closed (ok: it closed with OK).
void Finish(const QString& first, OpenedWindow& window, bool ok, TFormTrailvex* form) {
  if (first == QLatin1String("Profilbersicht1Click") || first == QLatin1String("Kartenbersicht1Click")) {
    const QString chosen = window.Value(QStringLiteral("ChosenProfile")).toString();
    // The order matters: ChangeAbfrage runs only after an OK with a chosen profile, so a cancelled
    // overview calls nothing. The recent list is extended only when the load succeeds.
    if (ok && !chosen.isEmpty() && ChangeAbfrage()) {
      if (LoadProfileFile(true, true, chosen)) MainWindow().AddToRecentFiles(Options.ProfileFileName);
    }
  } else if (first == QLatin1String("Master1Click")) {
    // Runs whatever the window returned, unlike the settings branch below, which needs OK.
    LoadRecordCount();
    MainWindow().ProcessEvents();
    MainWindow().IniGraph();
  } else if (first == QLatin1String("AboutClick")) {
    if (form && form->Profil) form->Profil->update();
  } else if (first == QLatin1String("Einstellungen2Click")) {
    if (ok) {
      MainWindow().ProcessEvents();
      MainWindow().IniGraph();
    }
  } else if (first == QLatin1String("NachUpdatesuchen1Click")) {
    // The address the window checked: the built-in one when the setting is empty.
    const QString base = window.Value(QStringLiteral("BaseAddress")).toString();
    // The browser is started only after OK, and the message appears only when that start reports
    // failure.
    if (ok && !Shell().OpenUrl(QUrl(base + QStringLiteral("/Sharwar.htm"))))
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
  }
}

bool ConditionHolds(const QString& first, const QString& handler, const OpenerRow& row) {
  if (row.OnlyWhenLoaded && !Options.RecordingLoaded) return false;
  // Tests the handler itself, not the row's first one: "ProziClick" needs at least one marker,
  // while its twin "Prozentwerteliste1Click" also opens with none.
  if (handler == QLatin1String("ProziClick") && MarkerCount == 0) return false;
  Q_UNUSED(first);
  return true;
}

}  // namespace

// Looked up at each call, so a factory set later takes effect on the next opener.
WindowFactory& Windows() { return g_factory ? *g_factory : g_noWindows; }
void SetWindowFactory(WindowFactory* factory) { g_factory = factory; }

const QList<OpenerRow>& OpenerTable() {
  using A = AfterOpener;
  // Built once and never changed, so the row pointers FindOpener returns stay valid. The columns
  // are handlers, window class, hourglass, only when loaded, and after-check. The first handler of
  // a row is the name Prepare and Finish test; putting a twin in front of it would silently skip
  // those steps. The two overviews share a window class but need separate rows, because that first
  // name decides their kind.
  static const QList<OpenerRow> table = {
      {{"Tourendaten1Click"}, kTourDatabase, true, false, A::ModifiedCheck},
      {{"Gesamtdaten1Click"}, kTourDatabase, true, false, A::ModifiedCheck},
      {{"TourenBrowser1Click", "GesamtdatenwartungClick", "SpeedButton5Click"},
       kTourDatabase,
       true,
       false,
       A::ModifiedCheck},
      {{"Logview1Click", "Logview2Click", "RxSpeedButton1Click"}, kTourDatabase, true, false, A::ModifiedCheck},
      {{"Jahresbilanz1Click", "Jahresbilanz2Click", "RxSpeedButton7Click"},
       kTourDatabase,
       true,
       false,
       A::ModifiedCheck},
      {{"Karte1Click", "Karte2Click", "MapClick"}, kTourDatabase, true, false, A::ModifiedCheck},
      {{"Datensatzexportieren1Click", "ImportExport1Click"}, kTourDatabase, true, false, A::ModifiedCheck},
      {{"SpeedPListeClick"}, QStringLiteral("TFormDatenEingabe"), false, true, A::RedrawCheck},
      {{"Prozentwerteliste1Click", "ProziClick"}, QStringLiteral("TFormProzedit"), false, false, A::RedrawCheck},
      {{"Pulsbereiche1Click", "Pulsbereiche2Click", "RxSpeedButton5Click"}, kAnalysis, true, false, A::Nothing},
      {{"Zwischenzeiten1Click", "Zwischenzeiten2Click", "RxSpeedButton3Click"}, kAnalysis, true, false, A::Nothing},
      {{"Standzeiten1Click"}, kAnalysis, true, false, A::Nothing},
      {{"Wegeverhltnis1Click"}, kAnalysis, true, false, A::Nothing},
      {{"VirtuelleFahrt991Click"}, QStringLiteral("TFormParametervergleich"), false, true, A::Nothing},
      {{"mnuHistogrammeClick", "RxSpeedButton30Click"}, QStringLiteral("TFormHistogramme"), false, true, A::Nothing},
      {{"BMIBerechnung1Click"}, QStringLiteral("TFormBMI"), false, false, A::Nothing},
      {{"Herzzonenkalkulator1Click"}, QStringLiteral("THerzzonenkalkulator"), false, false, A::Nothing},
      {{"Leistungskalkulator1Click"}, QStringLiteral("TLeistung2"), false, false, A::Nothing},
      {{"Entfernungskalkulator1Click"}, QStringLiteral("TFormDist"), false, false, A::Nothing},
      {{"Sonnenpositionskalkulator1Click"}, QStringLiteral("TFSun"), false, false, A::Nothing},
      {{"Datenbankge1Click"}, QStringLiteral("TFormDGroesse"), false, false, A::Nothing},
      {{"Datenbankabgleichen1Click"}, QStringLiteral("TDAbgleich"), false, false, A::Nothing},
      {{"Profilbersicht1Click"}, QStringLiteral("TFormThumb"), false, false, A::Nothing},
      {{"Kartenbersicht1Click"}, QStringLiteral("TFormThumb"), false, false, A::Nothing},
      {{"Master1Click"}, QStringLiteral("TFormUserwahl"), false, false, A::Nothing},
      {{"AboutClick"}, QStringLiteral("TFormAboutBox"), false, false, A::Nothing},
      {{"Einstellungen2Click"}, QStringLiteral("TFormPagesDlg"), false, false, A::Nothing},
      {{"NachUpdatesuchen1Click"}, QStringLiteral("TFormUp"), true, false, A::Nothing},
      {{"mnuAssistentenClick"}, QStringLiteral("TFAdvisor"), false, false, A::Nothing},
  };
  return table;
}

const OpenerRow* FindOpener(const QString& handler) {
  // A handler is expected in one row; with two, the earlier row would win.
  for (const OpenerRow& row : OpenerTable())
    if (row.Handlers.contains(handler)) return &row;
  return nullptr;
}

QStringList RecordSetOverviewPictures(int kind) {
  // Each tour of the current set whose preview (kind 2) or map picture
  // (kind 3) exists, as "path$$;file time"; a set that does not read ends
  // the list where it stands.
  QStringList list;
  QByteArray bytes;
  if (!ReadRecordSetBytes(Options.RecordSetName, bytes)) return list;
  const int count = TourRecordCount(bytes.size());
  // Tours are numbered from 2: a count of 3 reads numbers 2, 3 and 4.
  for (int number = 2; number < count + 2; ++number) {
    TTourRecord tour;
    // Leaves the loop but keeps the entries found so far.
    if (!DecodeTourRecord(bytes, int(TourRecordOffset(number)), tour)) break;
    const QString picture = kind == 3 ? MapPictureFileFor(tour.ProfileName) : PreviewFileFor(tour.ProfileName);
    const QFileInfo info(picture);
    // Tours without a picture are skipped; isFile also rejects a folder of that name.
    if (picture.isEmpty() || !info.isFile()) continue;
    list << picture + QStringLiteral("$$;") + QString::number(info.lastModified().toSecsSinceEpoch());
  }
  return list;
}

// Runs one opener from lookup to after-check. True means that a window was created, even if it was
// cancelled or threw an exception.
bool RunOpener(const QString& handler, Qt::KeyboardModifiers modifiers, TFormTrailvex* form) {
  const OpenerRow* row = FindOpener(handler);
  if (!row || !Windows().Provides(row->WindowClass)) return false;
  const QString first = row->Handlers.first();
  if (!ConditionHolds(first, handler, *row)) return false;

  if (first == QLatin1String("Master1Click") && form) form->AnimationRunning = false;
  // The import folder is made before the window exists; mkpath creates missing parents and accepts
  // a folder already there.
  if (first == QLatin1String("Datensatzexportieren1Click") && !Options.WorkFolder.isEmpty())
    QDir().mkpath(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Importe"));
  const bool assistant = first == QLatin1String("mnuAssistentenClick");
  const bool calculator = first == QLatin1String("Leistungskalkulator1Click");

  bool ok = false;
  bool opened = false;
  {
    // Declared before the window, so it is destroyed after it: the normal cursor comes back only
    // once the window is gone.
    Hourglass wait(row->Hourglass);
    std::unique_ptr<OpenedWindow> window = Windows().Create(row->WindowClass);
    // Returns before the assistant flag is set, so there is nothing to undo; the guard still
    // resets the cursor.
    if (!window) return false;
    opened = true;
    if (assistant) g_assistantRunning = true;
    try {
      // Inside the try as well, so a window that fails while being filled is reported like one
      // that fails while open.
      Prepare(handler, *window, modifiers);
      ok = window->Exec();
    } catch (const std::exception& error) {
      // The weight and the assistant flag are handed back also when the
      // window fails; the failure is shown instead of ending the program.
      if (calculator) Options.TotalWeight = window->Value(QStringLiteral("Weight")).toDouble();
      if (assistant) g_assistantRunning = false;
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
      // Returning here skips both Finish and the after-check.
      return true;
    }
    if (calculator) Options.TotalWeight = window->Value(QStringLiteral("Weight")).toDouble();
    if (assistant) g_assistantRunning = false;
    // Must run while the window still exists, since it reads "ChosenProfile" and "BaseAddress"
    // from it.
    Finish(first, *window, ok, form);
  }
  // Past the block on purpose: the window is destroyed and the cursor reset before the main window
  // is marked or redrawn.
  if (row->After == AfterOpener::ModifiedCheck) ModifiedCheck();
  if (row->After == AfterOpener::RedrawCheck) RedrawCheck(form);
  return opened;
}

bool OpenerAssistantRunning() { return g_assistantRunning; }
void SetAssistantRunningFlag(bool running) { g_assistantRunning = running; }

namespace {
// Kept between calls, because a non-modal window must outlive the click that opened it.
std::unique_ptr<OpenedWindow> g_clipboardViewer;
std::unique_ptr<OpenedWindow> g_snapshotOverview;
const QString kClipboardViewer = QStringLiteral("TZwischenablage");
}  // namespace

bool Zwischenablageffnen1Click(bool clipboardHasPicture, bool clipboardHasText) {
  if (!clipboardHasPicture && !clipboardHasText) return false;
  // Made on first use only; later calls reuse the window and just set its mode and show it again.
  if (!g_clipboardViewer) {
    if (!Windows().Provides(kClipboardViewer)) return false;
    g_clipboardViewer = Windows().Create(kClipboardViewer);
    if (!g_clipboardViewer) return false;
  }
  // Text goes into the rich-text view, and the picture box is hidden; a
  // clipboard holding both shows its text.
  g_clipboardViewer->SetValue(QStringLiteral("TextMode"), clipboardHasText);
  g_clipboardViewer->ShowNonModal();
  return true;
}

void ForgetNonModalWindows() {
  g_clipboardViewer.reset();
  g_snapshotOverview.reset();
}

bool Snapshotbersichtffnen1Click() {
  if (!Options.RecordingLoaded || !Windows().Provides(kTourDatabase)) return false;
  // Unlike the viewer, made anew each time: the assignment destroys the previous overview, also
  // when the new one is null.
  g_snapshotOverview = Windows().Create(kTourDatabase);
  if (!g_snapshotOverview) return false;
  g_snapshotOverview->SetValue(QStringLiteral("SnapshotOverview"), Options.ProfileFileName);
  g_snapshotOverview->ShowNonModal();
  return true;
}

void BindOpenerCommands(TFormTrailvex& form) {
  // The handlers capture this pointer unguarded, so the form must live as long as they can be
  // called. The handler name is captured by value, and the modifier keys are read at the click,
  // not at binding time.
  TFormTrailvex* window = &form;
  for (const OpenerRow& row : OpenerTable()) {
    if (!Windows().Provides(row.WindowClass)) continue;
    for (const QString& handler : row.Handlers) {
      // An alias that no row runs ("ImportExport1Click") is reached through
      // RunOpener alone.
      if (!CommandTableCarriesHandler(handler)) continue;
      form.RegisterHandler(
          handler, [window, handler](QAction*) { RunOpener(handler, QGuiApplication::keyboardModifiers(), window); });
    }
  }
}

namespace {

void ClipboardContent(bool& picture, bool& text) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  picture = data && data->hasImage();
  text = data && data->hasText();
}

}  // namespace

void BindNonModalWindows(TFormTrailvex& form) {
  if (Windows().Provides(kClipboardViewer))
    for (const char* handler : {"Zwischenablageffnen1Click", "RxSpeedButton6Click"})
      form.RegisterHandler(QString::fromLatin1(handler), [](QAction*) {
        // Asked at each click, so the viewer's mode fits what the clipboard holds then.
        bool picture = false;
        bool text = false;
        ClipboardContent(picture, text);
        Zwischenablageffnen1Click(picture, text);
      });
  if (Windows().Provides(kTourDatabase))
    form.RegisterHandler(QStringLiteral("Snapshotbersichtffnen1Click"),
                         [](QAction*) { Snapshotbersichtffnen1Click(); });
}

QStringList OpenersWaitingForWindows() {
  QStringList handlers;
  for (const OpenerRow& row : OpenerTable())
    if (!Windows().Provides(row.WindowClass)) handlers << row.Handlers;
  return handlers;
}

void BindCommandMapCommands(TFormTrailvex& form) {
  BindOpenerCommands(form);
  BindNonModalWindows(form);
  BindProgramCommands(form);
  BindHelpCommands(form);
  BindTipOfTheDayCommands(form);
}
