/*
 * Holds the program's commands as one table of literals and answers questions about it by name, by
 * handler and by position. BuildTable turns the raw rows into CommandRow values on first use,
 * joining in the check marks and tags that stand in separate lists keyed by item name;
 * CommandTable then keeps the result unchanged. Row order is data too, because a submenu is
 * recognised only by the next row lying deeper on the same surface. Separators are not rows: three
 * small functions tell where one stands, what it is called and which item it follows.
 */
#include "mainwindow/frame/command_table.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

using S = CommandSurface;

// One command as written in the source: plain literals and flags, with the braces in the field
// order below. BuildTable copies it into a CommandRow and adds Checkable, Checked and Tag, which
// are not columns here. A new command therefore needs a row at its place in the menu, plus an
// entry in the lists further down if it has a check mark, a separator above it or a tag.
struct RawRow {
  // The bar or menu the item belongs to. The rows of one surface stand together in one run, and
  // CommandOpensSubmenu depends on that: it looks only at the next row, so a row of another
  // surface put in between would make a submenu invisible to it.
  CommandSurface Surface;
  // Nesting level. Main menu headings have 0, their items 1, and the submenus below them 2 and 3:
  // "Exportieren1" at 1 holds "mnuGPSUeber" at 2, which holds "mnuMapSource" at 3. The other
  // surfaces have no heading row and start at 1.
  int Depth;
  // The key that joins a row to kCheckable, kCheckedAtStart, kSeparatorBefore, kTags and
  // FindCommandRow. It has to be unique across the surfaces, not just within one: the map item is
  // "Karte1" in the main menu and "Karte2" in the popup. Renaming an item means changing those
  // lists too, and calls that pass the name as text, such as the EnableCommand call for
  // "Einfgen1".
  const char* Name;
  // UTF-8 text, umlauts included. In a Qt menu a single ampersand marks the mnemonic letter, so a
  // literal one is written twice, as in "&Thumbnail erzeugen && kopieren". Main menu captions use
  // this; the button and popup captions have no mnemonics.
  const char* Caption;
  // The shortcut in the form CommandKeySequence reads, such as "Shift+Ctrl+F7", or empty for none.
  // Twin items may repeat a key: "DDiagramm1" in the main menu and "D1" in a popup both carry "X",
  // and the table passes on both without choosing between them.
  const char* Key;
  // The state the item starts with, not a lasting one. "SpeedSave" begins disabled, "Einfgen1"
  // begins enabled, and the latter is switched at run time by EnablePasteCommands. The table
  // itself is not updated when that happens, so a row does not tell the present state.
  bool Enabled;
  // A starting state as well; the page items of PopupMenu4, for example, all begin hidden. A
  // hidden row is still a full row: FindCommandRow finds it, its handler counts in
  // CommandTableCarriesHandler, and CommandOpensSubmenu looks at its depth like that of a visible
  // neighbour.
  bool Visible;
  // The handler's name, matched as text when handlers are registered. Rows may share one:
  // "SpeedPListe" and "Punkte1" both name "SpeedPListeClick", and where the handler must know
  // which item was chosen, the tag tells it. It is empty for an item that only holds a submenu,
  // such as "Helper", and also for some with no deeper rows in the table, such as "History1".
  const char* Handler;
};

