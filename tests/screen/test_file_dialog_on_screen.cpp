// The program's file dialog on a real screen: its list names types, sizes
// and dates in German, whatever the system's locale, and each column shows
// its texts whole; a save dialog opens in the folder it proposes, also one
// that did not exist yet.
#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "platform/dialog_service.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

TEST(FileDialogOnScreen, TheListShowsGermanTypesSizesAndDatesWhole) {
  // The program's start makes its locale German; put back what it changes.
  const QLocale locale;
  const QString name = QCoreApplication::applicationName();
  const QString organisation = QCoreApplication::organizationName();
  ConfigureApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Bilder")));
  for (const char* file : {"Alpenüberquerung Tag 3.gpx", "polar.hrm", "Tour.kml"}) {
    QFile out(dir.filePath(QString::fromUtf8(file)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4000, 'x'));
  }

  QStringList types;
  QStringList cut;
  SetFileDialogShowHook([&](QFileDialog& dialog) {
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_TRUE(screen::PumpUntil([&] { return model->rowCount(view->rootIndex()) == 4; }));
    screen::Pump(200);
    const QFontMetrics metrics(view->font());
    for (int row = 0; row < 4; ++row) {
      types << model->index(row, 2, view->rootIndex()).data().toString();
      for (int column = 1; column < 4; ++column) {
        const QString text = model->index(row, column, view->rootIndex()).data().toString();
        if (metrics.horizontalAdvance(text) > view->columnWidth(column)) cut << text;
      }
    }
    // The dialog is wide enough to show the four columns side by side.
    int total = 0;
    for (int column = 0; column < 4; ++column) total += view->columnWidth(column);
    if (total > view->viewport()->width())
      cut << QStringLiteral("the list (%1 of %2 px)").arg(view->viewport()->width()).arg(total);
    for (int column = 0; column < 4; ++column) {
      const QString heading = model->headerData(column, Qt::Horizontal).toString();
      if (view->header()->fontMetrics().horizontalAdvance(heading) > view->header()->sectionSize(column))
        cut << heading;
    }
  });
  DialogService::FileRequest request;
  request.InitialDir = dir.path();
  request.Title = QStringLiteral("Datei laden");
  WidgetDialogService()->runFileDialog(request);
  SetFileDialogShowHook({});
  QLocale::setDefault(locale);
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setOrganizationName(organisation);

  EXPECT_TRUE(types.contains(QStringLiteral("Dateiordner"))) << types.join(u'|').toStdString();
  EXPECT_TRUE(types.contains(QStringLiteral("GPX geographische Daten"))) << types.join(u'|').toStdString();
  EXPECT_TRUE(types.contains(QStringLiteral("HRM-Datei"))) << types.join(u'|').toStdString();
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
}

// A folder of long file names is read after the dialog opened: the dialog
// widens to show the columns side by side and stays whole on the screen,
// its buttons in reach.
TEST(FileDialogOnScreen, AFolderOfLongNamesWidensTheDialogInsideTheScreen) {
  QTemporaryDir dir;
  const QString longName = QStringLiteral("Alpenüberquerung mit dem Rennrad über das Stilfser Joch, Tag ");
  for (int day = 1; day <= 3; ++day) {
    QFile out(dir.filePath(longName + QString::number(day) + QStringLiteral(" (Aufzeichnung vom Brustgurt).hrm")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4000, 'x'));
  }

  bool shown = false;
  QRect opened;
  QRect grown;
  QRect area;
  QStringList outside;
  SetFileDialogShowHook([&](QFileDialog& dialog) {
    shown = true;
    // Where Qt placed it: the folder is read only once events run.
    opened = dialog.geometry();
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(screen::PumpUntil([view] { return view->model()->rowCount(view->rootIndex()) == 3; }));
    screen::Pump(200);
    grown = dialog.frameGeometry();
    area = dialog.screen()->availableGeometry();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons())
      if (!area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) outside << button->text();
  });
  DialogService::FileRequest request;
  request.InitialDir = dir.path();
  request.Title = QStringLiteral("Profildaten importieren");
  WidgetDialogService()->runFileDialog(request);
  SetFileDialogShowHook({});

  ASSERT_TRUE(shown);
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  EXPECT_GT(grown.width(), opened.width()) << "the dialog did not widen for the long names";
  EXPECT_TRUE(area.contains(grown)) << text(grown) << " (opened " << text(opened) << ") on " << text(area);
  EXPECT_TRUE(outside.isEmpty()) << "out of reach: " << outside.join(u'|').toStdString();
}

}  // namespace

namespace {

// "Profildaten importieren" (Ctrl+I) in the program: the list of file types
// opens under its box, within the screen, and shows each filter from its
// start (a filter wider than the screen is shortened in its middle).
class ImportDialogListOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    screen::ProgramOnScreenTest::SetUp();
    SetDialogService(WidgetDialogService());
  }
  void TearDown() override {
    SetFileDialogShowHook({});
    SetDialogService(nullptr);
    screen::ProgramOnScreenTest::TearDown();
  }
};

