/*
 * Exercises the author signature of an exported archive, from its bytes to the dialog that enters
 * and shows it. A signature is encoded and decoded again, typed into TFormSigEin and written as
 * Trailvex.sig, or read out of a zip archive and shown read-only. The tests drive the dialog by
 * calling its handlers, by sending real key and mouse events, or through a show hook that gets the
 * dialog a library function builds. Messages, opened links and the picture choice go to fakes that
 * the tests read back. The show hook and the picture chooser are state shared by all tests, so
 * they are set per test and cleared afterwards.
 */
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/exchange/signature_dialog.h"

#include "model/options.h"
#include "platform/cp1252.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "support/date_typing.h"
#include "support/desktop_opener.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <optional>

namespace {

// The umlauts show whether the encoding holds, and the two comment lines whether line order and
// line breaks do.
TSignature Sample() {
  TSignature signature;
  signature.Author = QStringLiteral("Jörg");
  signature.EMail = QStringLiteral("joerg@example.org");
  signature.Date = QDate(2026, 3, 5);
  signature.Region = QStringLiteral("Allgäu");
  signature.Comment = {QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")};
  return signature;
}

}  // namespace

// Gives each test a temporary folder, a guard spanning its changes to Options, and a message fake.
// Files are written below dir, so a test can prove that something was written or was not.
class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Emplaced before the first change to Options and reset in TearDown, so the guard covers the
    // address set below as well.
    guard.emplace();
    Options.EMailAddress = QStringLiteral("absender@example.org");
  }
  void TearDown() override {
    // The hooks outlive a test, but the lambdas set in them capture its locals by reference. Left
    // in place, they would be called with dead references by the next test that opens a dialog.
    TFormSigEin::SetShowHook({});
    SetAuthorPictureChooser({});
    guard.reset();
  }

  // Entry mode with every field filled, writing into the test's folder.
  void FillEntry(TFormSigEin& dialog) {
    // OK writes Trailvex.sig into this folder, where the tests look for it. Edit2 is not set here:
    // entry mode takes the sender's address that SetUp put into Options.
    dialog.TempFolder = dir.path();
    dialog.SetEntryMode(true);
    dialog.Edit1->setText(QStringLiteral("Anna"));
    dialog.Edit5->setText(QStringLiteral("Alpen"));
    dialog.Memo1->setPlainText(QStringLiteral("Kommentar"));
  }

  // Writes a JPEG of one colour into dir and returns its path. At 40 x 20 it is not square, so a
  // shown size of 100 x 100 cannot be the picture's own. A failed save is reported, but the path
  // is returned all the same.
  QString Picture(const char* name, QColor colour) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }

  QTemporaryDir dir;
  std::optional<OptionsGuard> guard;
  FakeDialogService dialogs;
};

TEST_F(SignatureTest, FileHoldsTheFieldsLineThenTheCommentLines) {
  const QByteArray bytes = EncodeSignature(Sample());
  // Tabs part the four fields, the date is written day first, and each line ends in CR LF, the
  // last one too.
  EXPECT_EQ(bytes,
            UnicodeToCp1252(QStringLiteral("Jörg\tjoerg@example.org\t05.03.2026\tAllgäu\r\nZeile 1\r\nZeile 2\r\n")));
  EXPECT_EQ(bytes.count("\r\n"), 3);
  // Byte 1 is the ö of Jörg: a single byte 0xF6 here, where UTF-8 would have 0xC3 followed by a
  // second byte.
  EXPECT_EQ(bytes.at(1), char(0xF6));  // Windows-1252
  const TSignature back = DecodeSignature(bytes);
  EXPECT_EQ(back.Author, QStringLiteral("Jörg"));
  EXPECT_EQ(back.EMail, QStringLiteral("joerg@example.org"));
  EXPECT_EQ(back.Date, QDate(2026, 3, 5));
  EXPECT_EQ(back.Region, QStringLiteral("Allgäu"));
  EXPECT_EQ(back.Comment, (QStringList{"Zeile 1", "Zeile 2"}));
}