// Surface, depth, name, caption, key, enabled, visible, handler.
// clang-format off
const RawRow kRows[] = {
    {S::ToolPanel, 1, "SpeedImport", "Profildaten importieren", "", true, true, "SpeedImportClick"},
    {S::ToolPanel, 1, "SpeedSave", "Profil speichern", "", false, true, "DateiSpeichern1Click"},
    {S::ToolPanel, 1, "SpeedLaden", "Profil laden", "", true, true, "DateiLaden1Click"},
    {S::ToolPanel, 1, "SpeedDrucken", "Profil drucken", "", true, true, "SpeedDruckenClick"},
    {S::ToolPanel, 1, "SpeedPListe", "Punkteliste", "", false, true, "SpeedPListeClick"},
    {S::ToolPanel, 1, "SpeedKopieren", "Profil kopieren", "", true, true, "Kopieren1Click"},
    {S::ToolPanel, 1, "SpeedGrafik", "Rohdatenfenster öffnen", "", true, true, "SpeedGrafikClick"},
    {S::ToolPanel, 1, "SpeedLegende", "Legende", "", false, true, "SpeedLegendeClick"},
    {S::ToolPanel, 1, "SpeedButton1", "Toureninfos", "", false, true, "SpeedButton1Click"},
    {S::ToolPanel, 1, "SpeedTourinfos", "Toureninfos", "", true, true, "Tourendaten1Click"},
    {S::ToolPanel, 1, "SpeedButton5", "Touren-Browser", "", true, true, "SpeedButton5Click"},
    {S::ToolPanel, 1, "SpeedExit", "Exit Trailvex and go to bed", "", true, true, "Beenden1Click"},
    {S::ToolPanel, 1, "SpeedButton2", "Temperaturkurve strecken", "", false, true, "SpeedButton2MouseDown"},
    {S::ToolPanel, 1, "SpeedButton3", "Temperaturkurve stauchen", "", false, true, "SpeedButton3MouseDown"},
    {S::ToolPanel, 1, "RxSpeedButton1", "LogView", "", true, true, "RxSpeedButton1Click"},
    {S::ToolPanel, 1, "RxSpeedButton2", "Standzeiten", "", false, true, "Standzeiten1Click"},
    {S::ToolPanel, 1, "Map", "Karte/KMZ-Verknüpfung", "", false, true, "MapClick"},
    {S::ToolPanel, 1, "RxSpeedButton5", "Intensitätszonen", "", false, true, "RxSpeedButton5Click"},
    {S::ToolPanel, 1, "RxSpeedButton3", "Zwischenzeiten", "", false, true, "RxSpeedButton3Click"},
    {S::ToolPanel, 1, "RxSpeedButton4", "Gesamtdaten", "", true, true, "Gesamtdaten1Click"},
    {S::ToolPanel, 1, "RxSpeedButton6", "Zwischenablage-Viewer", "", true, true, "RxSpeedButton6Click"},
    {S::ToolPanel, 1, "RxSpeedButton7", "Jahresbilanz", "", true, true, "RxSpeedButton7Click"},
    {S::ToolPanel, 1, "RxSpeedButton8", "TV-Bericht", "", false, true, "RxSpeedButton8Click"},
    {S::ToolPanel, 1, "Wegeverteil", "Wegeverteilung", "", false, true, "Wegeverhltnis1Click"},
    {S::ToolPanel, 1, "RxSpeedButton28", "Direktimport", "", true, true, "Interfaceeinlesen1Click"},
    {S::ToolPanel, 1, "RxSpeedButton29", "Grundeinstellungen", "", true, true, "Einstellungen2Click"},
    {S::ToolPanel, 1, "RxSpeedButton30", "Histogramme", "", false, true, "RxSpeedButton30Click"},
    {S::SpeedBar1, 1, "SpeedItem1", "Profilsektion ein/aus", "", false, true, "SpeedItem1Click0"},
    {S::SpeedBar1, 1, "SpeedItem8", "Prozentwerteliste", "", false, true, "SpeedItem8Click"},
    {S::SpeedBar1, 1, "SpeedItem2", "Seitenanzahl erhöhen", "", false, true, "SpeedItem2Click"},
    {S::SpeedBar1, 1, "SpeedItem3", "Seitenanzahl verringern", "", false, true, "SpeedItem3Click"},
    {S::SpeedBar1, 1, "SpeedItem4", "Zurückblättern", "", false, true, "SpeedItem4Click"},
    {S::SpeedBar1, 1, "SpeedItem5", "Vorblättern", "", false, true, "SpeedItem5Click"},
    {S::SpeedBar1, 1, "SpeedItem6", "Kurvenskalierung", "", true, true, "SpeedItem6Click"},
    {S::SpeedBar1, 1, "SpeedItem7", "Unzoom", "", true, true, "SpeedItem7Click"},
    {S::SpeedBar1, 1, "SpeedItem10", "Seitenanfang", "", false, true, "SpeedItem10Click"},
    {S::SpeedBar1, 1, "SpeedItem11", "Seitenende", "", false, true, "SpeedItem11Click"},
    {S::SpeedBar1, 1, "SpeedItem12", "Zeichenfläche vergrößern", "", true, true, "SpeedItem12Click"},
    {S::SpeedBar1, 1, "SpeedItem13", "Zeichenfläche verkleinern", "", true, true, "SpeedItem13Click"},
    {S::SpeedBar1, 1, "SpeedItem9", "Seiten löschen", "", false, true, "SpeedItem9Click"},
    {S::SpeedBar1, 1, "SpeedItem16", "Überblendmodus ausschalten", "", false, true, "SpeedItem16Click"},
    {S::SpeedBar1, 1, "SpeedItem18", "Zeit-/Wegeachse umschalten", "", false, true, "SpeedItem18Click"},
    {S::SpeedBar1, 1, "SpeedItem14", "Zeitachsentyp", "", false, true, "SpeedItem14Click"},
    {S::SpeedBar1, 1, "SpeedItem15", "HF-Zonen ein/aus", "", false, true, "SpeedItem15Click"},
    {S::SpeedBar1, 1, "SpeedItem17", "Kilometerachse fixieren", "", false, true, "SpeedItem17Click"},
    {S::Toolbar, 1, "RxSpeedButton9", "Pulskurve (P)", "", true, true, "Pulskurve1Click"},
    {S::Toolbar, 1, "RxSpeedButton10", "Geschwindigkeitskurve (G)", "", true, true, "RxSpeedButton10Click"},
    {S::Toolbar, 1, "RxSpeedButton11", "Temperaturkurve (T)", "", true, true, "Temperaturkurve1Click"},
    {S::Toolbar, 1, "RxSpeedButton12", "Zweitkurven Strichstärke", "", true, true, "RxSpeedButton12Click"},
    {S::Toolbar, 1, "RxSpeedButton13", "Hauptkurven ein-/ausblenden", "", true, true, "RxSpeedButton13Click"},
    {S::Toolbar, 1, "RxSpeedButton14", "Kommentare", "", true, true, "RxSpeedButton14Click"},
    {S::Toolbar, 1, "RxSpeedButton15", "Prozentwerte", "", true, true, "RxSpeedButton15Click"},
    {S::Toolbar, 1, "RxSpeedButton16", "Maxhöhe", "", true, true, "RxSpeedButton16Click"},
    {S::Toolbar, 1, "RxSpeedButton17", "Fahrbahnlegende (F4)", "", true, true, "RxSpeedButton17Click"},
    {S::Toolbar, 1, "RxSpeedButton18", "HFZ-Schwellendarstellung", "", true, true, "RxSpeedButton18Click"},
    {S::Toolbar, 1, "RxSpeedButton19", "Wattkurve", "", true, true, "RxSpeedButton19Click"},
    {S::Toolbar, 1, "RxSpeedButton20", "Trittfrequenzkurve", "", true, true, "RxSpeedButton20Click"},
    {S::Toolbar, 1, "RxSpeedButton21", "Kommentare Überblendprofil", "", true, true, "RxSpeedButton21Click"},
    {S::Toolbar, 1, "RxSpeedButton22", "Profilfüllung an/aus", "", true, true, "RxSpeedButton22Click"},
    {S::Toolbar, 1, "RxSpeedButton23", "Gesamthöhenmeter", "", true, true, "RxSpeedButton23Click"},
    {S::Toolbar, 1, "RxSpeedButton24", "ø-Geschwindigkeit", "", true, true, "RxSpeedButton24Click"},
    {S::Toolbar, 1, "RxSpeedButton25", "3D-Darstellung", "", true, true, "N3DProfil1Click"},
    {S::Toolbar, 1, "RxSpeedButton26", "Windchillkurve", "", true, true, "RxSpeedButton26Click"},
    {S::Toolbar, 1, "RxSpeedButton27", "Steigungskurve", "", true, true, "Steigprozkurve1Click"},
    {S::MainMenu, 0, "Datei1", "&Datei", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "Neu1", "&Neu...", "Ctrl+N", true, true, "Neu1Click"},
    {S::MainMenu, 1, "DateiLaden1", "Profil &Laden...", "Ctrl+L", true, true, "DateiLaden1Click"},
    {S::MainMenu, 1, "DateiSpeichern1", "Profil &Speichern", "Ctrl+S", false, true, "DateiSpeichern1Click"},
    {S::MainMenu, 1, "DateiSpeichernunter1", "Speichern &unter...", "Ctrl+U", false, true, "DateiSpeichernunter1Click"},
    {S::MainMenu, 1, "Helper", "Hilfsfunktionen", "", true, true, ""},
    {S::MainMenu, 2, "SpeichernunterCONCATE1", "Speichern als '000_ConcateFile.kvq", "Ctrl+F7", true, true, "SpeichernunterCONCATE1Click"},
    {S::MainMenu, 2, "Dateinamengenerieren1", "Eindeutigen Dateinamen generieren", "Shift+Ctrl+F7", true, true, "Dateinamengenerieren1Click"},
    {S::MainMenu, 1, "HRMImport1", "Profildaten &Importieren...", "Ctrl+I", true, true, "HRMImport1Click"},
    {S::MainMenu, 1, "BatchImport2", "BatchImport...", "", false, false, "BatchImport2Click"},
    {S::MainMenu, 1, "mnuTacxAnalyserClipboardImportieren1", "Importiere Tacx Analyser 'Klemmbrett", "", true, true, "mnuTacxAnalyserClipboardImportieren1Click"},
    {S::MainMenu, 1, "mnuGPSClip", "Importiere GPS Track via Zwischenablage", "", true, false, "mnuGPSClipClick"},
    {S::MainMenu, 1, "Interfaceeinlesen1", "Gerä&t Einlesen...", "Ctrl+R", true, true, "Interfaceeinlesen1Click"},
    {S::MainMenu, 1, "RohdatenfensterAnzeigen1", "Rohdatenfenster &Anzeigen...", "Ctrl+B", true, true, "SpeedGrafikClick"},
    {S::MainMenu, 1, "KVQDateienzusammenfgen1", "Touren ver&ketten (Shift -> ImportDir)...", "", true, true, "KVQDateienzusammenfgen1Click"},
    {S::MainMenu, 1, "KVQDateienzusammenfhrenmergen1", "Touren zusammenführen (Shift -> ImportDir)...", "", true, true, "KVQDateienzusammenfhrenmergen1Click"},
    {S::MainMenu, 1, "Exportieren1", "E&xport", "", true, true, ""},
    {S::MainMenu, 2, "HTMLExport1", "&HTML-Export", "Shift+Ctrl+H", true, true, "HTMLExport1Click"},
    {S::MainMenu, 2, "Textdateierstellen1", "&Textdatei erstellen", "", true, true, "Textdateierstellen1Click"},
    {S::MainMenu, 2, "Excelbergabe1", "Datenübergabe an: &Excel (97/2000/XP)", "Shift+Ctrl+E", true, true, "Excelbergabe1Click"},
    {S::MainMenu, 2, "Computrainer1", "&Computrainer PC 1 2D Datei generieren", "", true, true, "Computrainer1Click"},
    {S::MainMenu, 2, "mnuGE", "&Google Earth KMZ Datei generieren", "N", true, true, "mnuGEClick"},
    {S::MainMenu, 2, "mnuGPXDateigenerieren1", "GP&X Datei (Track) generieren (Shift -> Übergabe mit Extensions)", "", true, true, "mnuGPXDateigenerieren1Click"},
    {S::MainMenu, 2, "mnuGPXDateigenerieren2", "GPX Datei (Route) generieren", "", true, true, "mnuGPXDateigenerieren2Click"},
    {S::MainMenu, 2, "GPXDateiaufGPSieshoclhladen1", "GPX Datei auf GPSies &hochladen", "Ctrl+0", false, true, "GPXDateiaufGPSieshoclhladen1Click"},
    {S::MainMenu, 2, "GarminCRSDateigenerieren1", "G&armin CRS Datei generieren (Shift -> Vorgabetempo zuweisen)", "", true, true, "GarminCRSDateigenerieren1Click"},
    {S::MainMenu, 2, "OVLDateigenieren1", "&OVL Datei generieren", "", true, true, "OVLDateigenieren1Click"},
    {S::MainMenu, 2, "mnuGPSUeber", "&Datenübergabe an:", "", true, true, ""},
    {S::MainMenu, 3, "mnuMapSource", "Ben.-Anwendung 1", "Ctrl+1", true, true, "mnuGPXDateigenerieren1Click"},
    {S::MainMenu, 3, "mnuGTA", "Ben.-Anwendung 2", "Ctrl+2", true, true, "mnuGPXDateigenerieren1Click"},
    {S::MainMenu, 3, "mnuGPSAPP", "Ben.-Anwendung 3", "Ctrl+3", true, true, "mnuGPXDateigenerieren1Click"},
    {S::MainMenu, 1, "Senden1", "&Versenden...", "", false, true, ""},
    {S::MainMenu, 2, "KVQDatei1", "&KVQ-Datei", "", true, true, "KVQDatei1Click"},
    {S::MainMenu, 2, "PDFDatei1", "&PDF-Datei (Shift -> Reportstyle)", "", true, true, "PDFDatei1Click"},
    {S::MainMenu, 1, "TwainSource1", "T&wain-Source...", "", true, true, "TwainSource1Click"},
    {S::MainMenu, 1, "Seiteneinrichtung1", "Seitenein&richtung...", "Ctrl+E", true, true, "Seiteneinrichtung1Click"},
    {S::MainMenu, 1, "Druckereinstellung1", "Drucker&einstellung...", "", true, true, "Druckereinstellung1Click"},
    {S::MainMenu, 1, "Drucken1", "&Drucken", "Ctrl+D", true, true, "Drucken1Click"},
    {S::MainMenu, 1, "Plotting1", "Funktions&plot", "", true, true, "Plotting1Click"},
    {S::MainMenu, 1, "Plotpreview1", "Plotprevie&w", "", true, true, "Plotpreview1Click"},
    {S::MainMenu, 1, "PDFgenerieren1", "PDF erzeu&gen (Shift -> Reportstyle)", "", true, true, "PDFgenerieren1Click"},
    {S::MainMenu, 1, "History1", "&Zuletzt benutzt...", "", true, true, ""},
    {S::MainMenu, 1, "Beenden1", "Beenden", "Ctrl+X", true, true, "Beenden1Click"},
    {S::MainMenu, 0, "Bearbeiten1", "&Bearbeiten", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "Invertieren1", "&Invertieren", "", false, true, "Invertieren1Click"},
    {S::MainMenu, 1, "Punkte1", "Koordinaten&editor...", "Ctrl+K", false, true, "SpeedPListeClick"},
    {S::MainMenu, 1, "mnuSAlti", "&Höhenglättungseditor...", "Shift+Ctrl+Y", false, true, "mnuSAltiClick"},
    {S::MainMenu, 1, "Prozentwerteliste1", "&Prozentwerteliste...", "Ctrl+Y", false, true, "Prozentwerteliste1Click"},
    {S::MainMenu, 1, "Zwischenablageffnen1", "&Zwischenablage-Viewer", "C", true, true, "Zwischenablageffnen1Click"},
    {S::MainMenu, 1, "Kopieren1", "&Kopieren", "Ctrl+C", true, true, "Kopieren1Click"},
    {S::MainMenu, 1, "Einfgen1", "Ein&fügen", "Shift+Ins", true, true, "Einfgen1Click"},
    {S::MainMenu, 0, "Einstellungen1", "&Einstellungen", "", true, true, "Einstellungen1Click"},
    {S::MainMenu, 1, "Einstellungen2", "&Grundeinstellungen...", "Ctrl+O", true, true, "Einstellungen2Click"},
    {S::MainMenu, 1, "Kurvenskalierung2", "&Kurvenskalierung...", "Ctrl+Z", true, true, "Kurvenskalierung2Click"},
    {S::MainMenu, 1, "Profilgre1", "&Profilgrößenvorgaben", "", true, true, "Profilgre1Click"},
    {S::MainMenu, 2, "N850x6002", "&Userdefiniert: 850 x 600", "Shift+Ctrl+U", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "Definieren1", "&Definieren...", "", true, true, "Definieren1Click"},
    {S::MainMenu, 2, "N650x4001", "750 x 500", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N650x4002", "850 x 600", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N750x5001", "950 x 700", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N850x6001", "1050 x 800", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N950x7001", "1150 x 900", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N1050x8001", "1250 x 1000", "", true, true, "N650x4001Click"},
    {S::MainMenu, 2, "N1150x9001", "1350 x 1100", "", true, true, "N650x4001Click"},
    {S::MainMenu, 1, "Profilgreanpassen1", "Profilgröße &anpassen", "Shift+Ctrl+P", true, true, "Profilgreanpassen1Click"},
    {S::MainMenu, 1, "Toolbar1", "&Toolbar (schrumpfend)", "Plus", true, true, "Toolbar1Click"},
    {S::MainMenu, 1, "Toolbarpositionieren2", "Toolbar &verankern", "", true, true, "Toolbarpositionieren1Click"},
    {S::MainMenu, 1, "Tableiste1", "Tabl&eiste", "NumberSign", true, true, "Tableiste1Click"},
    {S::MainMenu, 1, "DritteSymbolleiste1", "&Werteleiste", "W", true, true, "DritteSymbolleiste1Click"},
    {S::MainMenu, 1, "ZweiteSymbolliste1", "&Zweite Symbolleiste", "S", true, true, "ZweiteSymbolliste1Click"},
    {S::MainMenu, 1, "Systemklnge1", "Syste&mklänge", "", true, true, "Systemklnge1Click"},
    {S::MainMenu, 1, "alsStandardsichern1", "als &Standard sichern", "F2", true, true, "alsStandardsichern1Click"},
    {S::MainMenu, 0, "Grafik1", "&Grafik", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "Vollbildansicht1", "&Vollbildansicht", "Shift+A", true, true, "Vollbildansicht1Click"},
    {S::MainMenu, 1, "Voll1", "Vollbild&ansicht (Größe angepaßt)", "Shift+Ctrl+A", true, true, "Voll1Click"},
    {S::MainMenu, 1, "alsBitmapSpeichern1", "&Bildschirmfoto schießen", "", false, true, ""},
    {S::MainMenu, 2, "BMPmap1", "...als BMP", "Ctrl+P", true, true, "BMPmap1Click"},
    {S::MainMenu, 2, "JPGeg1", "...als JPG", "Ctrl+J", true, true, "JPGeg1Click"},
    {S::MainMenu, 2, "alsPNG1", "...als PNG", "Ctrl+Q", true, true, "alsPNG1Click"},
    {S::MainMenu, 2, "alsBMP300dpi1", "...als BMP (300 dpi)", "", true, true, "alsBMP300dpi1Click"},
    {S::MainMenu, 2, "alsJPG300dpi1", "...als JPG (300 dpi)", "", true, true, "alsJPG300dpi1Click"},
    {S::MainMenu, 2, "alsBMP600dpi1", "...als BMP (600 dpi)", "", true, true, "alsBMP600dpi1Click"},
    {S::MainMenu, 2, "alsJPG600dpi1", "...als JPG (600 dpi)", "", true, true, "alsJPG600dpi1Click"},
    {S::MainMenu, 1, "Thumbnailkopieren1", "&Thumbnail erzeugen && kopieren", "Shift+Ctrl+T", false, true, "Thumbnailkopieren1Click"},
    {S::MainMenu, 1, "BatchImport1", "Batch-&Import (Profil-Fotos)...", "", true, true, "BatchImport1Click"},
    {S::MainMenu, 1, "DPICalculator1", "&DPI-Kalkulator...", "", true, true, "DPICalculator1Click"},
    {S::MainMenu, 1, "Bildbear", "Bildbearbeitung &starten", "Ctrl+A", true, true, "BildbearClick"},
    {S::MainMenu, 1, "HintergrundBMPLaden1", "Hintergrundbild &Laden", "", true, true, ""},
    {S::MainMenu, 2, "Bit1", "Hintergrundbild Laden...", "Shift+Ctrl+L", true, true, "Bit1Click"},
    {S::MainMenu, 2, "DefaultBMPLaden1", "Default H.-Bild Laden", "", false, true, "DefaultBMPLaden1Click"},
    {S::MainMenu, 1, "Sttingungswerteingeben1", "Hintergrundbild Sätti&gung...", "", true, true, "Sttingungswerteingeben1Click"},
    {S::MainMenu, 1, "HintergrundbildScanen1", "Hintergrundbild &Einscannen...", "", true, true, "HintergrundbildScanen1Click"},
    {S::MainMenu, 1, "HintergrundAusblenden1", "&Hintergrundbild", "Shift+Ctrl+B", true, true, "HintergrundAusblenden1Click"},
    {S::MainMenu, 1, "mnuGPSPreview", "GPS-Tracks&kizze...", "B", true, true, "mnuGPSPreviewClick"},
    {S::MainMenu, 1, "Snapshotbersichtffnen1", "Snapshotübersicht...", "F8", true, true, "Snapshotbersichtffnen1Click"},
    {S::MainMenu, 1, "Snapshotmarker2", "Snapshotmarker", "I", true, false, "Snapshotmarker1Click"},
    {S::MainMenu, 1, "VorhergehendenSnapshotanspringen1", "Vorhergehenden Snapshot anspringen", "", true, false, "VorhergehendenSnapshotanspringen1Click"},
    {S::MainMenu, 1, "NchstenSnasphotanspringen1", "Nächsten Snasphot anspringen", "", true, false, "NchstenSnasphotanspringen1Click"},
    {S::MainMenu, 1, "Aktualisieren1", "A&ktualisieren", "F5", true, true, "Aktualisieren1Click"},
    {S::MainMenu, 1, "N3DProfil1", "&3D-Profil", "", true, true, "N3DProfil1Click"},
    {S::MainMenu, 1, "Mittelstrich1", "&Mittelstrich", "F3", true, true, "Mittelstrich1Click"},
    {S::MainMenu, 0, "DatenBank", "Date&nbank", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "Tourendaten1", "&Tourendaten...", "Ctrl+T", true, true, "Tourendaten1Click"},
    {S::MainMenu, 1, "Karte1", "&Karte...", "", false, true, "Karte1Click"},
    {S::MainMenu, 1, "Gesamtdaten1", "&Gesamtdaten...", "Ctrl+G", true, true, "Gesamtdaten1Click"},
    {S::MainMenu, 1, "TourenBrowser1", "Touren-&Browser...", "Ctrl+W", true, true, "TourenBrowser1Click"},
    {S::MainMenu, 1, "Logview1", "&Logview...", "Ctrl+V", true, true, "Logview1Click"},
    {S::MainMenu, 1, "Jahresbilanz1", "&Jahresbilanz...", "", true, true, "Jahresbilanz1Click"},
    {S::MainMenu, 1, "VorhergehendenDatensatzanspringen1", "&Vorhergehender Toursatz", "", true, true, "VorhergehendenDatensatzanspringen1Click"},
    {S::MainMenu, 1, "NchsterDatensatz1", "&Nächster Toursatz", "", true, true, "NchsterDatensatz1Click"},
    {S::MainMenu, 1, "GehezuPosition1", "Springe &zur Position xy...", "Shift+Ctrl+I", true, true, "GehezuPosition1Click"},
    {S::MainMenu, 1, "mnuDatensatzdateiauswhlen1", "Datensatzdatei &auswählen...", "Shift+Ctrl+Z", true, true, "mnuDatensatzdateiauswhlen1Click"},
    {S::MainMenu, 1, "Lesezeichen1", "&Favoriten", "", true, true, ""},
    {S::MainMenu, 1, "KVQDataThumbviewer1", "&Preview-Übersichten", "", true, true, ""},
    {S::MainMenu, 2, "Profilbersicht1", "&Profilübersicht (Shift -> Datensatzbezogen)", "", true, true, "Profilbersicht1Click"},
    {S::MainMenu, 2, "Kartenbersicht1", "&Kartenübersicht (Shift -> Datensatzbezogen)", "", true, true, "Kartenbersicht1Click"},
    {S::MainMenu, 1, "Datenbankge1", "&Datenbankstatistik...", "", true, true, "Datenbankge1Click"},
    {S::MainMenu, 1, "Datenbankabgleichen1", "Datenbank &synchronisieren...", "", true, true, "Datenbankabgleichen1Click"},
    {S::MainMenu, 1, "Datensatzexportieren1", "Datensatz&import-/Export...", "Ctrl+F", true, true, "Datensatzexportieren1Click"},
    {S::MainMenu, 1, "mnu_KonvertiereCicloTourDatenbank1", "CicloTour-Datenbank übernehmen...", "", true, false, "mnu_KonvertiereCicloTourDatenbank1Click"},
    {S::MainMenu, 1, "mnu_KVQDatenkonvertieren1", "KVQ Daten konvertieren...", "", true, false, "mnu_KVQDatenkonvertieren1Click"},
    {S::MainMenu, 0, "Diagramme1", "Diagra&mm", "", true, true, "Diagramme1Click"},
    {S::MainMenu, 1, "Jahrwaehlen", "&Jahr wählen", "", true, true, "JahrwaehlenClick"},
    {S::MainMenu, 1, "Vergleich1", "Vergleichsjahr &wählen", "", true, true, "Vergleich1Click"},
    {S::MainMenu, 1, "Vergleichsmodusdekativieren1", "&Vergleichsmodus", "", true, true, "Vergleichsmodusdekativieren1Click"},
    {S::MainMenu, 1, "Absolutverteilung2", "&Absolutverteilung", "", true, true, "Absolutverteilung2Click"},
    {S::MainMenu, 1, "AvTemperarzur1", "&AV-Tempo", "", true, true, "AVT1Click"},
    {S::MainMenu, 1, "AVPuls1", "AV-&Puls", "", true, true, "AVP1Click"},
    {S::MainMenu, 1, "Kilometer2", "&Kilometer", "", true, true, "Kilometer1Click"},
    {S::MainMenu, 1, "Hhenmeter1", "&Höhenmeter", "", true, true, "hm1Click"},
    {S::MainMenu, 1, "Zeit2", "&Zeit", "", true, true, "Zeit1Click"},
    {S::MainMenu, 1, "Gewicht2", "&Gewicht", "", true, true, "Gewicht1Click"},
    {S::MainMenu, 1, "Ruhepuls2", "&Ruhepuls", "", true, true, "Ruhepuls1Click"},
    {S::MainMenu, 1, "Temperatur2", "&Temperatur", "", true, true, "Temperatur1Click"},
    {S::MainMenu, 1, "Wetter2", "&Wetter", "", true, true, "Wetter1Click"},
    {S::MainMenu, 1, "Stimmung2", "&Stimmung", "", true, true, "Stimmung1Click"},
    {S::MainMenu, 1, "AVTempo1", "AV-Tempo", "", true, true, "AVTempo1Click"},
    {S::MainMenu, 1, "OvertrainedMarker2", "Stimmungs-/Ereignis&marker", "", true, true, "OvertrainedMarker2Click"},
    {S::MainMenu, 1, "Alle2", "Alle", "", true, true, "Alle1Click"},
    {S::MainMenu, 1, "DDiagramm1", "3D-&Diagramm", "X", true, true, "D1Click"},
    {S::MainMenu, 1, "Werteeinblenden2", "Werte ein&blenden", "E", true, true, "Werteeinblenden1Click"},
    {S::MainMenu, 1, "Jahresplaneranspringen2", "&Jahresplaner anspringen", "J", true, true, "Jahresplaneranspringen1Click"},
    {S::MainMenu, 1, "Report2", "Rep&ort", "Shift+Ctrl+R", true, true, "Report1Click"},
    {S::MainMenu, 0, "Puls1", "&Analyse", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "mnuHistogramme", "&Histogramme...", "", false, true, "mnuHistogrammeClick"},
    {S::MainMenu, 1, "Pulsbereiche1", "&Intensitätszonen...", "", false, true, "Pulsbereiche1Click"},
    {S::MainMenu, 1, "Zwischenzeiten1", "&Zwischenzeiten...", "", false, true, "Zwischenzeiten1Click"},
    {S::MainMenu, 1, "Standzeiten1", "&Standzeiten...", "", false, true, "Standzeiten1Click"},
    {S::MainMenu, 1, "Wegeverhltnis1", "&Wegeverteilung...", "", false, true, "Wegeverhltnis1Click"},
    {S::MainMenu, 1, "VirtuelleFahrt991", "&Sequenzanalyse", "Ctrl+M", false, true, "VirtuelleFahrt991Click"},
    {S::MainMenu, 1, "berblenden1", "&Überblenden...", "Udiaeresis", false, true, "berblenden1Click"},
    {S::MainMenu, 0, "VirtuelleFahrten1", "&Präsentation", "", true, true, "VirtuelleFahrten1Click"},
    {S::MainMenu, 1, "VirtuelleFahrt20001", "&TV-Übertragung", "Ctrl+H", false, true, "VirtuelleFahrt20001Click"},
    {S::MainMenu, 1, "TVbertragungEndlosmode1", "T&V-Übertragung (Vorführmodus)", "Shift+Ctrl+V", false, true, "TVbertragungEndlosmode1Click"},
    {S::MainMenu, 1, "TVbertragungBatchmodus1", "&Abspieldatei ausführen...", "", true, true, "TVbertragungBatchmodus1Click"},
    {S::MainMenu, 1, "Erneutffnen1", "Er&neut öffnen", "", true, true, ""},
    {S::MainMenu, 1, "TourzuAbspieldateihinzufgen1", "Tour zu Abspieldatei &hinzufügen", "", true, true, ""},
    {S::MainMenu, 2, "TouranersterPositioneinfgen1", "...an erster Position &einfügen", "", true, true, "TouranersterPositioneinfgen1Click"},
    {S::MainMenu, 2, "Touranhngen1", "...an letzter Position &anhängen", "", true, true, "Touranhngen1Click"},
    {S::MainMenu, 1, "Abspieldateieditieren1", "Abspieldatei &editieren...", "", true, true, "Abspieldateieditieren1Click"},
    {S::MainMenu, 0, "Tools1", "&Tools", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "ExternesAuswertungsprogramm1", "&Auswertungsprogramm...", "", true, true, "ExternesAuswertungsprogramm1Click"},
    {S::MainMenu, 1, "Leistungskalkulator1", "Berg&leistungskalkulator...", "", true, true, "Leistungskalkulator1Click"},
    {S::MainMenu, 1, "BMIBerechnung1", "&BMI-Berechnung...", "", true, true, "BMIBerechnung1Click"},
    {S::MainMenu, 1, "Herzzonenkalkulator1", "&Herzzonenkalkulator...", "", true, true, "Herzzonenkalkulator1Click"},
    {S::MainMenu, 1, "Entfernungskalkulator1", "&Entfernungskalkulator...", "", true, true, "Entfernungskalkulator1Click"},
    {S::MainMenu, 1, "Sonnenpositionskalkulator1", "&Sonnenuntergangskalkulator...", "", true, true, "Sonnenpositionskalkulator1Click"},
    {S::MainMenu, 1, "BesucheGPSies1", "Besuche &GPSies...", "", false, true, "BesucheGPSies1Click"},
    {S::MainMenu, 1, "mnuOrvexsoft", "Besuche &Orvexsofts GPSies Trackverzeichnis", "", false, true, "mnuOrvexsoftClick"},
    {S::MainMenu, 1, "mnuGPSiesOwnTracks", "Besuche eigenes GPSies &Trackverzeichnis", "", false, true, "mnuGPSiesOwnTracksClick"},
    {S::MainMenu, 1, "GPXDateiaufGPSieshoclhladen2", "GPX Datei auf GPSies &hochladen", "Ctrl+0", false, false, "GPXDateiaufGPSieshoclhladen1Click"},
    {S::MainMenu, 1, "Course1", "GPS Course Generator...", "", true, true, "Course1Click"},
    {S::MainMenu, 1, "Dravorechner1", "&Dravorechner...", "", false, false, "Dravorechner1Click"},
    {S::MainMenu, 0, "Hilfe1", "&?", "", true, true, "Datei1Click"},
    {S::MainMenu, 1, "Inhalt1", "&Inhalt...", "F1", true, true, "Inhalt1Click"},
    {S::MainMenu, 1, "Suchen1", "Thema &Suchen...", "", true, true, "Suchen1Click"},
    {S::MainMenu, 1, "Hilfebenutzen1", "&Hilfe benutzen...", "", true, true, "Hilfebenutzen1Click"},
    {S::MainMenu, 1, "mnuAssistenten", "&Erste Schritte Assistent...", "", true, true, "mnuAssistentenClick"},
    {S::MainMenu, 1, "Tastaturblegung1", "Tastaturbele&gung", "F6", true, true, "Tastaturblegung1Click"},
    {S::MainMenu, 1, "FAQ1", "&FAQ", "", true, true, "FAQ1Click"},
    {S::MainMenu, 1, "Benutzerhandbuch1", "Be&nutzerhandbuch", "", true, false, "Benutzerhandbuch1Click"},
    {S::MainMenu, 1, "TipdesTages1", "&Tip des Tages...", "", true, true, "TipdesTages1Click"},
    {S::MainMenu, 1, "VisitTrailvexUserforum1", "&Visit Trailvex-Userforum", "", false, false, "VisitTrailvexUserforum1Click"},
    {S::MainMenu, 1, "Bestellformular1", "Trailvex Webseite besuchen...", "", true, true, "Bestellformular1Click"},
    {S::MainMenu, 1, "NachUpdatesuchen1", "Internet-&Updatecheck...", "", true, true, "NachUpdatesuchen1Click"},
    {S::MainMenu, 1, "Systeminfo1", "Syste&minfo...", "", true, false, "Systeminfo1Click"},
    {S::MainMenu, 1, "About", "&About...", "", true, true, "AboutClick"},
    {S::MainMenu, 0, "Master1", "User: Master", "", true, true, "Master1Click"},
    {S::PopupMenu1, 1, "Userverwaltung1", "Userverwaltung...", "", true, true, "Master1Click"},
    {S::PopupMenu1, 1, "GRundeinstellungen1", "Grundeinstellungen...", "", true, true, "Einstellungen2Click"},
    {S::PopupMenu1, 1, "Kurvenskalierung1", "Kurvenskalierung...", "", true, true, "Kurvenskalierung1Click"},
    {S::PopupMenu1, 1, "Unzoom1", "Unzoom", "", true, true, "Unzoom1Click"},
    {S::PopupMenu1, 1, "WegZeitachse1", "Weg-/Zeitachse", "", false, true, "WegZeitachse1Click"},
    {S::PopupMenu1, 1, "Ueberl1", "Überblendmodus aus", "", false, true, "Ueberl1Click"},
    {S::PopupMenu1, 1, "mnuHSmooth1", "Höhenglättungseditor...", "", true, true, "mnuSAltiClick"},
    {S::PopupMenu1, 1, "Seziermode", "Profilsektion", "", false, true, "SeziermodeClick"},
    {S::PopupMenu1, 1, "Prozi", "Prozentwerteliste...", "", false, true, "ProziClick"},
    {S::PopupMenu1, 1, "Pulsbereiche2", "Intensitätszonen...", "", false, true, "Pulsbereiche2Click"},
    {S::PopupMenu1, 1, "Zwischenzeiten2", "Zwischenzeiten...", "", false, true, "Zwischenzeiten2Click"},
    {S::PopupMenu1, 1, "Copy1", "Kopieren", "", true, true, "Kopieren1Click"},
    {S::PopupMenu1, 1, "Einfgen2", "Einfügen", "", true, true, "Einfgen1Click"},
    {S::PopupMenu1, 1, "Importieren1", "Importieren...", "", true, true, "Importieren1Click"},
    {S::PopupMenu1, 1, "Laden1", "Laden...", "", true, true, "Laden1Click"},
    {S::PopupMenu1, 1, "Speichern1", "Speichern", "", false, true, "Speichern1Click"},
    {S::PopupMenu1, 1, "Suchen2", "Suchen...", "", true, true, "Suchen2Click"},
    {S::PopupMenu1, 1, "datenbank1", "Datenbank", "", true, true, ""},
    {S::PopupMenu1, 2, "Tourendaten", "Tourendaten...", "", true, true, "Tourendaten1Click"},
    {S::PopupMenu1, 2, "Karte2", "Karte...", "", false, true, "Karte2Click"},
    {S::PopupMenu1, 2, "Gesamtdaten2", "Gesamtdaten...", "", true, true, "Gesamtdaten1Click"},
    {S::PopupMenu1, 2, "Gesamtdatenwartung", "Touren-Browser...", "", true, true, "GesamtdatenwartungClick"},
    {S::PopupMenu1, 2, "Logview2", "Logview...", "", true, true, "Logview2Click"},
    {S::PopupMenu1, 2, "Jahresbilanz2", "Jahresbilanz...", "", true, true, "Jahresbilanz2Click"},
    {S::RxPopupMenu1, 1, "N51", "5", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N101", "10", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N151", "15", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N201", "20", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N251", "25", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N301", "30", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N401", "40", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N501", "50", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N601", "60", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N701", "70", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N801", "80", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N901", "90", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N1001", "100", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N1501", "150", "", true, true, "N51Click"},
    {S::RxPopupMenu1, 1, "N2001", "200", "", true, true, "N51Click"},
    {S::PopupMenu2, 1, "zweiteHMSkala1", "zweite HM-Skala", "Z", true, true, "zweiteHMSkala1Click"},
    {S::PopupMenu2, 1, "alleKurven1", "Hauptkurven ein-/ausblenden", "A", false, true, "alleKurven1Click"},
    {S::PopupMenu2, 1, "Pulskurve1", "Pulskurve", "P", false, true, "Pulskurve1Click"},
    {S::PopupMenu2, 1, "Geschwindigkeitskurve1", "Geschwindigkeitskurve", "G", false, true, "Geschwindigkeitskurve1Click"},
    {S::PopupMenu2, 1, "Temperaturkurve1", "Temperaturkurve", "T", false, true, "Temperaturkurve1Click"},
    {S::PopupMenu2, 1, "WindChillkurve1", "Windchillkurve", "Shift+Ctrl+W", false, true, "WindChillkurve1Click"},
    {S::PopupMenu2, 1, "Steigprozkurve1", "Steigungskurve", "Shift+Ctrl+S", false, true, "Steigprozkurve1Click"},
    {S::PopupMenu2, 1, "Trittfrequenzkurve1", "Trittfrequenzkurve", "Shift+Ctrl+C", false, true, "Trittfrequenzkurve1Click"},
    {S::PopupMenu2, 1, "Wattkurve1", "Wattkurve", "Shift+Ctrl+Q", false, true, "Wattkurve1Click"},
    {S::PopupMenu2, 1, "SteigungskurvealsDiagramm1", "Steigungskurve als Diagramm", "Shift+Ctrl+D", true, true, "SteigungskurvealsDiagramm1Click"},
    {S::PopupMenu2, 1, "Snapshotmarker1", "Snapshotmarker", "I", true, true, "Snapshotmarker1Click"},
    {S::PopupMenu2, 1, "Zweitkurvenfett1", "Zweitkurven fett", "F", true, true, "Zweitkurvenfett1Click"},
    {S::PopupMenu2, 1, "Zeitachsentyp1", "Zeitachsentyp", "U", true, true, "Zeitachsentyp1Click"},
    {S::PopupMenu2, 1, "Toolbarpositionieren1", "Toolbar verankern", "", true, true, "Toolbarpositionieren1Click"},
    {S::PopupMenu2, 1, "ToolbarSpeed1", "Toolbar (Speed)", "", true, true, "ToolbarSpeed1Click"},
    {S::PopupMenu3, 1, "Jahr1", "Jahr wählen", "", true, true, "JahrwaehlenClick"},
    {S::PopupMenu3, 1, "Vergleichsjahresdatenwhen1", "Vergleichsjahr wählen", "", true, true, "Vergleich1Click"},
    {S::PopupMenu3, 1, "Vergleichsmodus1", "Vergleichsmodus", "", true, true, "Vergleichsmodusdekativieren1Click"},
    {S::PopupMenu3, 1, "Absolutverteilung1", "Absolutverteilung", "", true, true, "Absolutverteilung1Click"},
    {S::PopupMenu3, 1, "AVT1", "AV-Tempo", "", true, true, "AVT1Click"},
    {S::PopupMenu3, 1, "AVP1", "AV-Puls", "", true, true, "AVP1Click"},
    {S::PopupMenu3, 1, "Kilometer1", "Kilometer", "", true, true, "Kilometer1Click"},
    {S::PopupMenu3, 1, "hm1", "Höhenmeter", "", true, true, "hm1Click"},
    {S::PopupMenu3, 1, "Zeit1", "Zeit", "", true, true, "Zeit1Click"},
    {S::PopupMenu3, 1, "Gewicht1", "Gewicht", "", true, false, "Gewicht1Click"},
    {S::PopupMenu3, 1, "Ruhepuls1", "Ruhepuls", "", true, false, "Ruhepuls1Click"},
    {S::PopupMenu3, 1, "Temperatur1", "Temperatur", "", true, false, "Temperatur1Click"},
    {S::PopupMenu3, 1, "Wetter1", "Wetter", "", true, false, "Wetter1Click"},
    {S::PopupMenu3, 1, "Stimmung1", "Stimmung", "", true, false, "Stimmung1Click"},
    {S::PopupMenu3, 1, "AV1", "AV-Tempo", "", true, true, "AV1Click"},
    {S::PopupMenu3, 1, "OvertrainedMarker1", "Stimmungs-/Ereignismarker", "", true, true, "OvertrainedMarker1Click"},
    {S::PopupMenu3, 1, "Alle1", "Alle", "", true, true, "Alle1Click"},
    {S::PopupMenu3, 1, "D1", "3D-Diagramm", "X", true, true, "D1Click"},
    {S::PopupMenu3, 1, "Werteeinblenden1", "Werte einblenden", "E", true, true, "Werteeinblenden1Click"},
    {S::PopupMenu3, 1, "Jahresplaneranspringen1", "Jahresplaner anspringen", "J", true, true, "Jahresplaneranspringen1Click"},
    {S::PopupMenu3, 1, "Report1", "Report", "Shift+Ctrl+R", true, true, "Report1Click"},
    {S::PopupMenu4, 1, "Seite1", "Seite1", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite2", "Seite2", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite3", "Seite3", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite4", "Seite4", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite5", "Seite5", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite6", "Seite6", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite7", "Seite7", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite8", "Seite8", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite9", "Seite9", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite10", "Seite10", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite11", "Seite11", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite12", "Seite12", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite13", "Seite13", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite14", "Seite14", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite15", "Seite15", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite16", "Seite16", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite17", "Seite17", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite18", "Seite18", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite19", "Seite19", "", true, false, "Seite1Click"},
    {S::PopupMenu4, 1, "Seite20", "Seite20", "", true, false, "Seite1Click"},
    {S::PopupMenu5, 1, "NN20", "25", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN19", "20", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN18", "15", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN17", "10", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN16", "5", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN15", "0", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN14", "-5", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN13", "-10", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN12", "-15", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN11", "-20", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN10", "-25", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN9", "-30", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN8", "-35", "", true, true, "NN20Click"},
    {S::PopupMenu5, 1, "NN7", "-40", "", true, true, "NN20Click"},
    {S::PopupMenu6, 1, "Temp01", "Temp 0", "", true, true, "K251Click"},
    {S::PopupMenu6, 1, "Temp11", "Temp 1", "", true, true, "K2101Click"},
    {S::PopupMenu6, 1, "Temp1", "Temp +/-", "", true, true, "K2151Click"},
    {S::PopupMenu6, 1, "Temp31", "Temp 3", "", true, true, "K2201Click"},
    {S::PopupMenu6, 1, "Temp41", "Temp 4", "", true, true, "K2251Click"},
    {S::PopupMenu6, 1, "Temp51", "Temp 5", "", true, true, "K2301Click"},
    {S::PopupMenu6, 1, "Temp61", "Temp 6", "", true, true, "K2351Click"},
};
// clang-format on

// Items that carry a check mark.
const char* const kCheckable[] = {
    "Systemklnge1",
    "Toolbar1",
    "Toolbarpositionieren2",
    "Tableiste1",
    "DritteSymbolleiste1",
    "ZweiteSymbolliste1",
    "Invertieren1",
    "HintergrundAusblenden1",
    "Snapshotmarker2",
    "N3DProfil1",
    "Mittelstrich1",
    "Vergleichsmodusdekativieren1",
    "Absolutverteilung2",
    "AvTemperarzur1",
    "AVPuls1",
    "Kilometer2",
    "Hhenmeter1",
    "Zeit2",
    "Gewicht2",
    "Ruhepuls2",
    "Temperatur2",
    "Wetter2",
    "Stimmung2",
    "AVTempo1",
    "OvertrainedMarker2",
    "Alle2",
    "DDiagramm1",
    "Werteeinblenden2",
    "Seziermode",
    "zweiteHMSkala1",
    "alleKurven1",
    "Pulskurve1",
    "Geschwindigkeitskurve1",
    "Temperaturkurve1",
    "WindChillkurve1",
    "Steigprozkurve1",
    "Trittfrequenzkurve1",
    "Wattkurve1",
    "SteigungskurvealsDiagramm1",
    "Snapshotmarker1",
    "Zweitkurvenfett1",
    "Zeitachsentyp1",
    "Toolbarpositionieren1",
    "ToolbarSpeed1",
    "Vergleichsmodus1",
    "Absolutverteilung1",
    "AVT1",
    "AVP1",
    "Kilometer1",
    "hm1",
    "Zeit1",
    "Gewicht1",
    "Ruhepuls1",
    "Temperatur1",
    "Wetter1",
    "Stimmung1",
    "AV1",
    "OvertrainedMarker1",
    "Alle1",
    "D1",
    "Werteeinblenden1",
};

// Items the window is built with checked.
const char* const kCheckedAtStart[] = {"Mittelstrich1", "Systemklnge1", "Tableiste1", "Snapshotmarker1",
                                       "Snapshotmarker2"};

// Items that open a new group of their menu: a separator stands above them,
// shown and hidden together with the item.
const char* const kSeparatorBefore[] = {
    // Datei
    "HRMImport1", "Interfaceeinlesen1", "KVQDateienzusammenfgen1", "Exportieren1", "TwainSource1", "Seiteneinrichtung1",
    "Plotting1", "History1", "Beenden1",
    // Bearbeiten
    "Prozentwerteliste1", "Zwischenablageffnen1",
    // Einstellungen
    "Profilgre1", "Toolbar1", "Systemklnge1", "alsStandardsichern1",
    // Grafik
    "alsBitmapSpeichern1", "BatchImport1", "HintergrundBMPLaden1", "mnuGPSPreview", "Snapshotbersichtffnen1",
    "VorhergehendenSnapshotanspringen1", "Aktualisieren1",
    // Datenbank
    "VorhergehendenDatensatzanspringen1", "Lesezeichen1", "Datenbankge1", "mnu_KonvertiereCicloTourDatenbank1",
    "mnu_KVQDatenkonvertieren1",
    // Diagramm: its separators are named and follow the chart tab
    // (mainwindow/tourdb/year_chart_commands.cpp)
    // Analyse
    "VirtuelleFahrt991",
    // Praesentation
    "TVbertragungBatchmodus1", "TourzuAbspieldateihinzufgen1",
    // Tools
    "Leistungskalkulator1", "BesucheGPSies1", "Course1", "Dravorechner1",
    // ?
    "mnuAssistenten", "TipdesTages1", "NachUpdatesuchen1", "Systeminfo1", "About"};

// Separators that close the group of the item above them: shown and hidden
// with that item, not with the item below them.
struct SeparatorOwner {
  // The item directly under the line, by the name kSeparatorBefore lists it under. This table
  // creates no line by itself: for an item missing from that list, CommandSeparatorBefore still
  // answers false and the owner has nothing to govern.
  const char* Below;
  // The item whose visibility the line follows in place of the item below it.
  const char* Owner;
};
// Holds exceptions only; an item without an entry owns the line above itself. With the entry here,
// hiding "Leistungskalkulator1" leaves the line standing, while hiding
// "ExternesAuswertungsprogramm1" takes it away.
const SeparatorOwner kSeparatorOwners[] = {
    // Tools: the evaluation program stands alone above the calculators.
    {"Leistungskalkulator1", "ExternesAuswertungsprogramm1"},
};

// Separators known by a name of their own.
struct SeparatorName {
  // The item under the line, again by its name in kSeparatorBefore. The name is matched exactly,
  // so a renamed item would fall back to the generated separator name without any error.
  const char* Below;
  // Returned as it stands, with no "Separator" suffix added.
  const char* Name;
};
// For lines that are addressed by a fixed name. Without the entry the line would be called
// "VorhergehendenSnapshotanspringen1Separator", and a lookup for "N74" would not find it.
const SeparatorName kSeparatorNames[] = {
    // Grafik: the line between "Snapshotmarker" and the two jumps.
    {"VorhergehendenSnapshotanspringen1", "N74"},
};

// Tags the handlers read to tell their items apart.
struct TagEntry {
  // The item's name in the raw rows. An entry that matches no row is simply never looked up, so a
  // typing error shows only as a tag of 0 on the item that was meant.
  const char* Name;
  // The number BuildTable copies into the row. It need only be distinct among items that share a
  // handler, since that is where it tells them apart.
  int Tag;
};
// Three groups, each belonging to one shared handler: 0 to 3 for "mnuGPXDateigenerieren1Click",
// 1001 to 1007 and 1010 for "N650x4001Click", and 100 to 114 for "N51Click". In the second group
// go by the tag and the caption, not by the name: "N650x4001" is captioned "750 x 500" and has the
// tag 1001. An item that is not listed gets 0, the same value that "mnuGPXDateigenerieren1" has by
// its entry.
const TagEntry kTags[] = {
    {"mnuGPXDateigenerieren1", 0},
    {"mnuMapSource", 1},
    {"mnuGTA", 2},
    {"mnuGPSAPP", 3},
    {"N650x4001", 1001},
    {"N650x4002", 1002},
    {"N750x5001", 1003},
    {"N850x6001", 1004},
    {"N950x7001", 1005},
    {"N1050x8001", 1006},
    {"N1150x9001", 1007},
    {"N850x6002", 1010},
    {"N51", 100},
    {"N101", 101},
    {"N151", 102},
    {"N201", 103},
    {"N251", 104},
    {"N301", 105},
    {"N401", 106},
    {"N501", 107},
    {"N601", 108},
    {"N701", 109},
    {"N801", 110},
    {"N901", 111},
    {"N1001", 112},
    {"N1501", 113},
    {"N2001", 114},
};

// Joins the raw rows with the three side lists into the finished table. It first loads the lists
// into hash containers and then makes one pass over the rows, so each row costs a few lookups
// instead of a scan through every list. The output has the order of the input, which
// CommandOpensSubmenu needs. CommandTable calls it once; other code should go through that
// function rather than build a second copy.
std::vector<CommandRow> BuildTable() {
  // Keyed by name, not by surface, so twins need an entry each: "Kilometer2" in the main menu and
  // "Kilometer1" in the popup are both listed. A listed name without a row has no effect.
  QSet<QString> checkable;
  for (const char* name : kCheckable) checkable.insert(QString::fromUtf8(name));
  // Kept apart from the set above, and neither is derived from the other. The items checked at the
  // start are listed in kCheckable as well; one added only to kCheckedAtStart would come out with
  // Checked true and Checkable false.
  QSet<QString> checked;
  for (const char* name : kCheckedAtStart) checked.insert(QString::fromUtf8(name));
  // If a name stood in kTags twice, the later entry would replace the earlier one.
  QHash<QString, int> tags;
  for (const TagEntry& entry : kTags) tags.insert(QString::fromUtf8(entry.Name), entry.Tag);

  std::vector<CommandRow> table;
  // The final size is known, one CommandRow for each raw row, so the vector does not have to move
  // its strings while it grows.
  table.reserve(std::size(kRows));
  for (const RawRow& raw : kRows) {
    CommandRow row;
    // Surface and depth go over unchanged; no parent or child links are stored, because the
    // nesting can be read from depth and order.
    row.Surface = raw.Surface;
    row.Depth = raw.Depth;
    // Has to be set before the check marks and the tag below, which are all looked up by row.Name.
    // UTF-8 matters most for the caption: "Ü" takes two bytes in the literal and would become two
    // characters if it were read as Latin-1.
    row.Name = QString::fromUtf8(raw.Name);
    row.Caption = QString::fromUtf8(raw.Caption);
    // Stays text here. It is turned into a key sequence only when CommandKeySequence is called
    // with it, so a key that cannot be read causes no failure while the table is built.
    row.Key = QString::fromUtf8(raw.Key);
    row.Enabled = raw.Enabled;
    row.Visible = raw.Visible;
    row.Handler = QString::fromUtf8(raw.Handler);
    // Membership in a list is the whole rule: an item missing from kCheckable gets no check mark,
    // whatever its handler does.
    row.Checkable = checkable.contains(row.Name);
    row.Checked = checked.contains(row.Name);
    // The second argument is the value for items without an entry. For the page items it is only
    // provisional, since the number in their name replaces it below: "Seite12" leaves "12" after
    // five characters and gives 50 + 12 - 1 = 61. The surface is tested along with the prefix, so
    // an item on another menu whose name began with "Seite" would keep its ordinary tag.
    row.Tag = tags.value(row.Name, 0);
    // The page items carry their page: Seite1 is 50, Seite20 is 69.
    if (row.Surface == S::PopupMenu4 && row.Name.startsWith(QLatin1String("Seite")))
      row.Tag = 50 + row.Name.mid(5).toInt() - 1;
    // Appended after the tag is final, because the vector stores a copy and later changes to row
    // would not reach it.
    table.push_back(row);
  }
  return table;
}

}  // namespace

// Tells whether a separator stands above the item. It answers from the list alone, without looking
// at the table, the surface or the visibility, so it can be asked for any name; an unknown or
// empty one gives false. Whether the line shows is a separate matter, decided by the item that
// CommandSeparatorOwner names.
bool CommandSeparatorBefore(const QString& name) {
  // Filled by the lambda on the first call and reused afterwards. Initialisation of a local static
  // is thread-safe in C++, and later calls only read the set.
  static const QSet<QString> names = [] {
    QSet<QString> set;
    // Latin-1 is enough, because item names are plain ASCII even where the captions have umlauts:
    // the item captioned "&Höhenmeter" is named "Hhenmeter1".
    for (const char* item : kSeparatorBefore) set.insert(QString::fromLatin1(item));
    return set;
  }();
  return names.contains(name);
}

// Gives the name under which the line above an item can be found. It does not check that there is
// such a line: "Neu1" yields "Neu1Separator" although no separator stands above it, so ask
// CommandSeparatorBefore first.
QString CommandSeparatorName(const QString& name) {
  // A plain scan is enough for so short a list; a fixed name takes precedence over the generated
  // one.
  for (const SeparatorName& entry : kSeparatorNames)
    if (name == QLatin1String(entry.Below)) return QString::fromLatin1(entry.Name);
  // The usual case: "Beenden1" gives "Beenden1Separator". Item names are unique, so the generated
  // names are too, as long as no item is itself named with this ending.
  return name + QStringLiteral("Separator");
}

// Names the item whose showing and hiding the line above the given item must follow.
// "Leistungskalkulator1" gives "ExternesAuswertungsprogramm1", while "Course1" gives "Course1".
// Code that hides an item should therefore not assume that the line above it goes too.
QString CommandSeparatorOwner(const QString& name) {
  // The argument is the item below the line, not the owner: asking with
  // "ExternesAuswertungsprogramm1" finds no entry and returns that same name.
  for (const SeparatorOwner& entry : kSeparatorOwners)
    if (name == QLatin1String(entry.Below)) return QString::fromLatin1(entry.Owner);
  // Without an exception the item owns its line. An unknown name comes back unchanged too, so the
  // result is no proof that the item exists.
  return name;
}

// True for the three button bars; the main menu and the popup menus give false. It depends on the
// surface alone, so "RxSpeedButton25" is a button although it shares its handler with the menu
// item "N3DProfil1". A new surface counts as a menu until it is added here.
bool CommandRow::IsButton() const {
  return Surface == S::ToolPanel || Surface == S::SpeedBar1 || Surface == S::Toolbar;
}

// The one shared table. It is built on the first call and handed out by const reference, so its
// rows neither change nor move afterwards. The pointers from FindCommandRow and the positions
// given to CommandOpensSubmenu rely on that.
const std::vector<CommandRow>& CommandTable() {
  // A local static rather than a global, so the table is complete whenever it is first asked for,
  // even from the initialisation of another static object.
  static const std::vector<CommandRow> table = BuildTable();
  return table;
}

// Finds a row by its exact name, case included, and returns null for an unknown one, so callers
// must test the result. The pointer leads into the shared table: it stays good for the run of the
// program and must not be deleted.
const CommandRow* FindCommandRow(const QString& name) {
  // Maps each name to its position, so a search does not have to walk the table. Building it calls
  // CommandTable, which makes sure the table is finished before the index is.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> map;
    const auto& table = CommandTable();
    // The insert replaces an existing entry, so if two rows had the same name, only the later one
    // could be found.
    for (int i = 0; i < int(table.size()); ++i) map.insert(table[i].Name, i);
    return map;
  }();
  // Uses find rather than value, because value would return 0 for an unknown name, and 0 is a real
  // position: that of "SpeedImport", the first row.
  const auto it = index.constFind(name);
  return it == index.cend() ? nullptr : &CommandTable()[*it];
}

