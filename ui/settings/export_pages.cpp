/*
 * Builds two settings pages, one for the HTML and course export and one for Google Earth files,
 * and moves their values between controls and the global Options. getValues fills the controls and
 * setvalues writes them back, but the colour buttons store a new colour in Options as soon as it
 * changes. Spin boxes clamp what they show, so both pages remember the displayed number after
 * loading and store it only if it was edited. The picture sizes of the Google Earth page live in
 * the dialog between loading and storing, where the size windows change them.
 */
#include "ui/settings/export_pages.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "ui/settings/colour_button.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/page_controls.h"
#include "ui/settings/program_file_chooser.h"
#include "ui/settings/size_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr quint8 kMarkerFlagBits = 0x1F;  // the five boxes of the page

// textChanged is also emitted for setText, so paths loaded by getValues or picked in a chooser
// update the hint just like typed ones.
QLineEdit* PathField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  // The hint always shows the whole path.
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) { field->setToolTip(text); });
  return field;
}

QPushButton* ChooserButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(QStringLiteral(">>"), parent);
  button->setObjectName(QLatin1String(name));
  // Push buttons in a dialog are auto-default by nature, so Enter could otherwise open a chooser.
  button->setAutoDefault(false);
  button->setMaximumWidth(32);
  return button;
}

// The range matters beyond typing: setValue clamps to it, so a stored value outside shows as the
// nearest limit. StoreIfEdited keeps such a value from being overwritten.
QSpinBox* SpinEdit(QWidget* parent, const char* name, int low, int high, int step) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setRange(low, high);
  spin->setSingleStep(step);
  return spin;
}

TColourButton* ColourButton(QWidget* parent, const char* name, const QString& caption, int entry) {
  auto* button = new TColourButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // Writes the colour directly to Options, which is why neither setvalues handles colours. The
  // entry is captured by value, as the lambda outlives this call.
  button->OnChange = [entry](qint32 colour) { Options.HtmlColors[entry] = colour; };
  return button;
}

// Resets the cursor however the chooser ends.
struct HourglassCursor {
  HourglassCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~HourglassCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

// A spin box value that still shows the loaded one keeps the setting (the
// box clamps what it shows).
template <class T>
void StoreIfEdited(const QSpinBox* spin, int loaded, T& setting) {
  // With a range of 1 to 1000 a stored 2000 is shown, and remembered as loaded, as 1000. Left
  // alone, the setting stays 2000; changed to 500, it becomes 500.
  if (spin->value() != loaded) setting = static_cast<T>(spin->value());
}

}  // namespace

// A width of 320 and a height of 240 end the text with "(320x240)".
QString PictureSizeLabel(int width, int height) {
  return QString::fromUtf8("-> Größe: (%1x%2)").arg(width).arg(height);
}

// ---- Datenübergabe -------------------------------------------------------------------------

