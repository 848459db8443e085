// The program's file dialog on a real screen: its list names types, sizes
// and dates in German, whatever the system's locale, and each column shows
// its texts whole.
#include "screen_test.h"

#include "mainwindow/app/program_start.h"
#include "platform/dialog_service.h"

#include <QCoreApplication>
#include <QDateTime>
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

}  // namespace
