/*
 * Checks an extended tour search from its stored text form up to the dialog. A SearchPreset holds
 * 16 box texts and four list indexes; it is encoded to one comma-separated settings value, decoded
 * back, and converted to numeric search bounds. Plain tests call these conversions directly, while
 * the fixture runs the modal dialog with a callback that fills and clicks it while it is shown.
 * Settings go to an ini file in a temporary directory, so what the dialog saves can be read back
 * as raw text.
 */
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/browser/search_presets.h"
#include "tourdb/frame/tour_database_state.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Boxes not named stay empty, and a list index of -1 means nothing is chosen. The keys are box
// positions in stored order, 0 to 15, not the numbers in the dialog's Edit names: Edit6 is box 1
// and Edit12 is box 10.
SearchPreset PresetOf(std::initializer_list<std::pair<int, const char*>> boxes,
                      std::array<int, 4> lists = {-1, -1, -1, -1}) {
  SearchPreset preset;
  for (const auto& [index, text] : boxes) preset.Boxes[index] = QString::fromUtf8(text);
  preset.Lists = lists;
  return preset;
}

class ExtendedSearchDialogTest : public ::testing::Test {
 protected:
  // The guard is created before SoundsEnabled is changed, so the change falls within its lifetime.
  // The settings maker captures a copy of the path and opens a new QSettings on the same file at
  // each call.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    guard_.emplace();
    Options.SoundsEnabled = false;
    ini_ = dir_.filePath(QStringLiteral("settings.ini"));
    const QString ini = ini_;
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
  }
  // Runs after a failed assertion as well, so a hook that refers to a finished test's local
  // variables does not stay registered.
  void TearDown() override {
    TFormEWSuche::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    guard_.reset();
  }

  QString Stored(const QString& name) const {
    QSettings settings(ini_, QSettings::IniFormat);
    return settings.value(QStringLiteral("Suche/") + name).toString();
  }
  // QSettings writes its changes out when it is destroyed at the end of the function, so the
  // dialog finds the value in the file.
  void Store(const QString& name, const QString& value) const {
    QSettings settings(ini_, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Suche/") + name, value);
  }

  // Shows a dialog and runs work while it is shown; answers its result.
  int Run(const std::function<void(TFormEWSuche&)>& work, TFormEWSuche** kept = nullptr) {
    TFormEWSuche::SetShowHook(work);
    TFormEWSuche dialog;
    const int result = dialog.ShowModal();
    if (kept) *kept = nullptr;
    return result;
  }

  FakeDialogService dialogs;
  QTemporaryDir dir_;
  QString ini_;
  std::optional<OptionsGuard> guard_;
};

}  // namespace

// ---- Preset codec --------------------------------------------------------------

TEST(ExtendedSearchPresets, TheStoredValueOfTheExample) {
  // Sixteen boxes come first and four lists after them. Empty fields are kept, because a field's
  // position alone says what it is.
  const SearchPreset preset = PresetOf({{0, "50"}, {1, "120"}, {2, "0"}, {3, "0"}}, {-1, -1, 2, 5});
  EXPECT_EQ(EncodeSearchPreset(preset), QStringLiteral("50,120,0,0,,,,,,,,,,,,,-1,-1,2,5"));
  EXPECT_EQ(DecodeSearchPreset(QStringLiteral("50,120,0,0,,,,,,,,,,,,,-1,-1,2,5")), preset);
  // "Schwierigkeit" 2 to 4 keeps the indexes 1 and 3 in fields 17 and 18.
  const QStringList fields = EncodeSearchPreset(PresetOf({}, {1, 3, -1, -1})).split(QLatin1Char(','));
  ASSERT_EQ(fields.size(), 20);
  EXPECT_EQ(fields.at(16), QStringLiteral("1"));
  EXPECT_EQ(fields.at(17), QStringLiteral("3"));
}

TEST(ExtendedSearchPresets, CommaAndPercentSurviveTheRoundTrip) {
  // The percent sign has to be escaped along with the comma. Otherwise 1,5%2C would be stored as
  // 1%2C5%2C and read back with a second comma that was not typed; with % written as %25 it
  // becomes 1%2C5%252C and decodes exactly.
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"20,5", "20%2C5"}, {"10%", "10%25"}, {"1,5%2C", "1%2C5%252C"}, {"7", "7"}};
  for (const auto& c : cases) {
    const SearchPreset preset = PresetOf({{10, c.typed}, {13, c.typed}}, {0, 5, -1, 2});
    const QString value = EncodeSearchPreset(preset);
    EXPECT_EQ(value.split(QLatin1Char(',')).size(), 20) << c.typed;
    EXPECT_EQ(value.split(QLatin1Char(',')).at(10), QLatin1String(c.stored));
    EXPECT_EQ(DecodeSearchPreset(value), preset) << c.typed;
  }
}