DataExportPage::DataExportPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* html = new QGroupBox(QStringLiteral("H&TML-Export"), this);
  html->setObjectName(QStringLiteral("GroupBox9"));
  auto* grid = new QGridLayout(html);
  DirectoryEdit1 = PathField(html, "DirectoryEdit1");
  // Makes a click into the field open the folder chooser, by way of eventFilter.
  DirectoryEdit1->installEventFilter(this);
  Button9 = ChooserButton(html, "Button9");
  FilenameEdit3 = PathField(html, "FilenameEdit3");
  Button10 = ChooserButton(html, "Button10");
  FilenameEdit4 = PathField(html, "FilenameEdit4");
  Button11 = ChooserButton(html, "Button11");
  grid->addWidget(new QLabel(QStringLiteral("Exportverzeichnis"), html), 0, 0);
  grid->addWidget(DirectoryEdit1, 0, 1, 1, 2);
  grid->addWidget(Button9, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Header"), html), 1, 0);
  grid->addWidget(FilenameEdit3, 1, 1, 1, 2);
  grid->addWidget(Button10, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Footer"), html), 2, 0);
  grid->addWidget(FilenameEdit4, 2, 1, 1, 2);
  grid->addWidget(Button11, 2, 3);
  // The last argument is the index into Options.HtmlColors. This page uses 0 to 3, the Google
  // Earth page 4 and 5, and getValues must read the same indices.
  ColorButton1 = ColourButton(html, "ColorButton1", QStringLiteral("Hintergrundfarbe"), 0);
  ColorButton2 = ColourButton(html, "ColorButton2", QStringLiteral("Tabellenkopf"), 1);
  ColorButton3 = ColourButton(html, "ColorButton3", QStringLiteral("Tabellenkopf Text"), 2);
  ColorButton4 = ColourButton(html, "ColorButton4", QStringLiteral("Schattierung"), 3);
  grid->addWidget(ColorButton1, 3, 0, 1, 2);
  grid->addWidget(ColorButton2, 3, 2, 1, 2);
  grid->addWidget(ColorButton3, 4, 0, 1, 2);
  grid->addWidget(ColorButton4, 4, 2, 1, 2);
  RxSpinEdit8 = SpinEdit(html, "RxSpinEdit8", 100, 550, 50);
  RxSpinEdit8->setToolTip(QString::fromUtf8("Maximalgröße der Thumbnails"));
  grid->addWidget(new QLabel(QStringLiteral("Thumbnail Schwellenwert"), html), 5, 0);
  grid->addWidget(RxSpinEdit8, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Pixel"), html), 5, 2);
  HTMLThumb1 = NewCheckBox(html, "HTMLThumb1", QStringLiteral("Thumbnaillink erstellen"));
  ZwischenTab = NewCheckBox(html, "ZwischenTab", QString::fromUtf8("Zwischenzeiten einfügen"));
  TbBox1 = NewCheckBox(html, "TbBox1", QString::fromUtf8("Tabelle anfügen"));
  TbBox1->setToolTip(QString::fromUtf8("Bewertungstabelle einfügen"));
  BrowserBox1 = NewCheckBox(html, "BrowserBox1", QStringLiteral("Browser starten"));
  BrowserBox1->setToolTip(QStringLiteral("Nach Export Browser aufrufen"));
  ProfilalsBitmap = NewCheckBox(html, "ProfilalsBitmap", QStringLiteral("Profilgrafik als PNG speichern"));
  grid->addWidget(HTMLThumb1, 6, 0, 1, 2);
  grid->addWidget(ZwischenTab, 6, 2, 1, 2);
  grid->addWidget(TbBox1, 7, 0, 1, 2);
  grid->addWidget(BrowserBox1, 7, 2, 1, 2);
  grid->addWidget(ProfilalsBitmap, 8, 0, 1, 4);
  chkGApi = NewCheckBox(html, "chkGApi", QStringLiteral("Google Maps Webanbindung via Google Maps API "));
  EdGApiKey = new QLineEdit(html);
  EdGApiKey->setObjectName(QStringLiteral("EdGApiKey"));
  Label92 = new QLabel(QStringLiteral("Google Maps API Key"), html);
  Label92->setObjectName(QStringLiteral("Label92"));
  grid->addWidget(chkGApi, 9, 0, 1, 4);
  grid->addWidget(Label92, 10, 0);
  grid->addWidget(EdGApiKey, 10, 1, 1, 3);
  layout->addWidget(html);

  auto* course = new QGroupBox(QStringLiteral("&Computrainer PC 1 2D Export"), this);
  course->setObjectName(QStringLiteral("GroupBox8"));
  auto* courseGrid = new QGridLayout(course);
  RxSpinEdit7 = SpinEdit(course, "RxSpinEdit7", 1, 1000, 1);
  RxSpinEdit7->setToolTip(QStringLiteral("Extraktions-Intervall angeben"));
  courseGrid->addWidget(new QLabel(QStringLiteral("Intervall"), course), 0, 0);
  courseGrid->addWidget(RxSpinEdit7, 0, 1);
  courseGrid->addWidget(new QLabel(QStringLiteral("m"), course), 0, 2);
  layout->addWidget(course);
  layout->addStretch(1);

  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  // toggled also fires when getValues ticks the box. The check of Dialog.Activated limits the
  // question for the key to ticks made while that flag is set.
  connect(chkGApi, &QCheckBox::toggled, this, [this](bool ticked) {
    if (ticked && Dialog.Activated) chkGApiTicked();
  });
}

void DataExportPage::getValues() {
  DirectoryEdit1->setText(Options.HtmlFolder);
  FilenameEdit3->setText(Options.HtmlHeader);
  FilenameEdit4->setText(Options.HtmlFooter);
  ColorButton1->SetColour(Options.HtmlColors[0]);
  ColorButton2->SetColour(Options.HtmlColors[1]);
  ColorButton3->SetColour(Options.HtmlColors[2]);
  ColorButton4->SetColour(Options.HtmlColors[3]);
  RxSpinEdit8->setValue(Options.HtmlThumbMax);
  // Read back from the box instead of taken from Options, because setValue may have clamped it: a
  // stored 600 is shown as 550, and 550 is what counts as unedited.
  loadedThumbLimit_ = RxSpinEdit8->value();
  HTMLThumb1->setChecked(Options.HtmlThumbnails);
  ZwischenTab->setChecked(Options.HtmlSplitTimes);
  TbBox1->setChecked(Options.HtmlTable);
  BrowserBox1->setChecked(Options.HtmlStartBrowser);
  // Only 1 shows as ticked, and setvalues writes nothing but 0 or 1.
  ProfilalsBitmap->setChecked(Options.HtmlProfilePng == 1);
  chkGApi->setChecked(Options.MapApiEnabled);
  EdGApiKey->setText(Options.MapApiKey);
  RxSpinEdit7->setValue(Options.ExtractInterval);
  loadedInterval_ = RxSpinEdit7->value();
}

void DataExportPage::setvalues() {
  Options.HtmlFolder = DirectoryEdit1->text();
  Options.HtmlHeader = FilenameEdit3->text();
  Options.HtmlFooter = FilenameEdit4->text();
  StoreIfEdited(RxSpinEdit8, loadedThumbLimit_, Options.HtmlThumbMax);
  Options.HtmlThumbnails = HTMLThumb1->isChecked();
  Options.HtmlSplitTimes = ZwischenTab->isChecked();
  Options.HtmlTable = TbBox1->isChecked();
  Options.HtmlStartBrowser = BrowserBox1->isChecked();
  Options.HtmlProfilePng = ProfilalsBitmap->isChecked() ? 1 : 0;
  Options.MapApiEnabled = chkGApi->isChecked();
  Options.MapApiKey = EdGApiKey->text();
  StoreIfEdited(RxSpinEdit7, loadedInterval_, Options.ExtractInterval);
  // The stored numbers become the new base for the next comparison. Without this, loading 300,
  // storing 400 and then going back to 300 would look unedited and leave 400 in Options. It has to
  // follow both StoreIfEdited calls, which still need the old base.
  loadedThumbLimit_ = RxSpinEdit8->value();
  loadedInterval_ = RxSpinEdit7->value();
}

void DataExportPage::Button9Click() {
  // Declared before the chooser and therefore destroyed after it, so the cursor is reset last, on
  // the early return as well.
  HourglassCursor hourglass;
  TGetDirectory chooser;
  chooser.SetDirectory(DirectoryEdit1->text());
  // A cancelled chooser leaves both the field and the dialog's SettingsSaved flag as they were.
  if (!chooser.Execute(&Dialog)) return;
  DirectoryEdit1->setText(chooser.Directory());
  Dialog.SettingsSaved = false;
}

void DataExportPage::Button10Click() {
  const QString file =
      ChooseProgramFile(QString::fromUtf8("HTML-Datei wählen"), FilenameEdit3->text(), ProgramFileKind::HtmlFile);
  // An empty result means that no file was chosen; the old path stays.
  if (!file.isEmpty()) FilenameEdit3->setText(file);
}

void DataExportPage::Button11Click() {
  const QString file =
      ChooseProgramFile(QString::fromUtf8("HTML-Datei wählen"), FilenameEdit4->text(), ProgramFileKind::HtmlFile);
  if (!file.isEmpty()) FilenameEdit4->setText(file);
}

// Offers the current key for editing. On cancel the field keeps its text, and the box stays ticked
// either way.
void DataExportPage::chkGApiTicked() {
  QString key = EdGApiKey->text();
  if (Dialogs().inputText(QStringLiteral("Google Maps API Key Zuweisung"), QStringLiteral("API Key eingeben"), key))
    EdGApiKey->setText(key);
}

bool DataExportPage::eventFilter(QObject* watched, QEvent* event) {
  // Reacts to the release of the button, not the press. The event is still passed on, so the field
  // handles the click as usual once the chooser has closed.
  if (watched == DirectoryEdit1 && event->type() == QEvent::MouseButtonRelease) Button9Click();
  return SettingsPage::eventFilter(watched, event);
}

// ---- Google Earth --------------------------------------------------------------------------

GoogleEarthPage::GoogleEarthPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* earth = new QGroupBox(QStringLiteral("spezielle Google &Earth"), this);
  earth->setObjectName(QStringLiteral("GroupBox36"));
  auto* grid = new QGridLayout(earth);
  chkGEarth = NewCheckBox(earth, "chkGEarth", QStringLiteral("KMZ-Datei generieren"));
  grid->addWidget(chkGEarth, 0, 0, 1, 3);
  cmbGEAS = new QComboBox(earth);
  cmbGEAS->setObjectName(QStringLiteral("cmbGEAS"));
  // The position is the stored Options.KmzOpenMode: 0 for never, 1 for asking, 2 for opening each
  // time.
  cmbGEAS->addItems({QStringLiteral("nie"), QString::fromUtf8("bestätigen"), QStringLiteral("immer")});
  grid->addWidget(new QLabel(QStringLiteral("Google Earth Aufruf"), earth), 1, 0);
  grid->addWidget(cmbGEAS, 1, 1, 1, 2);
  chkGEAlt = NewCheckBox(earth, "chkGEAlt", QString::fromUtf8("Höhendaten hervorheben"));
  grid->addWidget(chkGEAlt, 2, 0, 1, 3);
  edGEStr = SpinEdit(earth, "edGEStr", 1, 6, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("Strichstärke"), earth), 3, 0);
  grid->addWidget(edGEStr, 3, 1);
  dfsColorButton1 = ColourButton(earth, "dfsColorButton1", QStringLiteral("Pfadfarbe"), 4);
  dfsColorButton2 = ColourButton(earth, "dfsColorButton2", QStringLiteral("Polygonfarbe"), 5);
  grid->addWidget(dfsColorButton1, 4, 0);
  grid->addWidget(dfsColorButton2, 4, 1, 1, 2);
  chkGEKom = NewCheckBox(earth, "chkGEKom", QStringLiteral("Kommentare einbetten"));
  chkGEKom->setToolTip(QStringLiteral("Bindet Kommentare in die KML-Dateien ein"));
  chkGESnap = NewCheckBox(earth, "chkGESnap", QStringLiteral("Snapshots einbetten"));
  chkGESPath = NewCheckBox(earth, "chkGESPath", QStringLiteral("qualifizierten Dateinamen verwenden (inkl. Pfad)"));
  chkSymbol = NewCheckBox(earth, "chkSymbol", QStringLiteral("Symbole einbetten"));
  chkSymbol->setToolTip(QStringLiteral("Bindet Symbole in die KMZ-Archive ein"));
  chkGEPSize = NewCheckBox(earth, "chkGEPSize", QStringLiteral("Snapshot Bilddateien physikalisch verkleinern"));
  int row = 5;
  // The five boxes fill rows 5 to 9 in the order given here, which leaves row at 10 for the first
  // size button and 11 for the second. A box added to this list moves the buttons down by itself.
  for (QCheckBox* box : {chkGEKom, chkGESnap, chkGESPath, chkSymbol, chkGEPSize}) grid->addWidget(box, row++, 0, 1, 3);
  FlatButton5 = new QToolButton(earth);
  FlatButton5->setObjectName(QStringLiteral("FlatButton5"));
  FlatButton5->setText(QString::fromUtf8("&Snapshotanzeigegröße definieren..."));
  lblSSize = new QLabel(earth);
  lblSSize->setObjectName(QStringLiteral("lblSSize"));
  FlatButton7 = new QToolButton(earth);
  FlatButton7->setObjectName(QStringLiteral("FlatButton7"));
  FlatButton7->setText(QString::fromUtf8("&Größe (Bilddateien) definieren..."));
  lblSSize2 = new QLabel(earth);
  lblSSize2->setObjectName(QStringLiteral("lblSSize2"));
  grid->addWidget(FlatButton5, row, 0, 1, 2);
  grid->addWidget(lblSSize, row++, 2);
  grid->addWidget(FlatButton7, row, 0, 1, 2);
  grid->addWidget(lblSSize2, row, 2);
  layout->addWidget(earth);
  layout->addStretch(1);

  // toggled rather than clicked, so that a change made by setChecked also updates the dependent
  // controls.
  connect(chkGEarth, &QCheckBox::toggled, this, [this] { chkGEarthClick(); });
  connect(chkGEPSize, &QCheckBox::toggled, this, [this] { chkGEPSizeClick(); });
  connect(FlatButton5, &QToolButton::clicked, this, [this] { FlatButton5Click(); });
  connect(FlatButton7, &QToolButton::clicked, this, [this] { FlatButton7Click(); });
}

