// A profile file opened from anywhere is the file "Profil Speichern" writes,
// in a later run of the program too: opened by "Profil Laden", from the
// command line, from the recent list or by a drop, changed and saved, the
// file holds the change and no second copy turns up in the profile folder.

#include "mainwindow/app/program_session.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/read_list.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Field 7 of the header line: the altitude scale x 100.
QString StoredAltitudeScale(const QString& path) {
  QByteArray text;
  if (!TMyReadList::LoadText(path, true, text)) return {};
  const QList<QByteArray> lines = text.split('\n');
  if (lines.size() < 2) return {};
  const QList<QByteArray> fields = lines.at(1).trimmed().split('\t');
  return fields.size() > 7 ? QString::fromLatin1(fields.at(7)) : QString();
}

void Trigger(TFormTrailvex& form, const char* name) {
  QAction* action = form.Command(QLatin1String(name));
  ASSERT_NE(action, nullptr) << name;
  ASSERT_TRUE(action->isEnabled()) << name;
  action->trigger();
}

// The user types a new altitude stretch factor into its box and presses Enter.
void TypeAltitudeScale(TFormTrailvex& form, const QString& value) {
  form.Edit1->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(form.Edit1, Qt::Key_Backspace);
  QTest::keyClicks(form.Edit1, value);
  QTest::keyClick(form.Edit1, Qt::Key_Return);
}

void DropOnTheWindow(TFormTrailvex& form, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at = form.Profil->mapTo(&form, QPoint(60, 40));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  QCoreApplication::processEvents();
}

class OpenedProfileSavingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  void TearDown() override { MakeFree(); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(OpenedProfileSavingTest, EveryWayOfOpeningSavesIntoTheOpenedFile) {
  const QString opened = home_.filePath(QStringLiteral("out/neu.kvq"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(opened).absolutePath()));
  QString profileFolder;
  {
    // The first run reads the sample ride and saves it as out/neu.kvq.
    ProgramSession first({TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    ASSERT_TRUE(Options.RecordingLoaded);
    dialogs_.files.enqueue(opened);
    Trigger(first.Form(), "DateiSpeichernunter1");
    ASSERT_TRUE(QFileInfo(opened).isFile());
    profileFolder = Options.ProfileFolder;
    first.Finish();
  }
  ASSERT_FALSE(profileFolder.isEmpty());
  // The sample ride went into the profile folder on import; what matters is
  // that the opened file's name never appears there.
  const QString secondCopy = QDir(profileFolder).filePath(QStringLiteral("neu.kvq"));
  ASSERT_FALSE(QFileInfo::exists(secondCopy));

  struct Way {
    const char* name;
    QStringList arguments;
    std::function<void(TFormTrailvex&)> open;
  };
  // In this order: the first one puts the file into the recent list.
  const Way ways[] = {
      {"Profil Laden", {},
       [&](TFormTrailvex& form) {
         dialogs_.files.enqueue(opened);
         Trigger(form, "DateiLaden1");
       }},
      {"command line", {opened}, [](TFormTrailvex&) {}},
      {"recent list", {},
       [&](TFormTrailvex& form) {
         QMenu* history = form.Surface(QStringLiteral("History1"));
         ASSERT_NE(history, nullptr);
         QAction* newest = history->findChild<QAction*>(QStringLiteral("HistoryFile0"));
         ASSERT_NE(newest, nullptr);
         ASSERT_EQ(QFileInfo(newest->data().toString()).absoluteFilePath(), opened);
         newest->trigger();
       }},
      {"drop", {}, [&](TFormTrailvex& form) { DropOnTheWindow(form, opened); }},
  };
  int scale = 31;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const QByteArray before = Bytes(opened);
    ProgramSession session(way.arguments, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    TFormTrailvex& form = session.Form();
    way.open(form);
    ASSERT_TRUE(Options.RecordingLoaded);
    ASSERT_EQ(QFileInfo(Options.ProfilePath).absoluteFilePath(), opened);

    const QString typed = QString::number(scale++);
    TypeAltitudeScale(form, typed);
    dialogs_.answers.enqueue(DialogAnswer::Yes);  // "Datei schon vorhanden! Überschreiben?"
    Trigger(form, "DateiSpeichern1");

    EXPECT_NE(Bytes(opened), before);
    EXPECT_EQ(StoredAltitudeScale(opened), typed);
    EXPECT_FALSE(QFileInfo::exists(secondCopy));
    EXPECT_TRUE(QDir(profileFolder).entryList({QStringLiteral("neu*")}, QDir::Files).isEmpty());
    // The opened file holds exactly what the program writes for the
    // recording now.
    const QString reference = home_.filePath(QStringLiteral("vergleich.kvq"));
    QFile::remove(reference);
    dialogs_.files.enqueue(reference);
    Trigger(form, "DateiSpeichernunter1");
    EXPECT_EQ(Bytes(opened), Bytes(reference));
    session.Finish();
  }
}

}  // namespace
