#include "platform/german_file_list.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMimeDatabase>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

#include "platform/modal_run.h"

namespace {

// Columns of Qt's file system model.
enum FileColumn { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Answers the three columns that Qt fills from the system's locale and the
// MIME database's language with the program's German texts.
class GermanFileColumns final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const bool ownText = role == Qt::DisplayRole &&
                         (index.column() == SizeColumn || index.column() == TypeColumn || index.column() == DateColumn);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!ownText || !files) return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
      case SizeColumn:
        return info.isDir() ? QString() : GermanFileSizeText(info.size());
      case TypeColumn:
        return GermanFileTypeText(info);
      default:
        return GermanFileDateText(info);
    }
  }
};

// Each column as wide as its texts; the dialog grows (within its screen) so
// that the list shows them all side by side. A dialog already up (the folder
// is read after it opened) grows to both sides, staying centred where it
// stood, and is kept inside its screen: grown to the right alone, long names
// would push its right side and its buttons off the screen.
void SizeColumnsToTheirTexts(QTreeView& view) {
  if (!view.model()) return;
  int total = 0;
  for (int column = 0; column < view.model()->columnCount(view.rootIndex()); ++column) {
    view.resizeColumnToContents(column);
    if (!view.isColumnHidden(column)) total += view.columnWidth(column);
  }
  QWidget* dialog = view.window();
  const int missing = total - view.viewport()->width();
  if (missing <= 0 || !dialog) return;
  const QScreen* screen = dialog->screen();
  const int room = screen ? screen->availableGeometry().width() - dialog->frameGeometry().width() : missing;
  const int grow = std::min(missing, std::max(0, room));
  if (grow <= 0) return;
  dialog->resize(dialog->width() + grow, dialog->height());
  if (!dialog->isVisible()) return;
  dialog->move(dialog->x() - grow / 2, dialog->y());
  KeepInsideScreen(*dialog);
}

}  // namespace

QString GermanFileTypeText(const QFileInfo& info) {
  if (info.isDir()) return QStringLiteral("Dateiordner");
  // By the name alone: the list never opens a file to tell its kind.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  if (type.isValid() && !type.isDefault() && !type.comment().isEmpty()) return type.comment();
  const QString suffix = info.suffix();
  if (suffix.isEmpty()) return QStringLiteral("Datei");
  return suffix.toUpper() + QStringLiteral("-Datei");
}

QString GermanFileSizeText(qint64 bytes) {
  qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
  QString digits = QString::number(kilobytes);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
  return digits + QStringLiteral(" KB");
}

QString GermanFileDateText(const QFileInfo& info) {
  const QDateTime modified = info.lastModified();
  return modified.isValid() ? modified.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
}

void ShowFileListInGerman(QFileDialog& dialog) {
  if (!dialog.testOption(QFileDialog::DontUseNativeDialog)) return;
  dialog.setProxyModel(new GermanFileColumns(&dialog));
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (!view || !files) return;
  // The model reads a folder in the background; its texts are known only
  // once it says the folder is read.
  QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                   [view] { QTimer::singleShot(0, view, [view] { SizeColumnsToTheirTexts(*view); }); });
  QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, view, [view] { SizeColumnsToTheirTexts(*view); });
  SizeColumnsToTheirTexts(*view);
}
