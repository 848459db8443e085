// Window and user-interface services: version rules, opacity, redraw, Enter as
// Tab, the message box with a check box, stored strings, the shared notices,
// the gesture defaults and the record count.
#include "model/ui_services.h"

#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// The six rows sit on both sides of each threshold. 5.0 against 5.1 shows that the XP rule needs
// the minor number, while 10.0 shows that major and minor cannot be compared separately: its minor
// 0 is below 1, yet it counts as later than XP.
TEST(OsVersionRules, FollowPlatformAndVersionNumbers) {
  // One row: the version handed in and the expected answers of the four rules, in the order
  // IsWinNT, IsWin2000OrLater, IsVistaOrLater, IsXpOrLater. Vista stands before XP here, so a new
  // row must keep that order.
  struct Case {
    OsVersion version;
    bool nt, win2000, vista, xp;
  };
  const Case cases[] = {
      {{false, 4, 10}, false, false, false, false},  // Windows 98
      {{true, 4, 0}, true, false, false, false},     // NT 4
      {{true, 5, 0}, true, true, false, false},      // 2000
      {{true, 5, 1}, true, true, false, true},       // XP
      {{true, 6, 0}, true, true, true, true},        // Vista
      {{true, 10, 0}, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version.NtPlatform << " " << c.version.Major << "." << c.version.Minor);
    EXPECT_EQ(IsWinNT(c.version), c.nt);
    EXPECT_EQ(IsWin2000OrLater(c.version), c.win2000);
    EXPECT_EQ(IsVistaOrLater(c.version), c.vista);
    EXPECT_EQ(IsXpOrLater(c.version), c.xp);
  }
#ifndef Q_OS_WIN
  // The overloads without an argument answer for the running system. Elsewhere than on Windows
  // they must claim a recent NT system, so that code asking them takes the modern branch, while
  // desktop composition is denied.
  EXPECT_TRUE(IsWinNT());
  EXPECT_TRUE(IsWin2000OrLater());
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_FALSE(IsDwmComposition());
#endif
}

TEST(WindowServices, AlphaBecomesTheWindowOpacity) {
  QWidget window;
  // An alpha of 190 out of 255 is an opacity of about 0.745. The tolerance of 0.005 is a little
  // more than one alpha step (1/255 is about 0.0039), so rounding to a whole step passes.
  SetWindowAlpha(&window, 190);
  EXPECT_NEAR(window.windowOpacity(), 190 / 255.0, 0.005);
  // Without LWA_ALPHA the alpha argument must be ignored. Had the 20 been applied, the opacity
  // would have dropped to about 0.078 instead of staying at the earlier value.
  SetLayeredAttributes(&window, QColor(Qt::red), 20, LWA_COLORKEY);
  EXPECT_NEAR(window.windowOpacity(), 190 / 255.0, 0.005);
  // 300 lies above the alpha range and must end as fully opaque, not wrap round to 300 - 256 = 44.
  // The colour key flag beside LWA_ALPHA must not keep the alpha from being used.
  SetLayeredAttributes(&window, QColor(), 300, LWA_ALPHA | LWA_COLORKEY);
  EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
  // No expectation follows: the call passes by returning, which fixes that a null window is
  // accepted.
  SetWindowAlpha(nullptr, 10);
}

TEST(WindowServices, RedrawIsSwitchedOffAndOn) {
  QWidget window;
  DisableRedraw(&window);
  EXPECT_FALSE(window.updatesEnabled());
  // The second argument does not decide whether updates come back: the test ends with updates
  // enabled after true as well as after false. DisableRedraw is called again in between so that
  // the second call has something to undo.
  EnableRedraw(&window, true);
  EXPECT_TRUE(window.updatesEnabled());
  DisableRedraw(&window);
  EnableRedraw(&window, false);
  EXPECT_TRUE(window.updatesEnabled());
}

