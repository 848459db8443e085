/*
 * Builds and runs a modal dialog in which the user types lower and upper bounds for tour values
 * and picks ratings, then turns them into search criteria. All fields travel as one SearchPreset:
 * CurrentPreset() reads them, ApplyPreset() writes them, and LoadPreset() and SavePreset() move
 * them to and from the settings. The first show loads the preset "EW", and Confirm() stores it
 * again before checking the input. The caller finds Criteria and SearchMode set only after a run
 * that ended with ResultOk.
 */
#include "tourdb/browser/extended_search_dialog.h"

#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/up_down_buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// One hook shared by every dialog instance; as a local static it exists before its first use, and
// it stays empty until a setter fills it.
std::function<void(TFormEWSuche&)>& ShowHook() {
  static std::function<void(TFormEWSuche&)> hook;
  return hook;
}

std::function<void(int)>& HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

// Row captions and units in preset order of the pairs.
struct Row {
  const char* group;
  const char* caption;
  const char* unit;
};
// The position in this table ties a row to its boxes: row i uses Boxes[2i] and Boxes[2i+1], so
// "Bergauf" at index 2 owns boxes 4 and 5. Rows of one group must stay adjacent, because the
// constructor opens a new group box whenever the group text changes. It also singles out index 1
// as the duration and index 5 as the start of the performance group.
const Row kRows[] = {
    {"S&treckendaten", "Distanz", "km"},      {"S&treckendaten", "Dauer", "h"},
    {"H&öhendaten", "Bergauf", "m"},          {"H&öhendaten", "Bergab", "m"},
    {"H&öhendaten", "Max-Höhe", "m"},         {"&Leistungsdaten", "ø-Tempo", "km/h"},
    {"&Leistungsdaten", "Max-Tempo", "km/h"}, {"&Leistungsdaten", "ø-Puls", "P/min"},
};

// Index -1 means no rating chosen. Presets store the index, not the label, so the entry "1" is
// stored as 0 and "6" as 5.
QComboBox* RatingList(const QString& name) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  for (int i = 1; i <= 6; ++i) box->addItem(QString::number(i));
  box->setCurrentIndex(-1);
  return box;
}

}  // namespace

