/*
 * Unpacks an archive into a temporary folder and returns the content of the first file that fits a
 * mask, with a progress bar that Escape can stop. UnpackFirstMember drives ZipProgress through one
 * total, an event per member and an end; each event also lets the window process its input, which
 * is how a key press reaches EscapeWatch.
 */
#include "mainwindow/import_unpack.h"

#include "model/file_utils.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

// Notes a press of Escape anywhere in the program (the old program polled
// the key state during unpacking).
class EscapeWatch : public QObject {
 public:
  // A filter on the application object sees the events of its objects before they do, so the focus
  // doesn't matter. Qt drops the filter when this object is destroyed.
  EscapeWatch() {
    if (QCoreApplication* application = QCoreApplication::instance())
      application->installEventFilter(this);
  }
  bool Pressed() const { return pressed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      pressed_ = true;
    // The key press is only noted and still reaches its receiver. Once set, the flag stays set for
    // the life of the watch.
    return false;
  }

 private:
  bool pressed_ = false;
};

ZipProgress::ZipProgress(MainWindowServices& window)
    : window_(window), escape_(std::make_unique<EscapeWatch>()) {}

// Defined here because the unique_ptr can delete EscapeWatch only where its full type is known.
ZipProgress::~ZipProgress() = default;

void ZipProgress::Start(int maximum) {
  maximum_ = maximum;
  position_ = 0;
  shown_ = true;
  window_.SetProgress(position_, maximum_);
}

void ZipProgress::Event(int type, qint64 bytes, const QString& member) {
  Q_UNUSED(member);
  if (!shown_) Start(maximum_);
  window_.SetCursor(CursorShape::PageAnimation);
  window_.ProcessEvents();
  switch (type) {
    case BatchTotal:
      position_ = 1;
      total_ = bytes;
      done_ = 0;
      break;
    case MemberBytes:
      done_ += bytes;
      // The bar runs from 1 to 10001 by share of bytes: 500 of 2000 give 2500 + 1 = 2501. A total
      // of 0 leaves the position alone and avoids a division by zero.
      if (total_ != 0) position_ = int(Round(double(done_) * 10000.0 / double(total_))) + 1;
      break;
    case BatchEnd:
      position_ = 0;
      break;
    default:
      return;
  }
  window_.SetProgress(position_, maximum_);
}

bool ZipProgress::Cancelled() const { return escape_->Pressed(); }

bool UnpackFirstMember(const QString& archive, const QString& mask, QByteArray& bytes) {
  MainWindowServices& window = MainWindow();
  // A folder of this call's own: nothing else reads or clears it.
  QTemporaryDir folder;
  if (!folder.isValid()) return false;

  const QString panel = window.PanelText(3);
  bool cancelled = false;
  {
    ZipProgress progress(window);
    const QStringList members = ListZipEntries(archive);
    progress.Start(int(members.size()) + 10000);
    progress.Event(ZipProgress::BatchTotal, ZipUncompressedTotal(archive), QString());
    // One event per member, so the bar moves and Escape is seen between
    // members. A refused or damaged member leaves the others extracted; they
    // are looked at all the same.
    if (!progress.Cancelled()) {
      ExtractZipSafely(archive, folder.path(), nullptr, nullptr,
                       [&progress](const QString& name, qint64 size) {
                         progress.Event(ZipProgress::MemberBytes, size, name);
                         // After Escape this returns false to the extraction, so a cancel is
                         // noticed between members, not within one.
                         return !progress.Cancelled();
                       });
    }
    progress.Event(ZipProgress::BatchEnd, 0, QString());
    cancelled = progress.Cancelled();
  }
  window.SetPanelText(3, panel);
  window.SetProgress(0, 100);
  window.HideProgress();
  // A cancelled run yields nothing, even if the wanted member was already unpacked; bytes stays
  // untouched.
  if (cancelled) return false;

  QStringList found;
  FindFiles(found, folder.path(), mask);
  for (const QString& path : found) {
    // A folder can fit the mask too and is passed over.
    if (!QFileInfo(path).isFile()) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The content is read into memory because the temporary folder is deleted on return.
    bytes = file.readAll();
    return true;
  }
  return false;
}