// The room a header gives its caption, as it measures before shortening it:
// the style's label area less a margin at each side (and the sort arrow
// beside the caption of the sorted section).
int CaptionRoom(const QHeaderView& header, int section) {
  // The option is filled by hand with what the style needs for its answer: section, orientation, a
  // rectangle of the section's present size and the sort arrow. A field left out here would make
  // the measured room differ from the one the header works with.
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.section = section;
  option.orientation = Qt::Horizontal;
  option.rect = QRect(0, 0, header.sectionSize(section), header.height());
  // Further down it is only asked whether an arrow is set, not which way it points, so SortDown
  // serves for the ascending order used in the test too.
  if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
    option.sortIndicator = QStyleOptionHeader::SortDown;
  QStyle* style = header.style();
  // The margin is taken off twice, once for the left and once for the right side: a label area of
  // 100 with a margin of 4 leaves 92 for the text.
  int room = style->subElementRect(QStyle::SE_HeaderLabel, &option, &header).width() -
             2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  // A vertically centred arrow stands in the same line as the caption and takes width from it.
  // With another alignment it sits above or below the text, and the width stays whole.
  if (option.sortIndicator != QStyleOptionHeader::None &&
      (Qt::Alignment(style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, &header)) & Qt::AlignVCenter))
    room -= style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
  return room;
}

TEST(WindowServices, HeaderSectionsWidenToTheirCaptionsAndWiderOnesStay) {
  const QStringList captions = {QStringLiteral("Datensatz"), QStringLiteral("Datum"), QStringLiteral("      %"),
                                QStringLiteral("")};
  // Starting widths by column: 20 is too narrow for its caption, 300 is more than enough, 8 is too
  // narrow for the padded percent sign, and 5 must survive unchanged.
  const int given[] = {20, 300, 8, 5};
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sort arrow shown" : "no sort arrow");
    // A new table is built in both passes; with a shared one the second pass would start from
    // sections that the first had already widened.
    QTableWidget table(1, int(captions.size()));
    table.setHorizontalHeaderLabels(captions);
    QHeaderView& header = *table.horizontalHeader();
    // QHeaderView raises programmatic sizes to its minimum section size. Without this line the
    // widths 5 and 8 could be lifted before the function under test ever ran.
    header.setMinimumSectionSize(1);
    for (int column = 0; column < captions.size(); ++column) table.setColumnWidth(column, given[column]);
    // The arrow has to be in place before the widening, since it takes room from section 2. In the
    // first pass the sort section is set although the arrow is hidden, which is why CaptionRoom
    // asks for both.
    header.setSortIndicatorShown(sorted);
    header.setSortIndicator(2, Qt::AscendingOrder);
    WidenSectionsToCaptions(&header);
    const QFontMetrics metrics = header.fontMetrics();
    // Column 3 is left out because its exact width is checked below. The comparison is "at least",
    // so a style may round up or leave spare room without failing the test.
    for (int column = 0; column < 3; ++column)
      EXPECT_GE(CaptionRoom(header, column), metrics.horizontalAdvance(captions[column])) << column;
    EXPECT_EQ(header.sectionSize(1), 300);  // wider than its caption needs
    EXPECT_EQ(header.sectionSize(3), 5);    // no caption
    EXPECT_GT(header.sectionSize(0), 20);
  }
}

namespace {

// A form whose focus chain runs first_, disabled_, second_, hidden_, third_, button_. The two
// unusable edits lie between usable ones, so a step that failed to skip them would land on the
// wrong widget.
class EnterFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&form_);
    // The loop goes over the addresses of the members, so it creates the edits and stores them in
    // one go. addWidget gives them to the form, and the order of adding becomes the order of the
    // focus chain.
    for (QLineEdit** edit : {&first_, &disabled_, &second_, &hidden_, &third_}) {
      *edit = new QLineEdit;
      layout->addWidget(*edit);
    }
    button_ = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(button_);
    disabled_->setEnabled(false);
    // An explicit hide() before the form is shown keeps this edit hidden when show() makes the
    // other children visible.
    hidden_->hide();
    form_.show();
    // The tests read form_.focusWidget(), which remembers the child that last took the focus
    // inside the form. That works even if the window system never activates the window.
    first_->setFocus();
  }

  // Delivers the key straight to the target and synchronously, past the question of which window
  // is active. When the call returns, an installed filter has already moved the focus, so the
  // caller can check at once.
  static bool SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Tab ? "\t" : "\r");
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
  }

  // The form is a value member and owns the widgets added to it. The pointers below are borrowed
  // and must not be deleted by a test.
  QWidget form_;
  QLineEdit *first_, *disabled_, *second_, *hidden_, *third_;
  QPushButton* button_;
};

}  // namespace