// Boxes and lists are created before any layout work, since the layout below fetches them by
// index.
TFormEWSuche::TFormEWSuche(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormEWSuche"));
  setWindowTitle(QStringLiteral("Erweiterte Suche"));
  setWindowFlag(Qt::Tool);
  resize(600, 397);

  const auto& boxNames = SearchPresetBoxNames();
  for (int i = 0; i < kSearchPresetBoxes; ++i) {
    Boxes[i] = new QLineEdit(this);
    Boxes[i]->setObjectName(QLatin1String(boxNames[i]));
  }
  // The duration boxes start at "0".
  Boxes[2]->setText(QStringLiteral("0"));
  Boxes[3]->setText(QStringLiteral("0"));
  const auto& listNames = SearchPresetListNames();
  for (int i = 0; i < kSearchPresetLists; ++i) {
    Lists[i] = RatingList(QLatin1String(listNames[i]));
    Lists[i]->setParent(this);
  }

  auto* layout = new QVBoxLayout(this);
  QGroupBox* group = nullptr;
  QGridLayout* grid = nullptr;
  int gridRow = 0;
  // Replaces the group, grid and row counter that the loop below keeps using. Row 0 holds the
  // bound signs, so fields start at row 1.
  auto startGroup = [&](const char* title) {
    group = new QGroupBox(QString::fromUtf8(title), this);
    grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral(">=")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<=")), 0, 2);
    gridRow = 1;
    layout->addWidget(group);
  };
  const char* lastGroup = "";
  for (int pair = 0; pair < 8; ++pair) {
    // Compares the texts, not the pointers, since equal string literals need not share an address.
    if (QString::fromUtf8(kRows[pair].group) != QString::fromUtf8(lastGroup)) {
      startGroup(kRows[pair].group);
      lastGroup = kRows[pair].group;
      if (pair == 5) {
        // The rating lists come before the performance group.
        layout->removeWidget(group);
        // startGroup() has already appended the performance group, so it was taken out of the
        // layout and is appended again after this box.
        auto* ratings = new QGroupBox(QStringLiteral("&Wertungsdaten"), this);
        auto* ratingGrid = new QGridLayout(ratings);
        ratingGrid->addWidget(new QLabel(QStringLiteral("Schwierigkeit")), 0, 0);
        ratingGrid->addWidget(Lists[0], 0, 1);
        ratingGrid->addWidget(Lists[1], 0, 2);
        ratingGrid->addWidget(new QLabel(QStringLiteral("Kategorie ")), 1, 0);
        ratingGrid->addWidget(Lists[2], 1, 1);
        ratingGrid->addWidget(Lists[3], 1, 2);
        layout->addWidget(ratings);
        layout->addWidget(group);
      }
    }
    grid->addWidget(new QLabel(QString::fromUtf8(kRows[pair].caption)), gridRow, 0);
    for (int side = 0; side < 2; ++side) {
      // Even indexes are lower bounds and odd ones upper bounds: pair 3 gives box 6 in column 1
      // and box 7 in column 2.
      QLineEdit* box = Boxes[pair * 2 + side];
      if (pair != 1) {
        grid->addWidget(box, gridRow, 1 + side);
        continue;
      }
      // The duration boxes count whole hours 0..24 with their arrows.
      auto* cell = new QHBoxLayout;
      cell->setSpacing(0);
      cell->addWidget(box, 1);
      cell->addWidget(new UpDownButtons(box, 0, 24, group));
      grid->addLayout(cell, gridRow, 1 + side);
    }
    grid->addWidget(new QLabel(QString::fromUtf8(kRows[pair].unit)), gridRow, 3);
    ++gridRow;
  }

  ComboBox5 = new QComboBox(this);
  ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
  ComboBox5->addItem(QStringLiteral("Letztes"));
  // The item order matters, because the item index is what SearchPresetValueName() receives: 0 is
  // "Letztes", 1 to 9 are the numbered profiles and 10 is "Profil0".
  for (int i = 1; i <= 9; ++i) ComboBox5->addItem(QStringLiteral("Profil") + QString::number(i));
  ComboBox5->addItem(QStringLiteral("Profil0"));
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a field could then press
    // one; eventFilter() handles Enter instead.
    b->setAutoDefault(false);
    return b;
  };
  FlatButton2 = button("FlatButton2", QStringLiteral("&Speichern"));
  FlatButton2->setToolTip(QStringLiteral("Aktuelles Suchprofil speichern"));
  FlatButton1 = button("FlatButton1", QStringLiteral("&Eingabefelder löschen"));
  Button1 = button("Button1", QStringLiteral("&OK"));
  Button2 = button("Button2", QStringLiteral("&Abbruch"));
  BitBtn1 = button("BitBtn1", QStringLiteral("&Hilfe"));
  auto* presets = new QHBoxLayout;
  auto* presetLabel = new QLabel(QStringLiteral("Such&profil:"));
  presetLabel->setBuddy(ComboBox5);
  presets->addWidget(presetLabel);
  presets->addWidget(ComboBox5, 1);
  presets->addWidget(FlatButton2);
  presets->addWidget(FlatButton1);
  layout->addLayout(presets);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] {
    PlayWaveResource(17);
    ClearFields();
  });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { SaveChosen(); });
  connect(BitBtn1, &QPushButton::clicked, this, [] {
    if (HelpHandler()) HelpHandler()(HelpContextNumber);
  });
  // activated fires only on a user's choice, also when the same item is picked again, which
  // reloads that preset.
  connect(ComboBox5, &QComboBox::activated, this, [this](int item) { PresetChosen(item); });
  installEventFilter(this);
  // Reaches only widgets that exist by now, at any depth, so controls must be created above this
  // line to get the Enter handling.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TFormEWSuche::SetShowHook(std::function<void(TFormEWSuche&)> hook) { ShowHook() = std::move(hook); }
void TFormEWSuche::SetHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

// Clears the result of an earlier run first, so that it can't be taken for this one's.
int TFormEWSuche::ShowModal() {
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { reject(); });
}

