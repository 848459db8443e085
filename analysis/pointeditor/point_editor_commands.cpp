/*
 * Builds the point editor's two tool bars and its pop-up menus, and carries out the commands they
 * start. BuildButtons has to run before BuildMenus, because the menus are hung on buttons that are
 * looked up by name. The editing and calibration commands work on the window's shared State: they
 * first commit the cell being edited, then pass the State to a table operation, and finally
 * repaint and place the cursor. PopupMenu1Popup and UpdateSideButtons fit menu and side bar to the
 * current column. Saving, printing, snapshots, web altitudes and coordinate commands are handed on
 * to EditorExtensions().
 */
#include "analysis/pointeditor/point_editor_commands.h"

#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/point_editor_keys.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_editor_window.h"

#include "analysis/pointeditor/editor_arrangement.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/pointeditor/table_filling.h"
#include "model/advisor_box.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "render/image_lists.h"
#include "widgets/drop_down_menu.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sound numbers for PlayWaveResource: the first for a search or jump that found its row, the
// second for turning the symbol palette's page.
constexpr int kFoundSound = 11;
constexpr int kViewSound = 9;

// Side buttons that UpdateSideButtons switches off as a group before it enables those of the
// current column. RxSpeedButton26 and RxSpeedButton32 are in neither group, so their drop-downs
// are not touched there.
const char* const kCorrectionButtons[] = {"RxSpeedButton20", "RxSpeedButton21", "RxSpeedButton22",
                                          "RxSpeedButton23", "RxSpeedButton24", "RxSpeedButton25"};
// The side buttons for comments, enabled together when the cursor is in the comment column.
const char* const kCommentButtons[] = {"RxSpeedButton27", "RxSpeedButton28", "RxSpeedButton29", "RxSpeedButton30",
                                       "RxSpeedButton31"};

// w_.PopupMenu1's groups: the items each column shows.
const char* const kSpeedItems[] = {"Geschwindigkeitswertefiltern1"};
const char* const kKmItems[] = {"Kilometerwertekalibrieren1"};
// Unit conversions, shown only if Shift is held while the menu opens; kAltitudeShiftItems works
// the same way.
const char* const kKmShiftItems[] = {"kmmiles1", "mileskm1"};
// The last name is no plain item but the entry of the submenu PopupMenu4. BuildMenus names and
// registers that entry itself so that it can be found and hidden like the others.
const char* const kAltitudeItems[] = {"Hhenwertekalibrieren1", "Nullhhenausfiltern1", "Endhhenanpassung1",
                                      "SRTMHhendateneinholen1"};
const char* const kAltitudeShiftItems[] = {"MeterFeed1", "FeedMeter1"};
// The order matters: BuildMenus pairs entry k with text k and with the CommentTool of value k + 1.
// A name moved or inserted here without the same change in the texts and the enum would start the
// wrong tool.
const char* const kCommentItems[] = {"Uhrzeitanfgen1",
                                     "Fahrzeitanfgen1",
                                     "Hhevoranstellen1",
                                     "HhevoranstellenundZeitentfernen1",
                                     "Kommentarverbergenanzeigen1",
                                     "Kilometerhint1",
                                     "KilometerHhenhint1",
                                     "PrfixfrKurzhintvoranstellen1"};

// Reads the keyboard at the moment of the call, so it must be called when the menu opens or the
// item is clicked, not while the menus are built.
bool ShiftHeld() { return QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); }

}  // namespace

// ---- Building ----------------------------------------------------------------------

