/*
 * Builds the colour lists and runs the page that stores colours, fill pattern and chart fonts. A
 * colour is stored as its position in a list: 0 to 14 are the plain colours shared by each kind of
 * list, and gradients follow from 15. getValues selects the stored positions and loads the fonts
 * into working copies, and setvalues writes both back, so getValues has to run first. The
 * profile's fill lists also write to Options at the moment of the user's choice.
 */
#include "ui/settings/colours_page.h"

#include "model/main_window_services.h"
#include "render/palette.h"
#include "render/render_context.h"
#include "ui/settings/font_colour_dialog.h"
#include "ui/settings/form_pages_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The order gives the stored numbers, so moving or removing a name would change the meaning of
// saved settings. Gray appears twice, at 5 and 13; the second one keeps white at 14.
const char* const kPlain[] = {"clBlack", "clMaroon", "clGreen", "clNavy",    "clPurple", "clGray", "clSilver", "clRed",
                              "clLime",  "clYellow", "clBlue",  "clFuchsia", "clAqua",   "clGray", "clWhite"};
// These take the numbers 15 to 25 in a background list. The same numbers mean other gradients in a
// fill list, so a stored number can be read only together with the kind of its list.
const char* const kBackgroundGradients[] = {"BlueWhite", "GrayWhite", "PurpleWhite", "SunWhite",
                                            "RedWhite",  "NavyWhite", "GreenWhite",  "Metallic",
                                            "Metalic2",  "WhiteGray", "WhiteSun"};
// These take the numbers 15 to 26, and kPlainOfFillGradient has to keep one entry for each of them
// in the same order.
const char* const kFillGradients[] = {"BlueWhite",   "GrayWhite", "PurpleWhite", "YellowWhite",
                                      "RedWhite",    "NavyWhite", "MarsRocks",   "GlacierWhite",
                                      "GlacierBlue", "SandDark",  "SandLight",   "GreenMaroon"};
// The plain colour of each fill gradient, in the order above (blue 10, gray 5,
// purple 4, yellow 9, red 7, navy 3, maroon 1, silver 6).
const int kPlainOfFillGradient[] = {10, 5, 4, 9, 7, 3, 1, 6, 10, 5, 1, 1};
// The position is the stored pattern number, 0 to 7.
const char* const kFillStyles[] = {"Voll",       "Keine",       "Horizontal", "Vertikal",
                                   "Diagonal /", "Diagonal \\", "Kreuz",      "Diagonalkreuz"};

// Colours for the swatches only (the drawing takes its own from the renderer).
QColor SwatchColour(int plainIndex) {
  static const QColor colours[] = {Qt::black,
                                   QColor(128, 0, 0),
                                   QColor(0, 128, 0),
                                   QColor(0, 0, 128),
                                   QColor(128, 0, 128),
                                   QColor(128, 128, 128),
                                   QColor(192, 192, 192),
                                   Qt::red,
                                   Qt::green,
                                   Qt::yellow,
                                   Qt::blue,
                                   Qt::magenta,
                                   Qt::cyan,
                                   QColor(128, 128, 128),
                                   Qt::white};
  // The 15 is the number of plain colours, in the order of kPlain; other indexes give white.
  return plainIndex >= 0 && plainIndex < 15 ? colours[plainIndex] : QColor(Qt::white);
}

QIcon Swatch(const QColor& from, const QColor& to) {
  QPixmap pixmap(24, 12);
  QPainter painter(&pixmap);
  // The gradient runs over the full 24 pixels of the picture's width. A plain colour is passed as
  // both ends and so gives an even area.
  QLinearGradient gradient(0, 0, 24, 0);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(pixmap.rect(), gradient);
  painter.setPen(Qt::black);
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

}  // namespace

QStringList ColourListEntries(ColourListKind kind) {
  QStringList entries;
  for (const char* name : kPlain) entries << QLatin1String(name);
  if (kind == ColourListKind::Background)
    for (const char* name : kBackgroundGradients) entries << QLatin1String(name);
  if (kind == ColourListKind::Fill)
    for (const char* name : kFillGradients) entries << QLatin1String(name);
  return entries;
}

// Plain entries stand for themselves and gradients are looked up: entry 19 is the fifth gradient,
// RedWhite, and gives 7, clRed. Anything outside 0 to 26 gives -1.
int PlainColourOfFillEntry(int index) {
  if (index >= 0 && index < 15) return index;
  if (index >= 15 && index < 27) return kPlainOfFillGradient[index - 15];
  return -1;
}

QComboBox* MakeColourList(QWidget* parent, const QString& name, ColourListKind kind) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  const QStringList entries = ColourListEntries(kind);
  for (int i = 0; i < entries.size(); ++i) {
    QColor to = SwatchColour(i);
    QColor from = to;
    // Gradients are pictured as running from white to one colour. A fill gradient takes its plain
    // colour, so entry 21, MarsRocks, runs to maroon; background gradients all share entry 6,
    // silver.
    if (i >= 15) {
      from = Qt::white;
      to = SwatchColour(kind == ColourListKind::Fill ? PlainColourOfFillEntry(i) : 6);
    }
    list->addItem(Swatch(from, to), entries.at(i));
  }
  return list;
}