void GoogleEarthPage::getValues() {
  chkGEarth->setChecked(Options.WriteKmz);
  // A stored mode above 2 selects nothing, and setvalues then leaves it untouched.
  cmbGEAS->setCurrentIndex(Options.KmzOpenMode <= 2 ? Options.KmzOpenMode : -1);
  chkGEAlt->setChecked(Options.KmzHighlightAltitude);
  edGEStr->setValue(Options.KmzLineWidth);
  loadedLineWidth_ = edGEStr->value();
  dfsColorButton1->SetColour(Options.HtmlColors[4]);
  dfsColorButton2->SetColour(Options.HtmlColors[5]);
  // One bit per box. A value of 0x15, for example, ticks comments (0x01), file names with path
  // (0x04) and shrinking of the pictures (0x10).
  const quint8 flags = Options.MapMarkerFlags;
  chkGEKom->setChecked(flags & 0x01);
  chkGESnap->setChecked(flags & 0x02);
  chkGESPath->setChecked(flags & 0x04);
  chkSymbol->setChecked(flags & 0x08);
  chkGEPSize->setChecked(flags & 0x10);
  // The sizes are copied into the dialog, where the size windows edit them; Options gets them back
  // in setvalues. The labels read these copies, so the copying has to come before
  // ShowPictureSizeLabels.
  Dialog.BalloonPictureWidth = Options.KmzPictureWidth;
  Dialog.BalloonPictureHeight = Options.KmzPictureHeight;
  Dialog.KmzPictureWidth = Options.KmzPictureWidth2;
  Dialog.KmzPictureHeight = Options.KmzPictureHeight2;
  ShowPictureSizeLabels();
  // Called directly because setChecked emits toggled only on a change: if a box already had the
  // loaded state, the dependent controls would otherwise not be brought in line with it.
  chkGEarthClick();
  chkGEPSizeClick();
}