void PointEditorCommands::BuildButtons() {
  // Creates the buttons of both bars and registers them with the window by name. Buttons given an
  // empty command here get their work from a drop-down menu attached in BuildMenus.
  auto* top = new QWidget(&w_);
  top->setObjectName(QStringLiteral("Panel1"));
  // Four pixels from the left edge and eight less than the editor's width, which leaves the same
  // margin of four on the right.
  top->setGeometry(4, 4, kEditorWidth - 8, 28);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  // The lambda captures local variables by reference and is used only during this call. The
  // command itself is moved into the window's button, so commands may capture this but no locals
  // by reference.
  const auto add = [&](const char* name, const QString& text, const QString& hint, std::function<void()> run) {
    row->addWidget(w_.AddButton(top, QLatin1String(name), text, hint, std::move(run)));
  };
  add("RxSpeedButton10", QStringLiteral("&Übernehmen"), QStringLiteral("Änderungen übernehmen und Grafik neu aufbauen"),
      [this] { w_.RxSpeedButton10Click(); });
  add("RxSpeedButton11", QStringLiteral("\u21ba"), QStringLiteral("Urzustand Wiederherstellen"),
      [this] { w_.RxSpeedButton11Click(); });
  add("SEinf", QStringLiteral("+Z"), QStringLiteral("Zeile einfügen"), [this] { SEinfClick(); });
  add("SEnt", QStringLiteral("-Z"), QStringLiteral("Zeile löschen"), [this] { SEntClick(); });
  // The & in the text makes the following character the button's Alt key, so Alt with - or + steps
  // back and forth through the comments.
  add("RxSpeedButton1", QStringLiteral("&-"), QStringLiteral("vorheriger Kommentar"),
      [this] { SearchRows(RowKind::Comment, -1); });
  add("RxSpeedButton2", QStringLiteral("&+"), QStringLiteral("nächster Kommentar"),
      [this] { SearchRows(RowKind::Comment, 1); });
  add("RxSpeedButton4", QStringLiteral("B\u2191"), QStringLiteral("vorherige Belagzuweisung"),
      [this] { SearchRows(RowKind::Surface, -1); });
  add("RxSpeedButton3", QStringLiteral("B\u2193"), QStringLiteral("nächste Belagzuweisung"),
      [this] { SearchRows(RowKind::Surface, 1); });
  add("RxSpeedButton8", QStringLiteral("S\u2191"), QStringLiteral("vorheriges Symbol"),
      [this] { SearchRows(RowKind::Symbol, -1); });
  add("RxSpeedButton9", QStringLiteral("S\u2193"), QStringLiteral("nächstes Symbol"),
      [this] { SearchRows(RowKind::Symbol, 1); });
  // No command of its own: BuildMenus attaches PopupMenu5, as it attaches PopupMenu2 to btnMarker
  // and PopupMenu3 to btnSnapshots.
  add("btnSearch", QStringLiteral("Max"), QStringLiteral("spezielle Suchfunktionen"), {});
  add("RxSpeedButton5", QStringLiteral("K"), QStringLiteral("sämtliche Kommentare umwandeln"),
      [this] { RxSpeedButton5Click(); });
  add("RxSpeedButton7", QStringLiteral("&Jump"), QStringLiteral("JumpMode"),
      [this] { w_.Layout().RxSpeedButton7Click(); });
  add("RxSpeedButton17", QStringLiteral("\u2196"), QStringLiteral("Fenster ausrichten \r\n(CTRL/P)"),
      [this] { w_.Layout().RxSpeedButton17Click(); });
  add("btnTransWin", QStringLiteral("T"), QStringLiteral("Fenstertransparenz ein/aus"),
      [this] { w_.Layout().btnTransWinClick(); });
  // The window keeps a direct pointer to this button. The lookup finds it only after the add above
  // has registered it.
  w_.btnTransWin = w_.Button(QStringLiteral("btnTransWin"));
  add("btnMarker", QStringLiteral("M"), QStringLiteral("Markeroptionen"), {});
  add("btnSnapshots", QStringLiteral("Sn"), QStringLiteral("spezielle Snapshotfunktionen"), {});
  add("btnSaveList", QStringLiteral("L"), QStringLiteral("Liste sichern"),
      [this] { EditorExtensions().SaveList(w_.State); });
  // The last argument chooses the extent: false prints the whole list, true in the button below
  // only the points with comments.
  add("btnPrintList", QStringLiteral("P"), QStringLiteral("Gesamte Liste drucken"),
      [this] { EditorExtensions().PrintList(w_.State, false); });
  add("btnPrintComments", QStringLiteral("PK"), QStringLiteral("Nur kommentierte Punkte drucken"),
      [this] { EditorExtensions().PrintList(w_.State, true); });
  row->addStretch(1);

  // The right mouse button on the comment and symbol searches looks for
  // hidden comments and snapshots instead.
  const auto onRightClick = [this](const char* name, std::function<void()> run) {
    // The custom policy makes Qt emit customContextMenuRequested on a right click, and the left
    // click keeps its normal command. The lambda holds its own copy of run, since the parameter is
    // gone once the connection is made. With the window as context object, the connection ends
    // when the window is destroyed.
    QToolButton* button = w_.Button(QLatin1String(name));
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, &w_, [run](const QPoint&) { run(); });
  };
  onRightClick("RxSpeedButton1", [this] { SearchRows(RowKind::HiddenComment, -1); });
  onRightClick("RxSpeedButton2", [this] { SearchRows(RowKind::HiddenComment, 1); });
  onRightClick("RxSpeedButton8", [this] { SearchRows(RowKind::Snapshot, -1); });
  onRightClick("RxSpeedButton9", [this] { SearchRows(RowKind::Snapshot, 1); });

  // The side bar has its own panel, stored in the window, and a vertical layout; addSide does for
  // it what add does for the top bar.
  w_.Panel3 = new QWidget(&w_);
  w_.Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* side = new QVBoxLayout(w_.Panel3);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(1);
  const auto addSide = [&](const char* name, const QString& text, const QString& hint, std::function<void()> run) {
    side->addWidget(w_.AddButton(w_.Panel3, QLatin1String(name), text, hint, std::move(run)));
  };
  addSide("RxSpeedButton20", QStringLiteral("H"), QStringLiteral("Höhenwerte kalibrieren"),
          [this] { Hhenwertekalibrieren1Click(); });
  addSide("RxSpeedButton21", QStringLiteral("V"), QStringLiteral("Geschwindigkeitswerte filtern"),
          [this] { GeschwindigkeitClick(); });
  addSide("RxSpeedButton22", QStringLiteral("km"), QStringLiteral("Kilometerwerte kalibrieren"),
          [this] { Kilometerwertekalibrieren1Click(); });
  // Opens PopupMenu4, the choice of altitude services, instead of running a command.
  addSide("RxSpeedButton23", QStringLiteral("W"), QStringLiteral("SRTM-Höhendaten einholen"), {});
  addSide("RxSpeedButton24", QStringLiteral("E"), QStringLiteral("Endhöhenanpassung"),
          [this] { Endhhenanpassung1Click(); });
  addSide("RxSpeedButton25", QStringLiteral("0"), QStringLiteral("Nullhöhenwerte ausfiltern"),
          [this] { Nullhhenausfiltern1Click(); });
  addSide("RxSpeedButton26", QStringLiteral("\u2026"),
          QStringLiteral("spezielle Filter-/Kalibrierungs- und Kommentarfunktionen"), {});
  // The side buttons pass false for shift whatever keys are held. Only the matching items in
  // PopupMenu1 pass on the real state of the Shift key.
  addSide("RxSpeedButton27", QStringLiteral("U"), QStringLiteral("Uhrzeit anfügen (F5)"),
          [this] { Kommentarstatuswechseln(CommentTool::AppendTimeOfDay, false); });
  addSide("RxSpeedButton28", QStringLiteral("F"), QStringLiteral("Fahrzeit anfügen (F6)"),
          [this] { Kommentarstatuswechseln(CommentTool::AppendElapsedTime, false); });
  addSide("RxSpeedButton29", QStringLiteral("H"), QStringLiteral("Höhe voranstellen (F7)"),
          [this] { Kommentarstatuswechseln(CommentTool::PrependAltitude, false); });
  addSide("RxSpeedButton30", QStringLiteral(";"), QStringLiteral("Kommentar verbergen/anzeigen"),
          [this] { Kommentarstatuswechseln(CommentTool::ToggleHidden, false); });
  // Shares PopupMenu1 with RxSpeedButton26. What the menu offers depends on the current column,
  // not on the button that opened it.
  addSide("RxSpeedButton31", QStringLiteral("K"), QStringLiteral("spezielle Kommentarfunktionen"), {});
  addSide("RxSpeedButton32", QStringLiteral("\u2316"), QStringLiteral("Koordinate anzeigen"), {});
  side->addStretch(1);
}