TEST_F(SignatureTest, SeparatorsInsideAFieldBecomeBlanks) {
  TSignature signature = Sample();
  // A tab is what parts the fields. Kept as it is, this one would end the author at "A" and make
  // "B" the e-mail, which is why the address is checked below too.
  signature.Author = QStringLiteral("A\tB");
  signature.Region = QStringLiteral("R\r\nS");
  signature.Comment = {QStringLiteral("x\ty")};
  const TSignature back = DecodeSignature(EncodeSignature(signature));
  EXPECT_EQ(back.Author, QStringLiteral("A B"));
  EXPECT_EQ(back.EMail, QStringLiteral("joerg@example.org"));
  // CR and LF are replaced one by one, hence two blanks between R and S.
  EXPECT_EQ(back.Region, QStringLiteral("R  S"));
  EXPECT_EQ(back.Comment, QStringList{"x y"});
  // One break ends the fields line and one the single comment line; the break inside the region
  // adds none.
  EXPECT_EQ(EncodeSignature(signature).count("\r\n"), 2);
}

TEST_F(SignatureTest, OkNeedsEveryFieldAndWritesTheFile) {
  const struct {
    const char* label;
    // A plain function pointer is enough, since the lambdas capture nothing and get the dialog
    // passed in.
    void (*clear)(TFormSigEin&);
  } cases[] = {{"author", [](TFormSigEin& d) { d.Edit1->clear(); }},
               {"e-mail", [](TFormSigEin& d) { d.Edit2->clear(); }},
               {"comment", [](TFormSigEin& d) { d.Memo1->clear(); }},
               {"region", [](TFormSigEin& d) { d.Edit5->clear(); }}};
  const QString sig = dir.filePath(QStringLiteral("Trailvex.sig"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new dialog for each case, so that exactly one field is empty and the refusal can be put
    // down to it.
    TFormSigEin dialog;
    FillEntry(dialog);
    c.clear(dialog);
    dialogs.messages.clear();
    EXPECT_FALSE(dialog.Button1Click());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Sämtliche Eingabefelder müssen mit einem Text hinterlegt sein"));
    EXPECT_FALSE(QFile::exists(sig));
  }
  // Stands in for the user: RunSignatureEntry builds the dialog and the hook fills it in and
  // presses OK.
  TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Signatur eingeben"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("absender@example.org"));  // the mail settings' sender
    EXPECT_FALSE(dialog.Edit1->isReadOnly());
    dialog.Edit2->setText(QStringLiteral("keine-adresse"));
    // Setting the text moves no focus, so the check made on leaving the field has to be called by
    // hand.
    dialog.Edit2Exit();  // only a warning
    dialog.Edit5->setText(QStringLiteral("Alpen"));
    dialog.DateEdit1->setDate(QDate(2026, 3, 5));
    dialog.Memo1->setPlainText(QStringLiteral("eins\nzwei"));
    dialog.Button1Click();
  });
  dialogs.messages.clear();
  EXPECT_TRUE(RunSignatureEntry(dir.path(), true));
  // The one message is the warning about the address. OK adds none, and the odd address reaches
  // the file unchanged.
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("EMail Adresse ist ungültig!"));
  const TSignature written = DecodeSignature(ReadAll(sig));
  EXPECT_EQ(written.EMail, QStringLiteral("keine-adresse"));
  EXPECT_EQ(written.Date, QDate(2026, 3, 5));
  EXPECT_EQ(written.Comment, (QStringList{"eins", "zwei"}));
}