void GoogleEarthPage::setvalues() {
  Options.WriteKmz = chkGEarth->isChecked();
  if (cmbGEAS->currentIndex() >= 0) Options.KmzOpenMode = quint8(cmbGEAS->currentIndex());
  Options.KmzHighlightAltitude = chkGEAlt->isChecked();
  StoreIfEdited(edGEStr, loadedLineWidth_, Options.KmzLineWidth);
  // Takes the stored width as the new base, so a later setvalues recognises a return to the first
  // value as an edit.
  loadedLineWidth_ = edGEStr->value();
  quint8 bits = 0;
  if (chkGEKom->isChecked()) bits |= 0x01;
  if (chkGESnap->isChecked()) bits |= 0x02;
  if (chkGESPath->isChecked()) bits |= 0x04;
  if (chkSymbol->isChecked()) bits |= 0x08;
  if (chkGEPSize->isChecked()) bits |= 0x10;
  // Replaces the five low bits and keeps the three above them, which have no box here. Stored
  // flags of 0xE3 with bits of 0x05 give 0xE0 | 0x05 = 0xE5.
  Options.MapMarkerFlags = quint8((Options.MapMarkerFlags & ~kMarkerFlagBits) | bits);
  Options.KmzPictureWidth = Dialog.BalloonPictureWidth;
  Options.KmzPictureHeight = Dialog.BalloonPictureHeight;
  Options.KmzPictureWidth2 = Dialog.KmzPictureWidth;
  Options.KmzPictureHeight2 = Dialog.KmzPictureHeight;
}