void PointEditorCommands::BuildMenus() {
  // Creates the six menus, then hangs them on the buttons. PopupMenu1 receives the items of all
  // columns at once, and PopupMenu1Popup hides the unsuitable ones at each opening.
  w_.PopupMenu1 = new QMenu(&w_);
  w_.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  w_.AddItem(w_.PopupMenu1, QStringLiteral("Geschwindigkeitswertefiltern1"),
             QStringLiteral("&Geschwindigkeitswerte filtern"), [this] { GeschwindigkeitClick(); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("Kilometerwertekalibrieren1"), QStringLiteral("&Kilometerwerte kalibrieren"),
             [this] { Kilometerwertekalibrieren1Click(); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("kmmiles1"), QStringLiteral("Konvertiere: km -> Miles"),
             [this] { ConvertColumn(UnitConversion::KmToMiles); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("mileskm1"), QStringLiteral("Konvertiere: Miles -> km"),
             [this] { ConvertColumn(UnitConversion::MilesToKm); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("Hhenwertekalibrieren1"), QStringLiteral("&Höhenwerte kalibrieren"),
             [this] { Hhenwertekalibrieren1Click(); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("Nullhhenausfiltern1"), QStringLiteral("&Nullhöhenwerte ausfiltern"),
             [this] { Nullhhenausfiltern1Click(); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("Endhhenanpassung1"), QStringLiteral("&Endhöhenanpassung"),
             [this] { Endhhenanpassung1Click(); });

  // The web altitude correction: one item per service, in the context menu
  // and in the side button's drop-down.
  w_.PopupMenu4 = new QMenu(QStringLiteral("SRTM-Höhendaten einholen"), &w_);
  w_.PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
  // addMenu returns the action that stands for the submenu. With a name and RegisterItem it can be
  // found through Item(), which PopupMenu1Popup needs to show, hide and enable it.
  QAction* correction = w_.PopupMenu1->addMenu(w_.PopupMenu4);
  correction->setObjectName(QStringLiteral("SRTMHhendateneinholen1"));
  w_.RegisterItem(correction);
  QStringList services = EditorExtensions().ElevationServiceNames();
  // The loop below reads exactly two names. A shorter list is replaced as a whole, so a single
  // name delivered by the extension is dropped too, and services[service - 1] stays in range.
  if (services.size() < 2) services = {QStringLiteral("GeoNames"), QStringLiteral("EarthTools")};
  // Services are numbered from 1: service 1 takes services[0] and service 2 takes services[1]. The
  // number is captured by value, because the loop variable is gone when the item is clicked.
  for (int service = 1; service <= 2; ++service)
    w_.AddItem(w_.PopupMenu4,
               service == 1 ? QStringLiteral("GeoNamesElevation1") : QStringLiteral("EarthToolsElevation1"),
               services[service - 1], [this, service] {
                 // Only a correction that returns true marks the list as modified and repaints the
                 // grid. Shift is read at the click and passed along.
                 if (EditorExtensions().CorrectAltitudes(w_.State, ShiftHeld(), service)) {
                   w_.State.Modified = true;
                   w_.RefreshGrid();
                 }
               });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("MeterFeed1"), QStringLiteral("Konvertiere: Meter -> Feet"),
             [this] { ConvertColumn(UnitConversion::MetresToFeet); });
  w_.AddItem(w_.PopupMenu1, QStringLiteral("FeedMeter1"), QStringLiteral("Konvertiere: Feet -> Meter"),
             [this] { ConvertColumn(UnitConversion::FeetToMetres); });

  // Must have the same order and length as kCommentItems, because the loop below uses one index
  // for both.
  const QStringList commentTexts = {QStringLiteral("&Uhrzeit anfügen"),
                                    QStringLiteral("&Fahrzeit anfügen"),
                                    QStringLiteral("&Höhe voranstellen"),
                                    QStringLiteral("Höhe voranstellen und &Zeit entfernen"),
                                    QStringLiteral("&Kommentar verbergen/anzeigen"),
                                    QStringLiteral("Kilometer&hint"),
                                    QStringLiteral("Kilo&meter-/Höhenhint"),
                                    QStringLiteral("&Präfix für Kurzhint voranstellen")};
  for (int k = 0; k < commentTexts.size(); ++k) {
    // Index 0 becomes the tool with value 1 and index 7 the one with value 8, so the enum has to
    // count from 1 in the order of the menu.
    const auto tool = static_cast<CommentTool>(k + 1);
    QAction* item = w_.AddItem(w_.PopupMenu1, QLatin1String(kCommentItems[k]), commentTexts[k],
                               [this, tool] { Kommentarstatuswechseln(tool, ShiftHeld()); });
    // The tags run from 5 for the first comment item to 12 for the eighth.
    item->setProperty("Tag", k + 5);
  }

  // The coordinate commands, also at the end of the context menu.
  w_.PopupMenu6 = new QMenu(QStringLiteral("Koordinate anzeigen"), &w_);
  w_.PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
  // The names are plain ASCII and are read as Latin-1. The texts contain umlauts in UTF-8 and
  // therefore go through fromUtf8; read as Latin-1, each umlaut would turn into two wrong
  // characters.
  const struct {
    const char* name;
    const char* text;
    CoordinateCommand command;
    QKeyCombination key;
  } coordinates[] = {
      {"KoordinateanGoogleEarthbergeben1", "Koordinate an Google Earth übergeben...", CoordinateCommand::EarthViewer,
       Qt::CTRL | Qt::Key_0},
      {"KoordinatenpunktinMapSourceanzeigen1", "Koordinate an MapSource übergeben...", CoordinateCommand::MapProgram,
       Qt::CTRL | Qt::Key_1},
      {"KoordinatenpunktinGoogleMapsanzeigen1", "Koordinate in Google Maps anzeigen...", CoordinateCommand::WebMap,
       Qt::CTRL | Qt::Key_2},
      {"KoordinateinVirtualEarthanzeigen1", "Koordinate in Virtual Earth anzeigen...", CoordinateCommand::RoadView,
       Qt::CTRL | Qt::Key_3},
      {"KoordinateinVirtualEarthBirdsviewanzeigen1", "Koordinate in Virtual Earth (Birdsview) anzeigen...",
       CoordinateCommand::BirdsEyeView, Qt::CTRL | Qt::Key_4},
      {"GPSKoordinateinZwischenablagekopieren1", "GPS Koordinaten in Zwischenablage kopieren",
       CoordinateCommand::Clipboard, Qt::CTRL | Qt::Key_G},
      {"GeoDatasUserdateditieren1", "GeoDatas_User.dat editieren...", CoordinateCommand::UserGeoData,
       Qt::CTRL | Qt::Key_E},
  };
  for (const auto& item : coordinates) {
    // Copied so that the lambda owns its value: the table is a local array and no longer exists
    // when the item is clicked.
    const CoordinateCommand command = item.command;
    QAction* action =
        w_.AddItem(w_.PopupMenu6, QLatin1String(item.name), QString::fromUtf8(item.text),
                   [this, command] { EditorExtensions().RunCoordinateCommand(w_.State, w_.CurrentRow(), command); });
    // The menu shows the key; the window's own key handling runs it.
    action->setShortcut(QKeySequence(item.key));
    // In this context Qt triggers the action only while the widget it belongs to has the focus,
    // not anywhere in the window as it would by default.
    action->setShortcutContext(Qt::WidgetShortcut);
  }
  w_.PopupMenu1->addSeparator();
  // The same menu object also serves as the drop-down of RxSpeedButton32. Its entry here is in
  // none of the name groups, so it stays visible in every column.
  w_.PopupMenu1->addMenu(w_.PopupMenu6);
  // Point exports: the map-program item only while the map program exists
  // (PopupMenu6Popup).
  QObject::connect(w_.PopupMenu6, &QMenu::aboutToShow, &w_, [this] {
    if (QAction* item = w_.Item(QStringLiteral("KoordinatenpunktinMapSourceanzeigen1")))
      item->setVisible(GPSCoordList.Count() > 0 && QFileInfo(Options.UserApp1Path).isFile());
  });

  // The three marker items are checkable, so Qt flips the check mark on a click by itself, and the
  // Layout() method does the switching.
  w_.PopupMenu2 = new QMenu(&w_);
  w_.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  w_.AddItem(w_.PopupMenu2, QStringLiteral("Prozmarker"), QStringLiteral("Prozent-Marker"), [this] {
      w_.Layout().ProzmarkerClick();
    })->setCheckable(true);
  w_.AddItem(w_.PopupMenu2, QStringLiteral("TrackMarker1"), QStringLiteral("Track-Marker"), [this] {
      w_.Layout().TrackMarker1Click();
    })->setCheckable(true);
  w_.AddItem(w_.PopupMenu2, QStringLiteral("Symbolleiste1"), QStringLiteral("Symbolleiste"), [this] {
      w_.Layout().Symbolleiste1Click();
    })->setCheckable(true);

  w_.PopupMenu3 = new QMenu(&w_);
  w_.PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  w_.AddItem(w_.PopupMenu3, QStringLiteral("Snapshotzuweisungenlschen1"), QStringLiteral("Snapshotzuweisungen löschen"),
             [this] {
               // UpdateSnapshotRowsPresent has to follow a change of the assignments, because the
               // handler below enables this item by the SnapshotRowsPresent flag.
               if (EditorExtensions().RemoveAllSnapshots(w_.State)) {
                 UpdateSnapshotRowsPresent(w_.State);
                 w_.RefreshGrid();
               }
             });
  w_.AddItem(w_.PopupMenu3, QStringLiteral("AutomatischeSnapshotzuweisung1"),
             QStringLiteral("Automatische Snapshotzuweisung"), [this] {
               const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
               // Ctrl gives 2, Shift gives 1, no key gives 0. Ctrl is tested first, so Ctrl and
               // Shift together also give 2.
               const int choice = keys.testFlag(Qt::ControlModifier) ? 2 : keys.testFlag(Qt::ShiftModifier) ? 1 : 0;
               if (EditorExtensions().AssignSnapshotsAutomatically(w_.State, choice)) {
                 UpdateSnapshotRowsPresent(w_.State);
                 w_.RefreshGrid();
               }
             });
  // Checked at each opening, since assignments may have come or gone since the last one.
  QObject::connect(w_.PopupMenu3, &QMenu::aboutToShow, &w_, [this] {
    w_.Item(QStringLiteral("Snapshotzuweisungenlschen1"))->setEnabled(w_.State.SnapshotRowsPresent);
  });

  w_.PopupMenu5 = new QMenu(&w_);
  w_.PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
  w_.AddItem(w_.PopupMenu5, QStringLiteral("SpringezuMaxHhe1"), QStringLiteral("Springe zu Max-Höhe"),
             [this] { SpringezuMaxHhe1Click(); });
  w_.AddItem(w_.PopupMenu5, QStringLiteral("SpringezuMaxHerzfrequenz1"), QStringLiteral("Springe zu Max-Herzfrequenz"),
             [this] { SpringezuMaxHerzfrequenz1Click(); });
  w_.AddItem(w_.PopupMenu5, QStringLiteral("SpringezuMaxkmh1"), QStringLiteral("Springe zu Max-km/h"),
             [this] { SpringezuMaxkmh1Click(); });

  // Relies on the buttons made by BuildButtons. A menu may be attached to more than one button, as
  // PopupMenu1 is below.
  const auto dropDown = [this](const char* button, QMenu* menu) {
    SetDropDownMenu(w_.Button(QLatin1String(button)), menu);
  };
  dropDown("btnSearch", w_.PopupMenu5);
  dropDown("btnMarker", w_.PopupMenu2);
  dropDown("btnSnapshots", w_.PopupMenu3);
  dropDown("RxSpeedButton23", w_.PopupMenu4);
  dropDown("RxSpeedButton26", w_.PopupMenu1);
  dropDown("RxSpeedButton31", w_.PopupMenu1);
  dropDown("RxSpeedButton32", w_.PopupMenu6);
  // The result is ignored here, so the menu still opens in a column without functions of its own.
  // Beyond the advisor's tip, the user then finds only the coordinate submenu in it.
  QObject::connect(w_.PopupMenu1, &QMenu::aboutToShow, &w_, [this] { PopupMenu1Popup(ShiftHeld()); });
}

// ---- Menus by column ------------------------------------------------------------------

bool PointEditorCommands::PopupMenu1Popup(bool shift) {
  // Generic so that it accepts name arrays of different lengths. Names for which the window has no
  // item are skipped.
  const auto showAll = [&](const auto& names, bool visible) {
    for (const char* name : names)
      if (QAction* item = w_.Item(QLatin1String(name))) item->setVisible(visible);
  };
  // Everything is hidden first because items keep their visibility from the last opening. Without
  // this, conversions shown once with Shift would still be there at the next opening without it.
  showAll(kSpeedItems, false);
  showAll(kKmItems, false);
  showAll(kKmShiftItems, false);
  showAll(kAltitudeItems, false);
  showAll(kAltitudeShiftItems, false);
  showAll(kCommentItems, false);

  switch (w_.CurrentColumn()) {
    case ColSpeed:
      showAll(kSpeedItems, true);
      return true;
    case ColKm:
      showAll(kKmItems, true);
      if (shift) showAll(kKmShiftItems, true);
      return true;
    case ColAltitude:
      showAll(kAltitudeItems, true);
      // The web correction needs coordinates. Without GPS points the entry stays visible but is
      // greyed out.
      w_.Item(QStringLiteral("SRTMHhendateneinholen1"))->setEnabled(GPSCoordList.Count() > 0);
      if (shift) showAll(kAltitudeShiftItems, true);
      return true;
    case ColComment:
      showAll(kCommentItems, true);
      return true;
    default:
      // None of the hidden groups is shown again in this case; the tip tells the user to choose a
      // supported column, and the caller learns of it by the false result.
      TMassi().Execute(QStringLiteral("Die Formatierungsfunktionen sind für die fokussierte Spalte nicht verfügbar!"
                                      "\r\rTip: Selektieren Sie eine Spalte, die diese Funktionen unterstützt."),
                       false);
      return false;
  }
}

// Works by column like PopupMenu1Popup, but only enables and disables, so the side bar keeps its
// shape. In the number columns both groups are switched off first and then the buttons that fit
// are switched on.
void PointEditorCommands::UpdateSideButtons() {
  const auto enable = [this](const auto& names, bool on) {
    for (const char* name : names)
      if (QToolButton* button = w_.Button(QLatin1String(name))) button->setEnabled(on);
  };
  const int column = w_.CurrentColumn();
  switch (column) {
    case ColSpeed:
    case ColKm:
    case ColAltitude:
      enable(kCorrectionButtons, false);
      enable(kCommentButtons, false);
      if (column == ColSpeed) w_.Button(QStringLiteral("RxSpeedButton21"))->setEnabled(true);
      if (column == ColKm) w_.Button(QStringLiteral("RxSpeedButton22"))->setEnabled(true);
      if (column == ColAltitude) {
        for (const char* name : {"RxSpeedButton20", "RxSpeedButton24", "RxSpeedButton25"})
          w_.Button(QLatin1String(name))->setEnabled(true);
        // The same condition as for the submenu entry in PopupMenu1Popup; the two should be
        // changed together.
        w_.Button(QStringLiteral("RxSpeedButton23"))->setEnabled(GPSCoordList.Count() > 0);
      }
      break;
    case ColComment:
      enable(kCommentButtons, true);
      enable(kCorrectionButtons, false);
      break;
    default:
      enable(kCorrectionButtons, false);
      break;
  }
}

// ---- Editing ----------------------------------------------------------------------------

void PointEditorCommands::SEinfClick() {
  // Committed before the insertion, so that typed text reaches its own row before the rows below
  // move. The pop-up list is closed for the same reason: it belongs to the cell at the old
  // position.
  w_.CommitEditor();
  w_.Keys().HideCombo();
  const int row = w_.CurrentRow();
  // If the insertion is refused, grid and cursor stay as they are. Otherwise the cursor returns to
  // the same row number, in the speed column.
  if (!InsertRowAt(w_.State, row)) return;
  w_.RefreshGrid();
  w_.SetCurrentCell(row, ColSpeed);
}

// Deletes the whole selected range, not just the cursor's row. The mark label is cleared even if
// DeleteRows then refuses.
void PointEditorCommands::SEntClick() {
  w_.CommitEditor();
  w_.Keys().HideCombo();
  w_.lblMark->clear();
  int top = 0, bottom = 0;
  w_.SelectedRows(top, bottom);
  if (!DeleteRows(w_.State, top, bottom)) return;
  w_.RefreshGrid();
  // The cursor goes to the row that moved up into the gap, or to the last row if the end of the
  // table was deleted. With rows 9 and 10 of 10 removed, top is 9 and LastRow() is 8, so it lands
  // on 8.
  w_.SetCurrentCell(qMin(top, w_.State.Table.LastRow()), w_.CurrentColumn());
}

void PointEditorCommands::RxSpeedButton5Click() {
  w_.CommitEditor();
  // Switched off before the conversion, and no command in this class switches it on again, so the
  // button works once until some other code enables it.
  w_.Button(QStringLiteral("RxSpeedButton5"))->setEnabled(false);
  ConvertAllComments(w_.State);
  w_.RefreshGrid();
  w_.SetTopRow(1);
}

// Applies one comment tool to the current row. The commit comes first so that the tool sees text
// just typed. Only this row is reported as changed, and only if the tool returns true, which
// spares a refresh of the whole grid.
void PointEditorCommands::Kommentarstatuswechseln(CommentTool tool, bool shift) {
  w_.CommitEditor();
  const int row = w_.CurrentRow();
  if (ApplyCommentTool(w_.State, row, w_.CurrentColumn(), tool, shift)) w_.Model->RowsChanged(row, row);
}

// Common end of the searches and jumps: plays the sound, scrolls the found row to the top and then
// puts the cursor into the given column.
void PointEditorCommands::ShowFound(int row, int column) {
  PlayWaveResource(kFoundSound);
  w_.SetTopRow(row);
  w_.SetCurrentCell(row, column);
}

void PointEditorCommands::SearchRows(RowKind kind, int direction) {
  w_.Keys().HideCombo();
  w_.Punktelist->setFocus();
  // Indexed by the numeric value of RowKind, so the order must follow the enum and a new kind
  // needs an entry here. Both comment searches lead to the comment column.
  const int columns[] = {ColComment, ColComment, ColSurface, ColSymbol, ColSnapshot};
  const int found = FindRow(w_.State.Table, w_.CurrentRow(), direction, kind);
  // A result of 0 or less means nothing was found; the cursor stays put and no sound is played.
  if (found > 0) ShowFound(found, columns[static_cast<int>(kind)]);
}

// The jumps move the cursor: a cell being edited first keeps what was typed.
void PointEditorCommands::SpringezuMaxHhe1Click() {
  // The order counts: without a recording the method returns before the editor is touched. If the
  // commit is refused, the jump is dropped and the cursor stays in the cell.
  if (!RecordingInfo || !w_.CommitEditorBeforeJump()) return;
  // The target value comes from the recording's data, not from the table. Row 0 stands for no
  // match, so the condition fails and nothing moves.
  if (const int row = FindAtLeast(w_.State.Table, w_.CurrentRow(), ColAltitude, RecordingInfo->MaxAltitude))
    ShowFound(row, ColAltitude);
}

void PointEditorCommands::SpringezuMaxHerzfrequenz1Click() {
  if (!RecordingInfo || !w_.CommitEditorBeforeJump()) return;
  if (const int row = FindAtLeast(w_.State.Table, w_.CurrentRow(), ColHeartRate, RecordingInfo->PeakHeartRate))
    ShowFound(row, ColSpeed);
}

void PointEditorCommands::SpringezuMaxkmh1Click() {
  if (!w_.CommitEditorBeforeJump()) return;
  // Needs no recording, since the maximum is taken from the table's own speed column and so
  // includes values edited there.
  if (const int row = FindAtLeast(w_.State.Table, w_.CurrentRow(), ColSpeed, LargestValue(w_.State.Table, ColSpeed)))
    ShowFound(row, ColSpeed);
}

// Fills the palette with one page of the built-in symbols, remembers the page and disables the
// button that leads to the page already shown.
void PointEditorCommands::ShowSymbolPage(int page) {
  const QVector<QImage> symbols = BuiltInSymbolList();
  // Page 0 starts at symbol index 0, the other page at 24. With 24 palette images, page 0 would
  // show indexes 0 to 23 and page 1 indexes 24 to 41, leaving its last six images blank.
  const int first = page == 0 ? 0 : 24;
  for (int k = 0; k < w_.PaletteImageCount(); ++k) {
    const int index = first + k;
    const bool shown = index < 42;
    // PaletteImage counts from 1, the symbols from 0. Images without a symbol get an empty pixmap,
    // which clears the picture left from the other page.
    w_.PaletteImage(k + 1)->setPixmap(shown && index < symbols.size() ? QPixmap::fromImage(symbols[index]) : QPixmap());
  }
  SymbolPage = page;
  w_.Button(QStringLiteral("RxSpeedButton14"))->setEnabled(page != 0);
  w_.Button(QStringLiteral("RxSpeedButton15"))->setEnabled(page != 1);
}

void PointEditorCommands::RxSpeedButton14Click() {
  // Nothing to do on the page already shown, and no sound either.
  if (SymbolPage == 0) return;
  PlayWaveResource(kViewSound);
  ShowSymbolPage(0);
}

void PointEditorCommands::RxSpeedButton15Click() {
  if (SymbolPage == 1) return;
  PlayWaveResource(kViewSound);
  ShowSymbolPage(1);
}

// ---- Calibrations and filters -----------------------------------------------------------------

void PointEditorCommands::AfterCalibration(const CalibrationResult& result) {
  w_.RefreshGrid();
  if (result.Outcome == CalibrationOutcome::Stopped) w_.SetCurrentCell(result.Row, w_.CurrentColumn());
}

// The current row is passed as the reference for the calibration, so the result depends on where
// the cursor stands. The commit before it lets a value just typed take part.
void PointEditorCommands::Hhenwertekalibrieren1Click() {
  w_.CommitEditor();
  AfterCalibration(CalibrateAltitudes(w_.State, w_.CurrentRow()));
}

// Unlike the calibration above, this filter is given no row, only the State.
void PointEditorCommands::Nullhhenausfiltern1Click() {
  w_.CommitEditor();
  AfterCalibration(FilterZeroAltitudes(w_.State));
}

void PointEditorCommands::Endhhenanpassung1Click() {
  w_.CommitEditor();
  AfterCalibration(AdjustEndAltitude(w_.State, w_.CurrentRow()));
}

void PointEditorCommands::Kilometerwertekalibrieren1Click() {
  w_.CommitEditor();
  AfterCalibration(CalibrateKm(w_.State, w_.CurrentRow()));
}

void PointEditorCommands::GeschwindigkeitClick() {
  w_.CommitEditor();
  AfterCalibration(FilterSpeeds(w_.State));
}

// No column is passed: the conversion value alone decides between kilometres and altitudes,
// whichever column has the cursor.
void PointEditorCommands::ConvertColumn(UnitConversion conversion) {
  w_.CommitEditor();
  AfterCalibration(ConvertUnits(w_.State, conversion));
}

// Returns -1 also when the edited cell can't be committed; in that case the search isn't run at
// all. Otherwise the result of FindAltitudeJump is passed through unchanged.
int PointEditorCommands::AltitudeJumpSearch() {
  if (!w_.CommitEditorBeforeJump()) return -1;
  w_.Punktelist->setFocus();
  const int found = FindAltitudeJump(w_.State.Table, w_.CurrentRow());
  if (found > 0) {
    // Scrolls to one row above the match, so that the altitude before the jump can be seen beside
    // it. With a match in row 12, row 11 is at the top and the cursor stands in row 12.
    w_.SetTopRow(found - 1);
    w_.SetCurrentCell(found, ColAltitude);
  }
  return found;
}