TEST_F(ImportDialogListOnScreenTest, TheFileTypeListOpensUnderItsBoxWithinTheScreen) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  bool shown = false;
  QRect box;
  QRect list;
  QRect area;
  QStringList cutAtTheStart;
  SetFileDialogShowHook([&](QFileDialog& dialog) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_TRUE(types->isVisible());
    ASSERT_GE(types->count(), 20);
    screen::UserClick(types);
    QAbstractItemView* view = types->view();
    ASSERT_TRUE(screen::PumpUntil([view] { return view->isVisible() && screen::Exposed(view->window()); }));
    screen::WaitForRepaint(view->window());
    box = QRect(types->mapToGlobal(QPoint(0, 0)), types->size());
    list = view->window()->frameGeometry();
    area = types->screen()->availableGeometry();
    // Each item shows whole, or shortened where its start stays in sight.
    const QFontMetrics metrics(view->font());
    for (int row = 0; row < types->count(); ++row) {
      const QModelIndex index = view->model()->index(row, types->modelColumn(), view->rootIndex());
      const QString text = index.data().toString();
      const int room = view->visualRect(index).width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
      if (metrics.horizontalAdvance(text) <= room) continue;
      if (view->textElideMode() != Qt::ElideMiddle && view->textElideMode() != Qt::ElideRight &&
          !view->property("wrapping").toBool())
        cutAtTheStart << text;
    }
    types->hidePopup();
    dialog.reject();
  });
  // Ctrl+I reaches the window the user works in.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, screen::kHangMs));
  screen::UserKey(&form, Qt::Key_I, Qt::ControlModifier);
  ASSERT_TRUE(shown) << "Ctrl+I showed no file dialog";
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  EXPECT_TRUE(area.contains(list)) << text(list) << " on " << text(area);
  EXPECT_GE(list.top(), box.bottom() - 1) << text(list) << " under " << text(box);
  EXPECT_GE(list.left(), box.left() - 2) << text(list) << " under " << text(box);
  EXPECT_LT(list.left(), box.right()) << text(list) << " under " << text(box);
  EXPECT_TRUE(cutAtTheStart.isEmpty()) << cutAtTheStart.join(u'|').toStdString();
}

}  // namespace

namespace {

// Asks like the test's dialog service, but shows the program's own save
// dialog.
class RealSaveDialog : public FakeDialogService {
 public:
  QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override {
    questions << Shown{DialogKind::Question, title, QString()};
    return WidgetDialogService()->chooseSaveFile(title, folder, filter);
  }
};

// A clipboard text of the training analyser whose third row does not read,
// imported by "Importiere Tacx Analyser 'Klemmbrett" in a fresh
// installation (no "Exporte" folder yet): asked to keep the text, the user
// finds the save dialog "Klemmbrettdaten speichern..." in "Exporte".
class ClipboardSaveOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    SetFileDialogShowHook({});
    QGuiApplication::clipboard()->clear();
    screen::ProgramOnScreenTest::TearDown();
  }
  RealSaveDialog saving_;
};

TEST_F(ClipboardSaveOnScreenTest, TheSaveDialogOpensInTheExportFolder) {
  TFormTrailvex& form = ActiveForm();
  const QString exports = QDir::cleanPath(Options.WorkFolder + QStringLiteral("/Exporte"));
  QDir(exports).removeRecursively();
  ASSERT_FALSE(QFileInfo::exists(exports));
  const QString units = QStringLiteral("  (h:m:s)  (km)  (km/h)  (W)  (rpm)  (bpm)  (%)");
  const QStringList lines = {QStringLiteral("Bergfahrt  12/05/2024  18:30"),
                             QStringLiteral("Athlet"),
                             QString(),
                             units,
                             QStringLiteral("Nr  Zeit  Strecke  Tempo  Leistung  Kadenz  Puls  Steigung"),
                             QStringLiteral("1  0:00:10  0,10  30,0  200  90  140  2,0"),
                             QStringLiteral("2  0:00:20  0,20  30,0  210  90  140  2,0"),
                             QStringLiteral("3  0:00:30  0,30  30,0  2O0  90  140  2,0")};
  QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
  saving_.answers.enqueue(DialogAnswer::Yes);

  bool shown = false;
  QString folder;
  SetFileDialogShowHook([&](QFileDialog& dialog) {
    shown = true;
    EXPECT_TRUE(screen::WaitExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Klemmbrettdaten speichern..."));
    folder = QDir::cleanPath(dialog.directory().absolutePath());
    dialog.reject();
  });
  QAction* command = form.Command(QStringLiteral("mnuTacxAnalyserClipboardImportieren1"));
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_TRUE(shown) << "no save dialog came";
  EXPECT_EQ(folder.toStdString(), exports.toStdString());
}

}  // namespace
