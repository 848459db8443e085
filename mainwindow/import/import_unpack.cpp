/*
 * Takes one file out of an archive into memory while the main window shows progress and Escape can
 * stop the work. The unpacking lists the entries, picks a member, reads it whole and reports it to
 * the progress object as one batch; that object turns the events into bar positions and lets
 * pending messages run. The caller's bytes are replaced after a successful, uncancelled read.
 */
#include "mainwindow/import/import_unpack.h"

#include "mainwindow/frame/escape_watch.h"

#include "formats/kml_points.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

ZipProgress::ZipProgress(MainWindowServices& window) : window_(window), escape_(std::make_unique<EscapeWatch>()) {}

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
      // With 500 of 2000 bytes done this gives 2500 + 1 = 2501. An empty batch skips the division,
      // and the bar stays at 1.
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

bool UnpackFirstMember(const QString& archive, const QString& mask, QByteArray& bytes, QString* refusal) {
  // Emptied first, so that a text left from an earlier call is not taken for a new refusal.
  if (refusal) refusal->clear();
  MainWindowServices& window = MainWindow();
  const QString panel = window.PanelText(3);
  bool read = false;
  {
    ZipProgress progress(window);
    const QStringList members = ListZipEntries(archive);
    progress.Start(int(members.size()) + 10000);
    // Only the one member is read, into memory: nothing of the archive
    // reaches the disk, and no name in it can point anywhere.
    const QString member = progress.Cancelled() ? QString() : FirstRootZipMember(members, mask);
    QByteArray data;
    QString error;
    ZipProblem problem = ZipProblem::None;
    if (!member.isEmpty() && ReadZipMember(archive, member, data, &error, kZipMemberReadLimit, &problem)) {
      progress.Event(ZipProgress::BatchTotal, data.size(), member);
      progress.Event(ZipProgress::MemberBytes, data.size(), member);
      // The two events ran pending messages, so an Escape pressed during the read is seen here and
      // the data is dropped.
      read = !progress.Cancelled();
    } else if (problem == ZipProblem::MemberTooLarge && refusal) {
      *refusal = error;
    }
    progress.Event(ZipProgress::BatchEnd, 0, QString());
    if (read) bytes = data;
  }
  window.SetPanelText(3, panel);
  window.SetProgress(0, 100);
  window.HideProgress();
  return read;
}
