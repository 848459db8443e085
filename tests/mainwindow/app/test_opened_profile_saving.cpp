// A profile file opened from anywhere is the file "Profil Speichern" writes,
// in a later run of the program too: opened by "Profil Laden", from the
// command line, from the recent list or by a drop, changed and saved, the
// file holds the change and no second copy turns up in the profile folder.
// So it stays through the program's own temporary loads (the combining of
// two tours) and when the save question before another file is answered
// "Ja".

#include "mainwindow/app/program_session.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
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

QByteArray ProfileText(const QString& path) {
  QByteArray text;
  return TMyReadList::LoadText(path, true, text) ? text : QByteArray();
}

// The text lines of a stored profile without what the edits of the test
// change: the altitude scale (field 7 of the header) and the snapshot
// pictures (field 9 of the sample lines).
QList<QByteArray> LinesBesideTheEdits(const QString& path) {
  QList<QByteArray> lines = ProfileText(path).split('\n');
  for (int i = 1; i < lines.size() && lines.at(i).trimmed() != "***"; ++i) {
    QList<QByteArray> fields = lines.at(i).trimmed().split('\t');
    const int edited = i == 1 ? 7 : 9;
    if (fields.size() > edited) fields[edited].clear();
    lines[i] = fields.join('\t');
  }
  return lines;
}

// Every file below the folder, its subfolders included.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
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

void DropOnTheWindow(TFormTrailvex& form, const QString& file, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at = form.Profil->mapTo(&form, QPoint(60, 40));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(&form, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(&form, &drop);
  QCoreApplication::processEvents();
}

class OpenedProfileSavingTest : public ::testing::Test {
 protected:
  static QList<int> HeartRates() {
    QList<int> rates;
    for (int i = 0; i <= LastSample; ++i) rates << Recording->HeartRate[i];
    return rates;
  }
  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& message : dialogs_.messages) texts << message.text;
    return texts;
  }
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

