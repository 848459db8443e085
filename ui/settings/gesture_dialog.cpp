/*
 * Lets the user assign an action to each of eight mouse directions and choose the mouse button
 * that goes with them. The dialog works directly on the global settings: ShowModal copies them
 * into the controls before the dialog appears, and only "&OK" copies the controls back. A table
 * index links the parts: entry n of the direction labels, of Lists and of
 * LooseSettings.GestureCommands belong together, and the row chosen in a list is the stored action
 * number. Resetting to the default values goes past this and changes the stored table at once.
 */
#include "ui/settings/gesture_dialog.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/ui_services.h"
#include "platform/modal_run.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

std::function<void(TFormMGestures&)>& ShowHook() {
  static std::function<void(TFormMGestures&)> hook;
  return hook;
}

// The order is that of LooseSettings.GestureCommands. The letters after the ampersands differ from
// each other and from those of the three buttons, so every Alt shortcut stays unique.
const char* const kDirections[8] = {"&links",      "&rechts",      "o&ben",        "&unten",
                                    "lin&ks-oben", "r&echts-oben", "l&inks-unten", "re&chts-unten"};

}  // namespace

// The position in this list is the number stored for an action, so inserting or reordering names
// changes the meaning of assignments already stored.
QStringList GestureActionNames() {
  return {QStringLiteral("vorhergehender Datensatz"),
          QString::fromUtf8("nächster Datensatz"),
          QStringLiteral("erster Datensatz"),
          QStringLiteral("letzter Datensatz"),
          QStringLiteral("Tourendaten"),
          QStringLiteral("Touren-Browser"),
          QStringLiteral("Logview"),
          QStringLiteral("Jahresbilanz"),
          QStringLiteral("Koordinateneditor"),
          QStringLiteral("Kurvenskalierung"),
          QString::fromUtf8("Intensitätszonen"),
          QStringLiteral("Zwischenzeiten"),
          QStringLiteral("TV-Bericht"),
          QStringLiteral("Sequenzanalyse"),
          QStringLiteral("Drucken")};
}

TFormMGestures::TFormMGestures(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormMGestures"));
  setWindowTitle(QStringLiteral("Mouse Gestures definieren"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(426, 354);
  auto* layout = new QVBoxLayout(this);
  auto* actions = new QGroupBox(QStringLiteral("Aktionen (Maushandling)"), this);
  auto* grid = new QGridLayout(actions);
  const QStringList names = GestureActionNames();
  for (int entry = 0; entry < 8; ++entry) {
    auto* list = new QComboBox(actions);
    list->setObjectName(QStringLiteral("ComboBox") + QString::number(entry + 1));
    list->addItems(names);
    auto* label = new QLabel(QString::fromUtf8(kDirections[entry]), actions);
    // A label's Alt shortcut works only through its buddy, which gets the focus.
    label->setBuddy(list);
    // Four rows, two pairs of columns: entry 5 goes to row 1, with its label in column 2 and its
    // list in column 3.
    grid->addWidget(label, entry % 4, (entry / 4) * 2);
    grid->addWidget(list, entry % 4, (entry / 4) * 2 + 1);
    Lists[entry] = list;
  }
  Image1 = new QLabel(QStringLiteral("Standardwerte"), actions);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Standardwerte zuweisen"));
  Image1->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
  Image1->installEventFilter(this);
  grid->addWidget(Image1, 4, 0, 1, 4);
  layout->addWidget(actions);

  RadioGroup1 = new QGroupBox(QStringLiteral("Aktions-Mausbutton"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  auto* radios = new QHBoxLayout(RadioGroup1);
  MiddleButton = new QRadioButton(QStringLiteral("mittlerer Button"), RadioGroup1);
  RightButton = new QRadioButton(QStringLiteral("rechter Button"), RadioGroup1);
  radios->addWidget(MiddleButton);
  radios->addWidget(RightButton);
  layout->addWidget(RadioGroup1);

  auto* buttons = new QHBoxLayout;
  FlatButton1 = new QPushButton(QStringLiteral("&OK"), this);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton3 = new QPushButton(QStringLiteral("&Hilfe"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  buttons->addStretch(1);
  for (QPushButton* button : {FlatButton1, FlatButton2, FlatButton3}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(FlatButton3, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(HelpContext); });
}

int TFormMGestures::RadioIndex() const { return RightButton->isChecked() ? 1 : MiddleButton->isChecked() ? 0 : -1; }

void TFormMGestures::ShowAssignments() {
  for (int entry = 0; entry < 8; ++entry) {
    const int action = LooseSettings.GestureCommands[entry];
    // A stored number outside the list leaves the box without a choice; "&OK" then skips that
    // entry.
    Lists[entry]->setCurrentIndex(action >= 0 && action < Lists[entry]->count() ? action : -1);
  }
  // The sign is ignored: 2 and -2 both select the right button, while 0 and 1 select the middle
  // one.
  const int item = Options.MouseGestures == 0 ? 0 : std::abs(Options.MouseGestures) - 1;
  MiddleButton->setChecked(item == 0);
  RightButton->setChecked(item == 1);
}

void TFormMGestures::Image1Click() {
  ResetGestureCommands();
  // Reads the stored settings again, so list and button choices not yet confirmed are lost too.
  ShowAssignments();
}

void TFormMGestures::FlatButton1Click() {
  for (int entry = 0; entry < 8; ++entry)
    if (Lists[entry]->currentIndex() >= 0) LooseSettings.GestureCommands[entry] = Lists[entry]->currentIndex();
  // Stores 1 for the middle button, 2 for the right one and 0 when neither is checked.
  Options.MouseGestures = qint8(RadioIndex() + 1);
  done(ResultOk);
}

bool TFormMGestures::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormMGestures::SetShowHook(std::function<void(TFormMGestures&)> hook) { ShowHook() = std::move(hook); }

int TFormMGestures::ShowModal() {
  CentreOverMainWindow(*this);
  // Filled anew for each showing, so choices left from a cancelled one do not reappear.
  ShowAssignments();
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}