TEST(ExtendedSearchPresets, ValuesWithoutPercentReadAsBefore) {
  // A value written before the escaping: a decimal comma splits the field,
  // and everything reads by plain splitting, the rest going to field 20.
  const SearchPreset shifted = DecodeSearchPreset(QStringLiteral("1,2,0,0,,,,,,,20,5,,,,,,-1,-1,2,5"));
  // The value has 21 pieces for 20 fields. 20 and 5 land in boxes 10 and 11, what follows moves
  // one place on, and the last two pieces stay together as 2,5.
  EXPECT_EQ(shifted.Boxes[10], QStringLiteral("20"));
  EXPECT_EQ(shifted.Boxes[11], QStringLiteral("5"));
  EXPECT_EQ(shifted.Lists[0], -1);  // field 17 held "" after the shift
  EXPECT_EQ(shifted.Lists[1], -1);
  EXPECT_EQ(shifted.Lists[2], -1);
  EXPECT_EQ(shifted.Lists[3], -1);  // the rest "2,5" is no index
  // Missing fields at the end stay empty.
  const SearchPreset shortValue = DecodeSearchPreset(QStringLiteral("5,6"));
  EXPECT_EQ(shortValue.Boxes[0], QStringLiteral("5"));
  EXPECT_EQ(shortValue.Boxes[1], QStringLiteral("6"));
  EXPECT_TRUE(shortValue.Boxes[2].isEmpty());
  EXPECT_EQ(shortValue.Lists, (std::array<int, 4>{-1, -1, -1, -1}));
  // Names of the profile list.
  const QStringList names{"EW", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P0"};
  // Index 10 maps to P0, not P10, and an index past the end gives an empty name.
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(SearchPresetValueName(i), names.at(i));
  EXPECT_TRUE(SearchPresetValueName(11).isEmpty());
}

// ---- Criteria -----------------------------------------------------------------

TEST(ExtendedSearchCriteriaFill, EmptyBoxesGiveTheWidestBounds) {
  TExtendedSearch c;
  ASSERT_TRUE(FillSearchCriteria(SearchPreset(), c));
  EXPECT_EQ(c.MinDistance, 0);
  EXPECT_EQ(c.MaxDistance, 9999);
  EXPECT_EQ(c.MinHours, 0);
  EXPECT_EQ(c.MaxHours, 999999);
  EXPECT_EQ(c.MinLevel, 0);
  EXPECT_EQ(c.MaxLevel, 9);
  EXPECT_EQ(c.MinCategory, 0);
  EXPECT_EQ(c.MaxCategory, 9);
  EXPECT_FLOAT_EQ(c.MinAvgSpeed, 0.0f);
  EXPECT_FLOAT_EQ(c.MaxAvgSpeed, 9999.0f);
  EXPECT_FLOAT_EQ(c.MinMaxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(c.MaxMaxSpeed, 9999.0f);
  EXPECT_EQ(c.MaxAscent, 999999);
  EXPECT_EQ(c.MaxDescent, 999999);
  EXPECT_EQ(c.MinAltitude, 0);
  EXPECT_EQ(c.MaxAltitude, 9999);
  EXPECT_EQ(c.MinAvgHeartRate, 0);
  EXPECT_EQ(c.MaxAvgHeartRate, 999999);
}

TEST(ExtendedSearchCriteriaFill, BoxesConvertAndAnUpperDurationOfZeroIsNoBound) {
  const struct {
    const char* upperHours;
    int32_t expected;
  } cases[] = {{"0", 999999}, {"", 999999}, {"1", 1}, {"24", 24}};
  for (const auto& c : cases) {
    TExtendedSearch criteria;
    // Box 3 is the upper duration. Taken literally, 0 would admit no tour of an hour or more, so
    // it counts like an empty box; 1 and 24 are used as they stand.
    ASSERT_TRUE(FillSearchCriteria(PresetOf({{3, c.upperHours}}), criteria));
    EXPECT_EQ(criteria.MaxHours, c.expected) << c.upperHours;
  }
  TExtendedSearch c;
  ASSERT_TRUE(
      FillSearchCriteria(PresetOf({{0, "50"}, {1, "120"}, {10, "20,5"}, {13, "45"}, {9, "1200"}}, {1, 3, 2, 5}), c));
  EXPECT_EQ(c.MinDistance, 50);
  EXPECT_EQ(c.MaxDistance, 120);
  EXPECT_FLOAT_EQ(c.MinAvgSpeed, 20.5f);
  EXPECT_FLOAT_EQ(c.MaxMaxSpeed, 45.0f);
  EXPECT_EQ(c.MaxAltitude, 1200);
  // List indexes start at 0 and the criteria at 1, so index 1 becomes level 2 and index 5 becomes
  // category 6.
  EXPECT_EQ(c.MinLevel, 2);
  EXPECT_EQ(c.MaxLevel, 4);
  EXPECT_EQ(c.MinCategory, 3);
  EXPECT_EQ(c.MaxCategory, 6);
}

TEST(ExtendedSearchCriteriaFill, ABoxThatDoesNotConvertIsNamed) {
  // Box 0 takes whole numbers, so 12,5 fails there although box 10 accepts 20,5. The other texts
  // are a word, a number with a trailing letter and an unfinished number.
  const struct {
    int box;
    const char* text;
  } cases[] = {{0, "12,5"}, {4, "viel"}, {11, "20.5x"}, {15, "1e"}};
  for (const auto& c : cases) {
    TExtendedSearch criteria;
    // A recognisable value set beforehand. With box 15 bad, the empty upper distance has nothing
    // wrong with it, and writing each bound as it converts would already have made this 9999.
    criteria.MaxDistance = 4711;
    int bad = -1;
    EXPECT_FALSE(FillSearchCriteria(PresetOf({{c.box, c.text}}), criteria, &bad)) << c.text;
    EXPECT_EQ(bad, c.box);
    EXPECT_EQ(criteria.MaxDistance, 4711);  // untouched
  }
}

// ---- The dialog ---------------------------------------------------------------

TEST_F(ExtendedSearchDialogTest, OkSavesLetztesFirstAndFillsTheCriteria) {
  TExtendedSearch criteria;
  int mode = 0;
  const int result = Run([&](TFormEWSuche& dialog) {
    EXPECT_EQ(dialog.ComboBox5->currentText(), QStringLiteral("Letztes"));
    // Edit1 and Edit6 are the lower and upper distance, and Edit14 is box 12. ComboBox2 and
    // ComboBox4 are the third and fourth list, so their indexes 2 and 5 end the stored value.
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("50"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("120"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->clear();
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit14"))->setText(QStringLiteral("30,25"));
    dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(2);
    dialog.findChild<QComboBox*>(QStringLiteral("ComboBox4"))->setCurrentIndex(5);
    // click() runs the handler before it returns, so the criteria are ready on the next line.
    dialog.Button1->click();
    criteria = dialog.Criteria;
    mode = dialog.SearchMode;
  });
  EXPECT_EQ(result, TFormEWSuche::ResultOk);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(criteria.MinDistance, 50);
  EXPECT_EQ(criteria.MaxDistance, 120);
  EXPECT_FLOAT_EQ(criteria.MinMaxSpeed, 30.25f);
  EXPECT_EQ(criteria.MinCategory, 3);
  EXPECT_EQ(criteria.MaxCategory, 6);
  // Saved as typed, before the empty duration boxes became "0" (showing
  // loaded the missing "Letztes", which empties every box).
  EXPECT_EQ(Stored(QStringLiteral("EW")), QStringLiteral("50,120,,,,,,,,,,,30%2C25,,,,-1,-1,2,5"));
}

TEST_F(ExtendedSearchDialogTest, ABoxThatDoesNotConvertKeepsTheDialogOpen) {
  const int result = Run([&](TFormEWSuche& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("hoch"));
    dialog.Button1->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.SearchMode, 0);
    // An ASSERT in a lambda leaves just the lambda; here it keeps first() from being called on an
    // empty list.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("hoch")));
  });
  EXPECT_EQ(result, TFormEWSuche::ResultAbort);
  // "Letztes" already holds the typed texts.
  EXPECT_EQ(Stored(QStringLiteral("EW")).split(QLatin1Char(',')).at(4), QStringLiteral("hoch"));
}

TEST_F(ExtendedSearchDialogTest, ProfilesAreSavedAndChosenAndAMissingOneEmptiesTheBoxes) {
  Store(QStringLiteral("EW"), QStringLiteral("1,2,0,0,,,,,,,,,,,,,0,1,-1,-1"));
  Run([&](TFormEWSuche& dialog) {
    // Shown with "Letztes".
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit6"))->text(), QStringLiteral("2"));
    // The lists are stored in the order ComboBox1, ComboBox3, ComboBox2, ComboBox4, so the second
    // index of the value, 1, appears here.
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox3"))->currentIndex(), 1);
    // Save the boxes as "Profil2".
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))->setText(QStringLiteral("18,5"));
    // setCurrentIndex does not emit activated, which QComboBox sends for a user's choice.
    // Selecting the profile this way leaves the boxes as they are, and the save writes their
    // present content to P2.
    dialog.ComboBox5->setCurrentIndex(2);
    dialog.FlatButton2->click();
    EXPECT_EQ(Stored(QStringLiteral("P2")), QStringLiteral("1,2,0,0,,,,,,,18%2C5,,,,,,0,1,-1,-1"));
    // "Profil3" does not exist: every box empty, no list chosen.
    dialog.ComboBox5->setCurrentIndex(3);
    // Emitted by hand in place of a user's choice, which makes the dialog load the profile.
    emit dialog.ComboBox5->activated(3);
    for (QLineEdit* box : dialog.Boxes) EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    for (QComboBox* list : dialog.Lists) EXPECT_EQ(list->currentIndex(), -1);
    // Back to "Profil2": the decimal comma is still one field.
    dialog.ComboBox5->setCurrentIndex(2);
    emit dialog.ComboBox5->activated(2);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral("18,5"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentIndex(), 0);
    // "Eingabefelder löschen".
    dialog.FlatButton1->click();
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))->text().isEmpty());
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentIndex(), -1);
  });
  // Closing without OK leaves "Letztes" alone.
  EXPECT_EQ(Stored(QStringLiteral("EW")), QStringLiteral("1,2,0,0,,,,,,,,,,,,,0,1,-1,-1"));
}