TEST_F(OpenedProfileSavingTest, CombiningAndTheSaveQuestionWriteTheChosenFile) {
  SKIP_WITHOUT_CORPUS();
  const QString ride = TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm");
  // Recorded beside it by another device: appended or merged as the second tour,
  // or the file opened next.
  const QString second = TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm");
  const QString chosen = home_.filePath(QStringLiteral("out/neu.kvq"));
  const QString stored = home_.filePath(QStringLiteral("quelle/neu.kvq"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).absolutePath()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(stored).absolutePath()));
  const QString picture = home_.filePath(QStringLiteral("gipfel.jpg"));
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  ASSERT_TRUE(photo.save(picture, "JPG"));
  {
    // The ride kept as a profile outside the profile folder.
    ProgramSession first({ride}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    ASSERT_TRUE(Options.RecordingLoaded);
    dialogs_.files.enqueue(stored);
    Trigger(first.Form(), "DateiSpeichernunter1");
    ASSERT_TRUE(QFileInfo(stored).isFile());
    first.Finish();
  }

  enum class Origin { SaveAs, Load, CommandLine };
  const struct {
    const char* name;
    Origin origin;
  } origins[] = {{"Speichern unter", Origin::SaveAs},
                 {"Profil Laden", Origin::Load},
                 {"command line", Origin::CommandLine}};
  enum class Then { Concatenate, Merge, RecentFile, Drop, Save, Close };
  const struct {
    const char* name;
    Then then;
  } actions[] = {{"Touren verketten", Then::Concatenate},
                 {"Touren zusammenführen", Then::Merge},
                 {"a file of the recent list", Then::RecentFile},
                 {"a dropped file", Then::Drop},
                 {"Profil Speichern", Then::Save},
                 {"closing the window", Then::Close}};
  // By riding time, the heart rate of the second tour.
  TFormMergeZeitV::SetShowHook([](TFormMergeZeitV& dialog) {
    dialog.RidingTime->setFocus();
    QTest::keyClick(dialog.RidingTime, Qt::Key_Space);
    dialog.chkPuls->setFocus();
    QTest::keyClick(dialog.chkPuls, Qt::Key_Space);
    QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  });
  int scale = 41;
  for (const auto& origin : origins) {
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(origin.name) + " / " + action.name);
      QFile::remove(chosen);
      if (origin.origin != Origin::SaveAs) ASSERT_TRUE(QFile::copy(stored, chosen));
      ProgramSession session(origin.origin == Origin::CommandLine ? QStringList{chosen} : QStringList(), false);
      ASSERT_TRUE(session.Start());
      session.Activate();
      TFormTrailvex& form = session.Form();
      if (origin.origin == Origin::SaveAs) {
        dialogs_.files.enqueue(ride);
        Trigger(form, "HRMImport1");
        ASSERT_TRUE(Options.RecordingLoaded);
        dialogs_.files.enqueue(chosen);
        Trigger(form, "DateiSpeichernunter1");
      } else if (origin.origin == Origin::Load) {
        dialogs_.files.enqueue(chosen);
        Trigger(form, "DateiLaden1");
      }
      ASSERT_TRUE(dialogs_.files.isEmpty());
      ASSERT_TRUE(Options.RecordingLoaded);
      ASSERT_EQ(QFileInfo(Options.ProfilePath).absoluteFilePath(), chosen);
      const QString profileFolder = Options.ProfileFolder;
      ASSERT_FALSE(profileFolder.isEmpty());
      for (const QString& file : FilesBelow(profileFolder)) QFile::remove(file);
      const QByteArray before = Bytes(chosen);
      ASSERT_FALSE(before.isEmpty());
      const QList<QByteArray> linesBefore = LinesBesideTheEdits(chosen);
      const int lastBefore = LastSample;
      const QList<int> heartRatesBefore = HeartRates();

      dialogs_.questions.clear();
      const QString typed = QString::number(scale++);
      bool compareWithTheRecording = true;
      switch (action.then) {
        case Then::Concatenate:
        case Then::Merge:
          dialogs_.files.enqueue(second);
          Trigger(form, action.then == Then::Concatenate ? "KVQDateienzusammenfgen1" : "KVQDateienzusammenfhrenmergen1");
          ASSERT_TRUE(dialogs_.files.isEmpty());
          ASSERT_TRUE(Options.Modified);
          if (action.then == Then::Concatenate)
            ASSERT_GT(LastSample, lastBefore);
          else
            ASSERT_NE(HeartRates(), heartRatesBefore) << MessageTexts().join('|').toStdString();
          dialogs_.answers.enqueue(DialogAnswer::Yes);  // "Datei schon vorhanden! Überschreiben?"
          Trigger(form, "DateiSpeichern1");
          break;
        case Then::Save:
          TypeAltitudeScale(form, typed);
          dialogs_.answers.enqueue(DialogAnswer::Yes);
          Trigger(form, "DateiSpeichern1");
          break;
        case Then::RecentFile:
        case Then::Drop:
        case Then::Close: {
          // A changed altitude scale and a picture attached to the chart
          // with Shift, which makes the tour modified.
          TypeAltitudeScale(form, typed);
          DropOnTheWindow(form, picture, Qt::ShiftModifier);
          ASSERT_TRUE(Options.Modified);
          // "Ja" to the save question, "Ja" to overwriting the chosen file.
          dialogs_.answers.enqueue(DialogAnswer::Yes);
          dialogs_.answers.enqueue(DialogAnswer::Yes);
          if (action.then == Then::RecentFile) {
            form.AddToRecentFiles(second);
            QMenu* history = form.Surface(QStringLiteral("History1"));
            ASSERT_NE(history, nullptr);
            QAction* newest = history->findChild<QAction*>(QStringLiteral("HistoryFile0"));
            ASSERT_NE(newest, nullptr);
            ASSERT_EQ(newest->data().toString(), second);
            newest->trigger();
          } else if (action.then == Then::Drop) {
            DropOnTheWindow(form, second);
          } else {
            form.close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          }
          // The save question, then the question about overwriting the
          // chosen file.
          EXPECT_EQ(dialogs_.questions.size(), 2);
          EXPECT_EQ(dialogs_.questions.value(0).text, SaveQuestionText(QStringLiteral("neu.kvq")));
          if (action.then != Then::Close) {
            // The file asked for came in.
            EXPECT_EQ(QFileInfo(Options.ProfilePath).canonicalFilePath(), QFileInfo(second).canonicalFilePath());
          }
          compareWithTheRecording = false;
          break;
        }
      }
      EXPECT_TRUE(dialogs_.answers.isEmpty());
      dialogs_.answers.clear();
      EXPECT_FALSE(Options.Modified);
      EXPECT_EQ(FilesBelow(profileFolder), QStringList());
      EXPECT_NE(Bytes(chosen), before);
      if (compareWithTheRecording) {
        // The chosen file holds exactly what the program writes for the
        // recording now.
        const QString reference = home_.filePath(QStringLiteral("vergleich.kvq"));
        QFile::remove(reference);
        dialogs_.files.enqueue(reference);
        Trigger(form, "DateiSpeichernunter1");
        EXPECT_EQ(Bytes(chosen), Bytes(reference));
      } else {
        // The tour as it was, with the altitude scale typed.
        EXPECT_EQ(StoredAltitudeScale(chosen), typed);
        EXPECT_TRUE(ProfileText(chosen).contains("\t" + picture.toUtf8() + "\t")) << picture.toStdString();
        EXPECT_EQ(LinesBesideTheEdits(chosen), linesBefore);
      }
      dialogs_.files.clear();
      Options.Modified = false;
      session.Finish();
    }
  }
  TFormMergeZeitV::SetShowHook({});
}

}  // namespace