TEST_F(EnterFormTest, EnterIsSwallowedAndMovesToTheNextUsableControl) {
  // The key goes in by reference as a character code. Handling it sets it to 0, which is how the
  // caller learns that nothing is left to process; therefore 13 is set again before the next two
  // calls.
  int key = 13;
  EXPECT_TRUE(EnterToNextControl(key, &form_, false));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form_.focusWidget(), second_);
  key = 13;
  EnterToNextControl(key, &form_, false);
  EXPECT_EQ(form_.focusWidget(), third_);
  key = 13;
  // With true as the last argument the step goes backwards: from third_ over hidden_ to second_.
  EnterToNextControl(key, &form_, true);
  EXPECT_EQ(form_.focusWidget(), second_);

  key = 'a';
  EXPECT_FALSE(EnterToNextControl(key, &form_, false));
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(form_.focusWidget(), second_);
}

TEST_F(EnterFormTest, TheFilterTurnsEnterKeysIntoFocusSteps) {
  // The filter is attached to the form, yet it acts on keys sent to the form's children. Return,
  // the keypad's Enter and Shift with Return are covered, the last one stepping backwards.
  QObject* filter = InstallEnterToNextControl(&form_);
  ASSERT_NE(filter, nullptr);
  SendKey(first_, Qt::Key_Return);
  EXPECT_EQ(form_.focusWidget(), second_);
  SendKey(second_, Qt::Key_Enter);
  EXPECT_EQ(form_.focusWidget(), third_);
  SendKey(third_, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(form_.focusWidget(), second_);

  // A check box is a field: Enter passes the focus on from it too.
  auto* box = new QCheckBox(QStringLiteral("Marker"));
  form_.layout()->addWidget(box);
  // Shown explicitly because no event loop runs here that would carry out the layout's delayed
  // showing, and a hidden widget is no usable focus target.
  box->show();
  box->setFocus();
  SendKey(box, Qt::Key_Return);
  EXPECT_EQ(form_.focusWidget(), first_);  // the box came last in the chain
  EXPECT_FALSE(box->isChecked());

  // Buttons keep Enter for their click.
  button_->setFocus();
  SendKey(button_, Qt::Key_Return);
  EXPECT_EQ(form_.focusWidget(), button_);

  // Without the filter Enter stays in the edit.
  delete filter;
  // Deleting a QObject removes it as an event filter, so this is the way to end the behaviour. The
  // focus is then set afresh, as it still rests on the button.
  second_->setFocus();
  SendKey(second_, Qt::Key_Return);
  EXPECT_EQ(form_.focusWidget(), second_);
}

TEST_F(EnterFormTest, AMemoKeepsEnterOnlyWhenTheFormSaysSo) {
  auto* memo = new QPlainTextEdit(&form_);
  form_.layout()->addWidget(memo);
  memo->show();
  for (const bool memosKeepEnter : {false, true}) {
    SCOPED_TRACE(memosKeepEnter);
    // One filter for one pass: it is deleted at the end of the loop body, since a second one
    // beside it would leave unclear whose memo rule was applied.
    QObject* filter = InstallEnterToNextControl(&form_, memosKeepEnter);
    ASSERT_NE(filter, nullptr);
    memo->setFocus();
    SendKey(memo, Qt::Key_Return);
    EXPECT_EQ(form_.focusWidget() == memo, memosKeepEnter);
    // The edits move on either way.
    first_->setFocus();
    SendKey(first_, Qt::Key_Return);
    EXPECT_EQ(form_.focusWidget(), second_);
    delete filter;
  }
}

TEST(MessageDlgCheck, WithoutTheProgramsDialogsItIsThePlainQuestion) {
  FakeDialogService dialogs;
  // The fake hands out its answers in the order they were queued: Yes to the first question, No to
  // the second.
  dialogs.answers << DialogAnswer::Yes << DialogAnswer::No;
  // The flag starts as true here and as false for the second question. Both values must come back
  // unchanged, even when a check box caption is passed, because this path offers no box to tick.
  bool checked = true;
  EXPECT_EQ(MessageDlgCheck(QStringLiteral("Soll Google Earth geöffnet werden?"), DialogKind::Question,
                            DialogButtons::YesNo, checked, QString()),
            DialogAnswer::Yes);
  EXPECT_TRUE(checked);
  checked = false;
  EXPECT_EQ(MessageDlgCheck(QStringLiteral("Frage"), DialogKind::Warning, DialogButtons::YesNo, checked,
                            QStringLiteral("&Höhendaten hervorheben?")),
            DialogAnswer::No);
  EXPECT_FALSE(checked);
  ASSERT_EQ(dialogs.questions.size(), 2);
  EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Soll Google Earth geöffnet werden?"));
  EXPECT_EQ(dialogs.questions[0].kind, DialogKind::Question);
  EXPECT_EQ(dialogs.questions[1].kind, DialogKind::Warning);
}

TEST(MessageDlgCheck, TheBoxCarriesTheCheckBoxPresetToChecked) {
  for (bool preset : {false, true}) {
    // The function builds the box without showing it and leaves ownership to the caller, hence the
    // unique_ptr. So the contents can be checked without entering a modal loop.
    std::unique_ptr<QMessageBox> box(CreateMessageDlgCheck(QStringLiteral("Text"), DialogKind::Question,
                                                           DialogButtons::YesNo, preset,
                                                           QStringLiteral("&Höhendaten hervorheben?")));
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("&Höhendaten hervorheben?"));
    EXPECT_EQ(box->checkBox()->isChecked(), preset);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->text(), QStringLiteral("Text"));
  }
  std::unique_ptr<QMessageBox> plain(
      CreateMessageDlgCheck(QStringLiteral("Text"), DialogKind::Information, DialogButtons::Ok, true, QString()));
  // Without a check box text no check box is made, even though the preset passed in is true.
  EXPECT_EQ(plain->checkBox(), nullptr);
}