// A number the list does not have selects nothing instead of a wrong colour, and setvalues then
// leaves the stored number alone.
void SelectColour(QComboBox* list, int index) {
  if (list) list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

ColoursPage::ColoursPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* colours = new QGroupBox(QStringLiteral("Farben"), this);
  auto* grid = new QGridLayout(colours);
  int row = 0;
  int column = 0;
  // Puts two pairs of label and field into each row, in columns 0 and 1 and then 2 and 3, so the
  // order of the calls is the order on the page: FAchse and FHMax share the first row, FHL starts
  // the second.
  auto place = [&](const QString& label, QWidget* field) {
    grid->addWidget(new QLabel(label, colours), row, column);
    grid->addWidget(field, row, column + 1);
    if (column == 0) {
      column = 2;
    } else {
      column = 0;
      ++row;
    }
  };
  auto plain = [&](const char* name, const QString& label) {
    QComboBox* list = MakeColourList(colours, QLatin1String(name), ColourListKind::Plain);
    place(label, list);
    return list;
  };
  FAchse = plain("FAchse", QStringLiteral("Achsen"));
  FHMax = plain("FHMax", QString::fromUtf8("HöheMax"));
  FHL = plain("FHL", QString::fromUtf8("Höhenlinien"));
  FBG = MakeColourList(colours, QStringLiteral("FBG"), ColourListKind::Background);
  place(QStringLiteral("Hintergrund"), FBG);
  FTB = plain("FTB", QString::fromUtf8("Leg.-Füllfarbe"));
  FTBS = plain("FTBS", QStringLiteral("Legende Font"));
  FProfF = MakeColourList(colours, QStringLiteral("FProfF"), ColourListKind::Fill);
  place(QString::fromUtf8("Profil-Füllfarbe"), FProfF);
  FProfMuster = new QComboBox(colours);
  FProfMuster->setObjectName(QStringLiteral("FProfMuster"));
  for (const char* style : kFillStyles) FProfMuster->addItem(QString::fromLatin1(style));
  place(QString::fromUtf8("Füllmuster"), FProfMuster);
  FPuls = plain("FPuls", QStringLiteral("Zweitkurve"));
  FProfK = plain("FProfK", QStringLiteral("Standard"));
  FBelagB = plain("FBelagB", QStringLiteral("Belag B"));
  FBelagC = plain("FBelagC", QStringLiteral("Belag C"));
  FBelagD = plain("FBelagD", QStringLiteral("Belag D"));
  FDritt = plain("FDritt", QStringLiteral("Geschw.-Kurve"));
  FZweit = plain("FZweit", QStringLiteral("Temp.-Kurve"));
  Fuellung3D = MakeColourList(colours, QStringLiteral("Fuellung3D"), ColourListKind::Fill);
  place(QString::fromUtf8("3D-Profil-Füllf."), Fuellung3D);
  layout->addWidget(colours);

  auto* fonts = new QGroupBox(QStringLiteral("Schriften"), this);
  auto* fontGrid = new QGridLayout(fonts);
  auto fontEdit = [&](const char* name, const QString& label, const QString& text, int at) {
    auto* edit = new QLineEdit(text, fonts);
    edit->setObjectName(QLatin1String(name));
    // These fields are samples to click on, not to type in: they show their font, and a mouse
    // press caught by the page's event filter opens the font dialog.
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
    edit->installEventFilter(this);
    fontGrid->addWidget(new QLabel(label, fonts), at, 0);
    fontGrid->addWidget(edit, at, 1);
    return edit;
  };
  AchsenFont = fontEdit("AchsenFont", QStringLiteral("Achsen"), QStringLiteral("Achsenbeschr."), 0);
  KommentFont = fontEdit("KommentFont", QStringLiteral("Kommentare"), QStringLiteral("Kommentar"), 1);
  TInfoFont = fontEdit("TInfoFont", QStringLiteral("Toureninfos"), QStringLiteral("Toureninfos"), 2);
  CHSmooth = new QCheckBox(QStringLiteral("Font-Smoothing"), fonts);
  CHSmooth->setObjectName(QStringLiteral("CHSmooth"));
  fontGrid->addWidget(CHSmooth, 3, 0, 1, 2);
  BitCheckBox2 = new QCheckBox(QString::fromUtf8("abgestufte Verlaufsfüllung"), fonts);
  BitCheckBox2->setObjectName(QStringLiteral("BitCheckBox2"));
  fontGrid->addWidget(BitCheckBox2, 4, 0, 1, 2);
  layout->addWidget(fonts);
  layout->addStretch(1);

  // activated is emitted for the user's choice only, not for setCurrentIndex, so filling the lists
  // in getValues does not run the two handlers.
  connect(FProfF, qOverload<int>(&QComboBox::activated), this, [this] { FProfFChange(); });
  connect(FProfMuster, qOverload<int>(&QComboBox::activated), this, [this] { FProfMusterChange(); });
}