TEST_F(ExtendedSearchDialogTest, CancelClosesWithAbortAndNoSearch) {
  QList<int> help;
  TFormEWSuche::SetHelpHandler([&help](int context) { help << context; });
  const int result = Run([](TFormEWSuche& dialog) {
    // Asking for help must not end the dialog, so visibility is checked before the cancel button
    // is clicked.
    dialog.BitBtn1->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.Button2->click();
  });
  // The handler refers to the local list, so it is removed before that goes out of scope.
  TFormEWSuche::SetHelpHandler(nullptr);
  EXPECT_EQ(result, TFormEWSuche::ResultAbort);
  EXPECT_EQ(help, QList<int>{504});
  EXPECT_TRUE(Stored(QStringLiteral("EW")).isEmpty());
}

// The duration boxes count whole hours 0..24 with their arrows, by click
// and by the arrow keys in the box; no other box has arrows.
TEST_F(ExtendedSearchDialogTest, TheDurationBoxesCountHoursWithTheirArrows) {
  Run([](TFormEWSuche& dialog) {
    for (const char* name : {"Edit2", "Edit7"}) {
      SCOPED_TRACE(name);
      auto* box = dialog.findChild<QLineEdit*>(QLatin1String(name));
      auto* up = dialog.findChild<QToolButton*>(QLatin1String(name) + QStringLiteral("Up"));
      auto* down = dialog.findChild<QToolButton*>(QLatin1String(name) + QStringLiteral("Down"));
      ASSERT_NE(box, nullptr);
      ASSERT_NE(up, nullptr);
      ASSERT_NE(down, nullptr);
      EXPECT_EQ(up->arrowType(), Qt::UpArrow);
      EXPECT_EQ(down->arrowType(), Qt::DownArrow);
      box->setText(QStringLiteral("0"));
      QTest::mouseClick(down, Qt::LeftButton);
      EXPECT_EQ(box->text(), QStringLiteral("0"));  // not below 0
      QTest::mouseClick(up, Qt::LeftButton);
      QTest::mouseClick(up, Qt::LeftButton);
      EXPECT_EQ(box->text(), QStringLiteral("2"));
      // Two steps up from 23 would give 25; the second is held at 24. The keys go to the box
      // itself, while the clicks above went to the arrow buttons.
      box->setText(QStringLiteral("23"));
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Up);
      QTest::keyClick(box, Qt::Key_Up);
      EXPECT_EQ(box->text(), QStringLiteral("24"));  // not above 24
      QTest::keyClick(box, Qt::Key_Down);
      EXPECT_EQ(box->text(), QStringLiteral("23"));
    }
    int arrows = 0;
    // Tool buttons without an arrow are skipped, as a true comparison adds 1 and a false one 0.
    // Two boxes with two arrows each give 4.
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) arrows += button->arrowType() != Qt::NoArrow;
    EXPECT_EQ(arrows, 4);
    dialog.Button2->click();
  });
}