TEST(MessageDlgCheck, TheShownBoxHandsBackTheCheckBoxStateAndTheButton) {
  // The real widget dialogs are needed here, as the plain question path would return without
  // touching the flag.
  SetDialogService(WidgetDialogService());
  // Runs inside the modal loop: ticks the box and answers No.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The click turns the unchecked box into a checked one. It must come before the click on No,
    // which closes the box and ends the modal loop.
    box->checkBox()->click();
    box->button(QMessageBox::No)->click();
  });
  // Should the box not be found, no test may hang on it. The guard lives
  // only as long as this test, so it cannot close a later test's window.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  guard.start(120000);
  bool checked = false;
  const DialogAnswer answer = MessageDlgCheck(QStringLiteral("Frage"), DialogKind::Question, DialogButtons::YesNo,
                                              checked, QStringLiteral("Nicht mehr fragen"));
  // Reset before the results are checked, so that a failed expectation cannot leave the real
  // dialogs installed for later tests.
  SetDialogService(nullptr);
  EXPECT_EQ(answer, DialogAnswer::No);
  EXPECT_TRUE(checked);
}

TEST(ReadRegString, ChangesTheTextOnlyForAnExistingValue) {
  QTemporaryDir dir;
  QSettings store(dir.filePath(QStringLiteral("registry.ini")), QSettings::IniFormat);
  // Stored under a path with forward slashes, which QSettings uses for its groups, but asked for
  // below with backslashes. ReadRegString has to translate between the two.
  store.setValue(QStringLiteral("Software/Google/Google Earth Plus/InstallLocation"), QStringLiteral("/opt/earth"));
  struct Case {
    const char* key;
    const char* value;
    QString expected;
  };
  const Case cases[] = {
      {"Software\\Google\\Google Earth Plus", "InstallLocation", QStringLiteral("/opt/earth")},
      {"Software\\Google\\Google Earth Plus", "Missing", QStringLiteral("before")},
      {"Software\\Nobody", "InstallLocation", QStringLiteral("before")},
  };
  for (const Case& c : cases) {
    // The text starts with a recognisable value, so a read that cleared it on a miss would show.
    // The misses cover both kinds: a known key without that value, and an unknown key.
    QString text = QStringLiteral("before");
    ReadRegString(store, QString::fromLatin1(c.key), QString::fromLatin1(c.value), text);
    EXPECT_EQ(text, c.expected) << c.key << " " << c.value;
  }
}