// The mouse press is not consumed: once the font dialog has closed it goes on to the base class
// like other events.
bool ColoursPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (QLineEdit* edit : {AchsenFont, KommentFont, TInfoFont})
      if (watched == edit) FontEditClick(edit);
  return SettingsPage::eventFilter(watched, event);
}

// Maps a position in Options.Colors to its list; this order, not the one on the page, ties each
// list to its setting. Position 7 holds the fill pattern, which is no colour, so it has no list
// here and callers have to expect null.
QComboBox* ColoursPage::ListOfEntry(int entry) const {
  QComboBox* const lists[] = {FAchse, FHMax,  FHL,     FBG,     FTB,     FTBS,   FProfF, nullptr,
                              FPuls,  FProfK, FBelagB, FBelagC, FBelagD, FDritt, FZweit};
  return entry >= 0 && entry < 15 ? lists[entry] : nullptr;
}

void ColoursPage::getValues() {
  for (int entry = 0; entry < 15; ++entry)
    if (QComboBox* list = ListOfEntry(entry)) SelectColour(list, Options.Colors[entry]);
  // The pattern is the entry the loop leaves out. A stored number of 8 or more has no name and
  // selects nothing.
  FProfMuster->setCurrentIndex(Options.Colors[7] < 8 ? Options.Colors[7] : -1);
  SelectColour(Fuellung3D, Options.Fill3DColor);
  // SetEditFont also fills the working copies AxisFont, CommentFont and InfoFont, which setvalues
  // later writes back.
  SetEditFont(AchsenFont, LooseSettings.AnnotationFont);
  SetEditFont(KommentFont, LooseSettings.HeadingFont);
  SetEditFont(TInfoFont, LooseSettings.TitleFont);
  CHSmooth->setChecked(Options.FontSmoothing);
  BitCheckBox2->setChecked(!Options.SteppedGradient);
}

void ColoursPage::setvalues() {
  // Lists without a selection are skipped, so a stored number that the page could not show is kept
  // and not overwritten.
  for (int entry = 0; entry < 15; ++entry)
    if (QComboBox* list = ListOfEntry(entry); list && list->currentIndex() >= 0)
      Options.Colors[entry] = quint8(list->currentIndex());
  // The drawing only ever switches the gradient fill on; a plain fill colour
  // chosen here switches it off again, or the profile would be filled with
  // a gradient of a plain colour.
  if (Options.Colors[6] < 15) Options.GradientFill = false;
  if (FProfMuster->currentIndex() >= 0) Options.Colors[7] = quint8(FProfMuster->currentIndex());
  if (Fuellung3D->currentIndex() >= 0) Options.Fill3DColor = quint8(Fuellung3D->currentIndex());
  // Fonts picked on the page reach the settings only here; until then they live in the working
  // copies.
  LooseSettings.AnnotationFont = AxisFont;
  LooseSettings.HeadingFont = CommentFont;
  LooseSettings.TitleFont = InfoFont;
  Options.FontSmoothing = CHSmooth->isChecked();
  MainWindow().SetFontSmoothing(Options.FontSmoothing);
  Options.SteppedGradient = !BitCheckBox2->isChecked();
}

// Runs at the user's choice and writes GradientSteps at once, while the colour number itself waits
// for setvalues.
void ColoursPage::FProfFChange() {
  if (FProfF->currentIndex() >= 0) Options.GradientSteps = quint8(FProfF->currentIndex());
  Dialog.GradientReplaced = false;
}

// Sets FillStyle at once; the pattern number in Options.Colors follows in setvalues.
void ColoursPage::FProfMusterChange() {
  if (FProfMuster->currentIndex() >= 0) Options.FillStyle = quint8(FProfMuster->currentIndex());
}

// Keeps the font as the working copy belonging to the field and shows the field in that font and
// colour. Both loading and choosing come through here, so the sample and the copy cannot drift
// apart.
void ColoursPage::SetEditFont(QLineEdit* edit, const ChartFontSetting& font) {
  if (edit == AchsenFont) AxisFont = font;
  if (edit == KommentFont) CommentFont = font;
  if (edit == TInfoFont) InfoFont = font;
  edit->setFont(ChartFontOf(font));
  QPalette colours = edit->palette();
  const QColor text = ColorFromBgr(font.Color);
  colours.setColor(QPalette::Text, text);
  // White text would vanish on a light field, so it gets a dark blue ground. Any other colour
  // takes the page's own ground, which also removes a dark one left by an earlier white font.
  colours.setColor(QPalette::Base, text == QColor(Qt::white) ? QColor(0, 0, 128) : palette().color(QPalette::Base));
  edit->setPalette(colours);
}

void ColoursPage::FontEditClick(QLineEdit* edit) {
  // The dialog works on a local copy, so a cancel leaves both the sample and the working copy as
  // they were.
  ChartFontSetting current = edit == AchsenFont ? AxisFont : edit == KommentFont ? CommentFont : InfoFont;
  if (TFontColourDialog::Choose(current, this)) SetEditFont(edit, current);
}