// The creation date typed section by section, with Right or with dots
// between, is the date shown and the date OK writes into the signature.
TEST_F(SignatureTest, ATypedDateIsShownAndWritten) {
  const QString sig = dir.filePath(QStringLiteral("Trailvex.sig"));
  for (const DateTyping& typing : kTypedNovemberFifth2002) {
    SCOPED_TRACE(typing.Name);
    // Without this, the file of the previous way of typing could satisfy the check of the written
    // date.
    QFile::remove(sig);
    TFormSigEin dialog;
    FillEntry(dialog);
    // Differs from 05.11.2002 in day, month and year, so a section the typing fails to reach shows
    // up in the result.
    dialog.DateEdit1->setDate(QDate(2009, 5, 21));
    dialog.show();
    ClickIntoTheDay(dialog.DateEdit1);
    typing.Type(dialog.DateEdit1);
    EXPECT_EQ(DateTextBox(dialog.DateEdit1)->text(), QStringLiteral("05.11.2002"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TFormSigEin::ResultOk);
    EXPECT_EQ(DecodeSignature(ReadAll(sig)).Date, QDate(2002, 11, 5));
  }
}

TEST_F(SignatureTest, EnterMovesToTheNextFieldAndTheCommentKeepsItForItsLines) {
  TFormSigEin dialog;
  dialog.TempFolder = dir.path();
  dialog.SetEntryMode(false);
  dialog.Edit1->setText(QStringLiteral("Anna"));
  dialog.Edit5->setText(QStringLiteral("Alpen"));
  dialog.show();
  // Qt reports a focus widget only for the active window; without this focusWidget() could be null
  // and the keys would have no target.
  QApplication::setActiveWindow(&dialog);
  dialog.Edit1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), dialog.Edit1);
  // Enter from field to field, as they stand in the dialog.
  for (QWidget* next : std::initializer_list<QWidget*>{dialog.Edit2, dialog.DateEdit1, dialog.Edit5, dialog.Memo1}) {
    // The key goes to whichever widget has the focus now, so each step starts where the last one
    // ended: Edit1 to Edit2, then the date, and so on to Memo1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  // In the comment Enter starts a new line.
  QTest::keyClicks(dialog.Memo1, QStringLiteral("eins"));
  QTest::keyClick(dialog.Memo1, Qt::Key_Return);
  QTest::keyClicks(dialog.Memo1, QStringLiteral("zwei"));
  EXPECT_EQ(QApplication::focusWidget(), dialog.Memo1);
  EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("eins\nzwei"));
  // Shift+Enter goes back; keypad Enter forward.
  dialog.Edit5->setFocus();
  QTest::keyClick(dialog.Edit5, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.DateEdit1);
  // Qt has two key codes: Key_Return for the main key and Key_Enter for the keypad. Both must move
  // on.
  QTest::keyClick(dialog.DateEdit1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.Edit5);
  // None of these keys was taken as the dialog's OK.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // A key taken as OK would have closed the dialog, raised a message or written the file; the
  // three checks cover each of these.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Trailvex.sig"))));
  // On a button Enter is its click: OK with every field filled.
  dialog.Button1->setFocus();
  QTest::keyClick(dialog.Button1, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), TFormSigEin::ResultOk);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Trailvex.sig"))));
}

TEST_F(SignatureTest, MailLinkCannotCarryExtraFields) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {{"anna@example.org", true},
               {"anna@example.org?attach=/etc/passwd", true},
               {"anna@example.org&cc=x@y.de", true},
               {"keine-adresse", false},
               {"@example.org", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const QUrl url = AuthorMailUrl(QLatin1String(c.address));
    if (!c.valid) {
      EXPECT_TRUE(url.isEmpty());
      continue;
    }
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QLatin1String(c.address));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject")), QStringLiteral("Contact Trailvex-Data Author"));
    // Read back as an address, the text stays whole.
    EXPECT_EQ(QUrl(url.toString(QUrl::FullyEncoded)).path(), QLatin1String(c.address));
  }
}

TEST_F(SignatureTest, ViewModeMailsTheAuthorEntryModeDoesNot) {
  RecordingShell shell;
  TFormSigEin entry;
  entry.SetEntryMode(true);
  entry.Edit2->setText(QStringLiteral("anna@example.org"));
  EXPECT_FALSE(entry.Edit2Click());
  EXPECT_TRUE(shell.urls.isEmpty());

  TFormSigEin view;
  view.SetViewMode(Sample(), QStringLiteral("Berge.zip"), QStringLiteral("3 Dateien / "), false, QImage());
  // The dialog is never shown here, so isVisible() would be false for any of its widgets.
  // isHidden() is true only for one hidden on purpose.
  EXPECT_TRUE(view.Button1->isHidden());
  EXPECT_EQ(view.Button2->text(), QStringLiteral("&OK"));
  EXPECT_TRUE(view.Memo1->isReadOnly());
  EXPECT_FALSE(view.autpic->isEnabled());  // a record-set archive without picture
  EXPECT_TRUE(view.windowTitle().endsWith(QStringLiteral(" (Berge.zip)")));
  EXPECT_TRUE(view.Edit2Click());
  ASSERT_EQ(shell.urls.size(), 1);
  EXPECT_EQ(QUrl(shell.urls[0]).path(), QStringLiteral("joerg@example.org"));

  view.Edit2->setText(QStringLiteral("a@b.de?attach=x"));
  shell.urls.clear();
  view.Edit2->setText(QStringLiteral("unbrauchbar"));
  // The unusable address stops the click before the shell is asked: no link is recorded, and the
  // user gets the message.
  EXPECT_FALSE(view.Edit2Click());
  EXPECT_TRUE(shell.urls.isEmpty());
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rMail-Client konnte nicht geöffnet werden"));
}