// Turns the text of a key column into a QKeySequence. Modified keys, function keys and single
// letters such as "Ctrl+N", "F5" and "P" go through Qt's own parser, while three keys written out
// as words are handled before it. The result is an empty sequence for an item without a shortcut.
QKeySequence CommandKeySequence(const QString& key) {
  if (key.isEmpty()) return {};
  // These words are Qt's key names without their "Key_" prefix, not the portable text the parser
  // at the end expects, so each is mapped by hand. They belong to "Toolbar1", "Tableiste1" and
  // "berblenden1". Only the bare word is matched: a combination such as "Ctrl+Plus" would go on to
  // the parser.
  if (key == QLatin1String("Plus")) return QKeySequence(Qt::Key_Plus);
  if (key == QLatin1String("NumberSign")) return QKeySequence(Qt::Key_NumberSign);
  if (key == QLatin1String("Udiaeresis")) return QKeySequence(Qt::Key_Udiaeresis);
  // Portable text keeps the English key names whatever the language of the system. With native
  // text, "Ctrl" and "Shift" could be expected in translated form, and the column would be read
  // differently from one machine to the next.
  return QKeySequence::fromString(key, QKeySequence::PortableText);
}

// Tells whether the row at this position has items nested under it, by comparing it with its
// successor only. "mnuGPSUeber" at depth 2 is followed by "mnuMapSource" at 3, which gives true;
// "mnuGPSAPP" at 3 is followed by "Senden1" at 1, which gives false. An empty handler is no sign
// of a submenu here: "History1" has none, yet its successor lies at the same depth, so the answer
// is false.
bool CommandOpensSubmenu(int index) {
  const auto& table = CommandTable();
  // A negative position and one past the end are answered with false rather than read. So is the
  // last row, since it has no successor to compare with. The size is cast to int to keep the
  // comparison signed.
  if (index < 0 || index + 1 >= int(table.size())) return false;
  const CommandRow& row = table[index];
  const CommandRow& next = table[index + 1];
  // The surface test is needed where one menu ends and the next begins. "Master1" closes the main
  // menu at depth 0, and the row after it, "Userverwaltung1", has depth 1 but belongs to
  // PopupMenu1; by depth alone "Master1" would seem to open a submenu.
  return next.Surface == row.Surface && next.Depth > row.Depth;
}