// Centring and loading happen on the first show only; showing the same dialog again keeps its
// position and the typed values.
void TFormEWSuche::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  CentreOverProgramMainWindow(*this);
  {
    const QSignalBlocker block(ComboBox5);
    ComboBox5->setCurrentIndex(0);
  }
  LoadPreset(QStringLiteral("EW"));
}

void TFormEWSuche::ClearFields() {
  for (QLineEdit* box : Boxes) box->clear();
  for (QComboBox* list : Lists) list->setCurrentIndex(-1);
}

// Takes the texts as typed, without checking them; a list without a choice yields -1.
SearchPreset TFormEWSuche::CurrentPreset() const {
  SearchPreset preset;
  for (int i = 0; i < kSearchPresetBoxes; ++i) preset.Boxes[i] = Boxes[i]->text();
  for (int i = 0; i < kSearchPresetLists; ++i) preset.Lists[i] = Lists[i]->currentIndex();
  return preset;
}

// Negative list indexes are skipped because ClearFields() has already left those lists without a
// choice.
void TFormEWSuche::ApplyPreset(const SearchPreset& preset) {
  ClearFields();
  for (int i = 0; i < kSearchPresetBoxes; ++i) Boxes[i]->setText(preset.Boxes[i]);
  for (int i = 0; i < kSearchPresetLists; ++i)
    if (preset.Lists[i] >= 0) Lists[i]->setCurrentIndex(preset.Lists[i]);
}

// Clearing comes first, so a preset that can't be read leaves empty fields rather than those of
// the previous one.
void TFormEWSuche::LoadPreset(const QString& valueName) {
  ClearFields();
  std::unique_ptr<QSettings> settings = OpenTourDbSettings();
  SearchPreset preset;
  if (settings && ReadSearchPreset(*settings, valueName, preset)) ApplyPreset(preset);
}

void TFormEWSuche::SavePreset(const QString& valueName) {
  if (std::unique_ptr<QSettings> settings = OpenTourDbSettings()) {
    WriteSearchPreset(*settings, valueName, CurrentPreset());
    if (settings->status() != QSettings::NoError)
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rDas Suchprofil konnte nicht gespeichert werden."));
  }
}

// An item without a value name leaves the fields as they are.
void TFormEWSuche::PresetChosen(int item) {
  PlayWaveResource(18);
  const QString name = SearchPresetValueName(item);
  if (!name.isEmpty()) LoadPreset(name);
}

void TFormEWSuche::SaveChosen() {
  PlayWaveResource(8);
  const QString name = SearchPresetValueName(ComboBox5->currentIndex());
  if (!name.isEmpty()) SavePreset(name);
}

// Saves before the empty duration boxes become "0", so the preset keeps them empty while the
// criteria, read from a second CurrentPreset(), see the zeros. Criteria and SearchMode change only
// once every value has converted; on failure the focus goes to the box reported in bad.
void TFormEWSuche::Confirm() {
  SavePreset(QStringLiteral("EW"));
  for (QLineEdit* box : {Boxes[2], Boxes[3]})
    if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
  int bad = -1;
  TExtendedSearch criteria;
  if (!FillSearchCriteria(CurrentPreset(), criteria, &bad)) {
    // The dialog stays open; "Letztes" already holds the typed texts.
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\r\"%1\" ist kein gültiger Wert.").arg(Boxes[bad]->text()));
    Boxes[bad]->setFocus();
    return;
  }
  Criteria = criteria;
  SearchMode = 1;
  done(ResultOk);
}

// QDialog also calls this for Escape and for closing the window, so those end with ResultAbort
// like the cancel button.
void TFormEWSuche::reject() { done(ResultAbort); }

// Sees key presses of the dialog and its children before they do. Enter in the preset list
// confirms the search, buttons receive the key themselves, and elsewhere it moves the focus;
// returning true keeps the control from handling the key too.
bool TFormEWSuche::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == ComboBox5) {
        Confirm();
        return true;
      }
      if (qobject_cast<QPushButton*>(watched)) return false;
      // Enter moves to the next control, Shift+Enter to the previous one.
      if (QWidget* widget = qobject_cast<QWidget*>(watched); widget && widget != this) {
        focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