// A click on the author's address with the desktop's own opener, whose mail
// program fails only after five seconds: the user is told then, even when
// the dialog was closed meanwhile.
TEST_F(SignatureTest, AMailTheDesktopFailsLateIsToldToTheUser) {
  // The opener notes the address it was given, waits and ends with exit code 3, so the failure is
  // known only long after the click has returned.
  DesktopOpenerOnPath opener("echo \"$1\" >> \"$OPENER_DIR/asked\"\nsleep 5\nexit 3");
  {
    // The inner block destroys the dialog while the opener still runs; the later message therefore
    // cannot depend on it.
    TFormSigEin view;
    view.SetViewMode(Sample(), QStringLiteral("Berge.zip"), QStringLiteral("3 Dateien / "), false, QImage());
    view.show();
    QTest::mouseClick(view.Edit2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());  // the opener cannot have given up yet
  }
  // Waiting this way keeps the event loop running, which delivers the late result. Two minutes is
  // only an upper bound for slow machines; the wait ends with the first message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 120000));
  EXPECT_TRUE(opener.Read(QStringLiteral("asked")).startsWith("mailto:joerg@example.org"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rMail-Client konnte nicht geöffnet werden"));
}

TEST_F(SignatureTest, ThePictureOpensTheMakersWebPage) {
  RecordingShell shell;
  Options.UpdateUrl = QStringLiteral("https://example.org/trailvex");
  TFormSigEin entry;
  entry.SetEntryMode(true);
  TFormSigEin view;
  view.SetViewMode(Sample(), QStringLiteral("Berge.zip"), QStringLiteral("3 Dateien / "), false, QImage());
  for (TFormSigEin* dialog : {&entry, &view}) {
    shell.urls.clear();
    dialog->show();
    // Only the left button opens the page, so the right one must leave the list of links empty.
    QTest::mouseClick(dialog->Image1, Qt::RightButton);
    EXPECT_TRUE(shell.urls.isEmpty());
    QTest::mouseClick(dialog->Image1, Qt::LeftButton);
    EXPECT_EQ(shell.urls, QStringList{QStringLiteral("https://example.org/trailvex")});
    dialog->hide();
  }
}

TEST_F(SignatureTest, SecondPictureReplacesTheFirstAndIsShownAt100x100) {
  const QString red = Picture("rot.jpg", Qt::red);
  const QString blue = Picture("blau.jpg", Qt::blue);
  // A folder apart from the one holding the sources, so the copy cannot be mistaken for a picture
  // the test made.
  const QString folder = dir.filePath(QStringLiteral("temp"));
  QDir().mkpath(folder);
  QList<AuthorPictureChoice> choices{{AuthorPictureChoice::Chosen, red},
                                     {AuthorPictureChoice::Chosen, blue},
                                     {AuthorPictureChoice::Removed, QString()}};
  QStringList captions;
  // Answers each click with the next choice. takeFirst() needs a list that is not empty: three
  // choices match the three clicks below.
  SetAuthorPictureChooser([&](const QString& caption, const QString&) {
    captions << caption;
    return choices.takeFirst();
  });
  TFormSigEin dialog;
  dialog.TempFolder = folder;
  dialog.SetEntryMode(true);
  dialog.BtnJPGClick();
  dialog.BtnJPGClick();
  const QString copy = QDir(folder).filePath(QStringLiteral("JVQPic.jpg"));
  // The copy keeps one fixed name, so the second choice must overwrite the first. It is the chosen
  // file byte for byte, not the scaled picture, while Edit3 names the source.
  EXPECT_EQ(ReadAll(copy), ReadAll(blue));
  EXPECT_EQ(dialog.Edit3->text(), blue);
  ASSERT_EQ(dialog.ShownPicture().size(), QSize(100, 100));
  const QColor centre = dialog.ShownPicture().pixelColor(50, 50);
  // JPEG is lossy, so the centre is compared with bounds rather than with pure blue.
  EXPECT_GT(centre.blue(), 200);
  EXPECT_LT(centre.red(), 60);
  EXPECT_EQ(dialog.Label6->text(), QStringLiteral("Picture"));
  EXPECT_TRUE(dialog.Label7->isHidden());
  EXPECT_EQ(captions.first(), QStringLiteral("Optionales Autoren JPG auswählen"));

  dialog.BtnJPGClick();  // "No": the picture goes
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(dialog.Label6->text(), QStringLiteral("Support"));
  EXPECT_TRUE(dialog.ShownPicture().isNull());
}

TEST_F(SignatureTest, SignatureViewOfAnArchive) {
  const QString pic = Picture("autor.jpg", Qt::green);
  const QString archive = dir.filePath(QStringLiteral("Berge.zip"));
  // The first three members are packed from bytes, the picture from the file at pic.
  ASSERT_TRUE(CreateZipArchive(archive,
                               {{QStringLiteral("Berge.dat"), QString(), QByteArray(192 + 96, '\0')},
                                {QStringLiteral("Tour.kvq"), QString(), QByteArray(2048, 'k')},
                                {QStringLiteral("Trailvex.sig"), QString(), EncodeSignature(Sample())},
                                {QStringLiteral("JVQPic.jpg"), pic, QByteArray()}},
                               9));
  // Expectations inside the hook count for nothing if it never runs; this flag proves that it did.
  bool shown = false;
  TFormSigEin::SetShowHook([&shown](TFormSigEin& dialog) {
    shown = true;
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Jörg"));
    EXPECT_EQ(dialog.Edit5->text(), QStringLiteral("Allgäu"));
    EXPECT_EQ(dialog.DateEdit1->date(), QDate(2026, 3, 5));
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    // All four members are counted, the signature and the picture included. The total size that
    // follows is left open.
    EXPECT_TRUE(dialog.Label11->text().startsWith(QStringLiteral("4 Dateien / Gesamtgröße: ")));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("Gegend"));
    EXPECT_EQ(dialog.Label6->text(), QStringLiteral("Infopic"));
    EXPECT_GT(dialog.ShownPicture().pixelColor(50, 50).green(), 200);
  });
  EXPECT_EQ(ViewArchiveSignature(archive), SignatureView::Shown);
  EXPECT_TRUE(shown);

  const QString bare = dir.filePath(QStringLiteral("ohne.zip"));
  ASSERT_TRUE(CreateZipArchive(bare, {{QStringLiteral("Tour.kvq"), QString(), "k"}}, 9));
  // An archive without a signature is told apart from a refused one, by the result as well as by
  // the message.
  EXPECT_EQ(ViewArchiveSignature(bare), SignatureView::Missing);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("    Signatur nicht vorhanden    "));

  const QString evil = dir.filePath(QStringLiteral("evil.zip"));
  // The name ends in Trailvex.sig, but its path leads out of the target folder. The archive must
  // be refused as a whole, not treated as one without a signature.
  ASSERT_TRUE(CreateZipArchive(evil, {{QStringLiteral("../Trailvex.sig"), QString(), "x"}}, 9));
  EXPECT_EQ(ViewArchiveSignature(evil), SignatureView::Refused);
  EXPECT_EQ(
      dialogs.messages.last().text,
      QStringLiteral("Zip-Archiv korrupt!\r\nDer Eintrag '../Trailvex.sig' würde außerhalb des Zielordners landen."));
  // Looks in the parent of dir, where the entry would have landed had its path been followed from
  // there.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("../Trailvex.sig"))));
}