// Shortcuts for the two commands that step through the tour records: Alt+Left for the previous
// one, Alt+Right for the next. Their key column is empty, so CommandKeySequence gives nothing for
// them, and code that wants the whole set of shortcuts has to ask here as well. It takes the
// item's name, not its handler or its key text.
QKeySequence RecordStepShortcut(const QString& rowName) {
  if (rowName == QLatin1String("VorhergehendenDatensatzanspringen1")) return QKeySequence(Qt::ALT | Qt::Key_Left);
  if (rowName == QLatin1String("NchsterDatensatz1")) return QKeySequence(Qt::ALT | Qt::Key_Right);
  // Any other name gets an empty sequence, which means that this function has no shortcut for it;
  // the item may still have one in its key column.
  return {};
}

// Gives the name of a bar or menu as text. It matches the enumerator except for MainMenu, which
// becomes "MainMenu1", so the text cannot be derived from the enumerator in general.
QString SurfaceName(CommandSurface surface) {
  // There is no default branch, so a compiler that checks switches over enumerations can point out
  // a surface added without a name.
  switch (surface) {
    case S::ToolPanel:
      return QStringLiteral("ToolPanel");
    case S::SpeedBar1:
      return QStringLiteral("SpeedBar1");
    case S::Toolbar:
      return QStringLiteral("Toolbar");
    case S::MainMenu:
      // The one case where text and enumerator differ; a lookup for "MainMenu" would not match
      // this name.
      return QStringLiteral("MainMenu1");
    case S::PopupMenu1:
      return QStringLiteral("PopupMenu1");
    case S::RxPopupMenu1:
      return QStringLiteral("RxPopupMenu1");
    case S::PopupMenu2:
      return QStringLiteral("PopupMenu2");
    case S::PopupMenu3:
      return QStringLiteral("PopupMenu3");
    case S::PopupMenu4:
      return QStringLiteral("PopupMenu4");
    case S::PopupMenu5:
      return QStringLiteral("PopupMenu5");
    case S::PopupMenu6:
      return QStringLiteral("PopupMenu6");
  }
  // Reached only with a value that no case covers, such as an integer cast to the enumeration. The
  // name is then a null string, which isEmpty reports as empty.
  return {};
}

// Tells whether at least one row names this handler. BindOpenerCommands uses it to leave out
// aliases no item triggers: "MapClick" is carried by the "Map" button and gets registered, while
// "ImportExport1Click" stands in no row and is skipped. Hidden and disabled rows count as well,
// since they may be shown or enabled later.
bool CommandTableCarriesHandler(const QString& handlerName) {
  const std::vector<CommandRow>& table = CommandTable();
  // Walks the rows and stops at the first match; there is no index by handler as there is by name.
  // The comparison is exact and respects case. An empty name gives true, because rows such as
  // "Helper" have an empty handler, so callers should pass a real one.
  return std::any_of(table.begin(), table.end(),
                     [&handlerName](const CommandRow& row) { return row.Handler == handlerName; });
}