void GoogleEarthPage::chkGEarthClick() { cmbGEAS->setEnabled(chkGEarth->isChecked()); }

// Affects just the size of the picture files. The display size, with its own button and label, can
// be set whether or not the files are shrunk.
void GoogleEarthPage::chkGEPSizeClick() {
  FlatButton7->setEnabled(chkGEPSize->isChecked());
  lblSSize2->setEnabled(chkGEPSize->isChecked());
}

void GoogleEarthPage::FlatButton5Click() {
  TFormSize size(&Dialog);
  // The window itself is the input: it opens at the current size, the user resizes it, and its
  // width and height on OK are the new values. Any other result leaves the old size.
  size.resize(Dialog.BalloonPictureWidth, Dialog.BalloonPictureHeight);
  if (size.ShowModal() != TFormSize::ResultOk) return;
  Dialog.BalloonPictureWidth = quint16(size.width());
  Dialog.BalloonPictureHeight = quint16(size.height());
  ShowPictureSizeLabels();
}

// Works like FlatButton5Click, but on the second pair of numbers, the size of the picture files
// themselves. Options stays unchanged until setvalues.
void GoogleEarthPage::FlatButton7Click() {
  TFormSize size(&Dialog);
  size.resize(Dialog.KmzPictureWidth, Dialog.KmzPictureHeight);
  if (size.ShowModal() != TFormSize::ResultOk) return;
  Dialog.KmzPictureWidth = quint16(size.width());
  Dialog.KmzPictureHeight = quint16(size.height());
  ShowPictureSizeLabels();
}

// Refreshes both labels from the dialog's copies, not from Options, so sizes that are not stored
// yet show at once. Code that changes one of the four numbers has to call this afterwards.
void GoogleEarthPage::ShowPictureSizeLabels() {
  lblSSize->setText(PictureSizeLabel(Dialog.BalloonPictureWidth, Dialog.BalloonPictureHeight));
  lblSSize2->setText(PictureSizeLabel(Dialog.KmzPictureWidth, Dialog.KmzPictureHeight));
}