TEST(SharedNotices, DistanceJumpQuestionAndCount) {
  FakeDialogService dialogs;
  dialogs.answers << DialogAnswer::Yes << DialogAnswer::No;
  // Yes, queued first, means ignoring the jumps and gives true; No gives false. Both calls put the
  // same question.
  EXPECT_TRUE(AskIgnoreDistanceJumps());
  EXPECT_FALSE(AskIgnoreDistanceJumps());
  ASSERT_EQ(dialogs.questions.size(), 2);
  EXPECT_EQ(dialogs.questions[0].kind, DialogKind::Warning);
  EXPECT_EQ(dialogs.questions[0].text,
            QStringLiteral("Die GPS-Daten könnten korrupt sein!\r\n\r\nBeim Importieren der GPS Daten ist ein sehr "
                           "großer Distanzsprung festgestellt worden.\r\nSofern dieser 'Sprung' nicht auf "
                           "natürliche Weise entstanden ist (z.B. 'Flugzeugreise'),\r\nkönnte eine fehlerhafte "
                           "Aufzeichnung (fehlerhafte GPS Koordinaten) vorliegen. \r\n\r\nSoll Trailvex die "
                           "betreffenden womöglich 'fehlerhaften' Datenreihen ignorieren?"));

  ShowIgnoredSeriesCount(3);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("3 Datenreihe(n) wurde(n) aufgrund zu großer Distanzsprünge ignoriert."));
}

TEST(SharedNotices, ExportNoticeSwitchesAdvisorMessagesOffOnlyForNo) {
  const TOptions saved = Options;
  FakeDialogService dialogs;
  struct Case {
    bool advisorOn;
    DialogAnswer answer;
    bool asked;
    bool advisorAfter;
  };
  // With the advisor off nothing is asked, although an answer is queued. With it on, Yes and
  // Cancel both leave it on, so closing the notice without deciding does not silence it.
  const Case cases[] = {
      {false, DialogAnswer::No, false, false},
      {true, DialogAnswer::Yes, true, true},
      {true, DialogAnswer::Cancel, true, true},
      {true, DialogAnswer::No, true, false},
  };
  for (const Case& c : cases) {
    // Both lists are emptied in each round: the first case leaves its answer unused, and the next
    // case would otherwise receive it.
    dialogs.questions.clear();
    dialogs.answers.clear();
    dialogs.answers.enqueue(c.answer);
    Options.AdvisorBox = c.advisorOn;
    ShowExportNotice();
    EXPECT_EQ(Options.AdvisorBox, c.advisorAfter);
    ASSERT_EQ(dialogs.questions.size(), c.asked ? 1 : 0);
    // Nothing was asked in this case, so there is no first question whose title and text could be
    // read.
    if (!c.asked) continue;
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Ratgeber"));
    const QString& text = dialogs.questions[0].text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Sofern Sie diesen Datenexport veröffentlichen wollen (z.B. auf ihrer Homepage), tragen "
                       "Sie bitte SORGE, dass sie keine URHEBERRECHTE verletzen.")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Sofern Sie fremdes Kartenmaterial verwenden ist eine Veröffentlichung IMMER "
                                     "PROBLEMATISCH und sollte von ihnen auf etwaige RECHTE Dritter genaustens geprüft "
                                     "werden!")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Soll diese Hinweismeldung auch zukünftig eingeblendet werden?")));
  }
  Options = saved;
}

TEST(MainWindowState, GestureCommandsGoBackToTheirDefaults) {
  const TLooseSettings saved = LooseSettings;
  // The filler 9 differs from the first seven defaults, so an entry skipped by the reset would
  // show there.
  LooseSettings.GestureCommands = {9, 9, 9, 9, 9, 9, 9, 9};
  ResetGestureCommands();
  EXPECT_EQ(LooseSettings.GestureCommands, (std::array<qint32, 8>{0, 1, 2, 3, 8, 4, 5, 9}));
  LooseSettings = saved;
}

TEST(MainWindowState, RecordCursorIsTheTourCountOrMinusOne) {
  // RecordSetTotals is a pointer into the recording model, so the model must be allocated before
  // the totals are copied on the next line.
  AllocateRecordingModel();
  const TTotType saved = *RecordSetTotals;
  const qint32 savedCursor = RecordCursor;
  struct Case {
    int tours;
    qint32 cursor;
  };
  for (const Case& c : {Case{7, 7}, Case{1, 1}, Case{0, -1}, Case{-4, -1}}) {
    RecordSetTotals->TourCount = c.tours;
    // A value that no case expects: if LoadRecordCount left the cursor alone for 0 or negative
    // counts, 12345 would remain and the comparison would fail.
    RecordCursor = 12345;
    LoadRecordCount();
    EXPECT_EQ(RecordCursor, c.cursor) << c.tours;
  }
  *RecordSetTotals = saved;
  RecordCursor = savedCursor;
}
