#include "platform/temporary_journal.h"

#include "platform/process_alive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// "<process number>-<six letters or digits>.journal": the random part keeps
// a new process apart from an ended one that had the same number.
const QRegularExpression& JournalNamePattern() {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,10})-[0-9a-z]{6}\\.journal$"));
  return pattern;
}

QString DefaultFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (data.isEmpty()) return {};
  QString host = QSysInfo::machineHostName();
  for (QChar& c : host)
    if (!(c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_')) c = u'_';
  if (host.isEmpty() || host.startsWith(u'.')) host.prepend(QStringLiteral("host"));
  return QDir(data).filePath(QStringLiteral("Temporaries/") + host);
}

// One line per event: "+" or "-" and the path, with "%", line breaks and
// carriage returns escaped (a file name may hold them).
QByteArray Line(char sign, const QString& path) {
  QByteArray text = path.toUtf8();
  text.replace('%', "%25").replace('\n', "%0A").replace('\r', "%0D");
  return sign + text + '\n';
}

// The paths a journal still lists, in the order they were noted.
QStringList Pending(const QByteArray& journal) {
  QStringList pending;
  for (const QByteArray& line : journal.split('\n')) {
    if (line.size() < 2) continue;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(1)));
    if (line[0] == '+') pending << path;
    else if (line[0] == '-') pending.removeOne(path);
  }
  return pending;
}

class Journal {
 public:
  ~Journal() { Close(); }

  void SetFolder(const QString& folder) {
    QMutexLocker lock(&mutex_);
    Close();
    folder_ = folder;
  }

  QString Folder() {
    QMutexLocker lock(&mutex_);
    return FolderLocked();
  }

  QString OwnFile() {
    QMutexLocker lock(&mutex_);
    return file_.isOpen() ? file_.fileName() : QString();
  }

  void Note(const QString& path) {
    QMutexLocker lock(&mutex_);
    ++pending_[path];
    // A journal opened now writes what is pending, this path included.
    if (file_.isOpen()) file_.write(Line('+', path));
    else Open();
  }

  void Forget(const QString& path) {
    QMutexLocker lock(&mutex_);
    const auto it = pending_.find(path);
    if (it == pending_.end()) return;
    if (--it.value() == 0) pending_.erase(it);
    if (!file_.isOpen()) return;
    // With nothing pending the journal starts afresh, so it stays small
    // however many files a run writes.
    if (pending_.isEmpty()) {
      file_.resize(0);
    } else {
      file_.write(Line('-', path));
    }
  }

 private:
  QString FolderLocked() {
    if (folder_.isEmpty()) folder_ = DefaultFolder();
    return folder_;
  }

  bool Open() {
    if (file_.isOpen()) return true;
    const QString folder = FolderLocked();
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QString pid = QString::number(CurrentProcessId());
    for (int attempt = 0; attempt < 8; ++attempt) {
      const QString name =
          pid + u'-' +
          QString::number(QRandomGenerator::global()->generate() & 0x7FFFFFF, 36).rightJustified(6, u'0') +
          QStringLiteral(".journal");
      file_.setFileName(QDir(folder).filePath(name));
      if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // What is pending before the journal could be opened.
        for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
          for (int i = 0; i < it.value(); ++i) file_.write(Line('+', it.key()));
        return true;
      }
    }
    return false;
  }

  // A run that ends normally leaves no journal, unless something is still
  // pending (a writer that was never finished).
  void Close() {
    if (!file_.isOpen()) return;
    file_.close();
    if (pending_.isEmpty()) QFile::remove(file_.fileName());
  }

  QMutex mutex_;
  QString folder_;
  QFile file_;
  QHash<QString, int> pending_;
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

}  // namespace

void SetTemporaryJournalFolder(const QString& folder) { TheJournal().SetFolder(folder); }

QString TemporaryJournalFolder() { return TheJournal().Folder(); }

void NoteTemporary(const QString& path) { TheJournal().Note(path); }

void ForgetTemporary(const QString& path) { TheJournal().Forget(path); }

void ClearJournalsOfEndedRuns(const std::function<bool(const QString& path, qint64 pid)>& remove) {
  const QString folder = TemporaryJournalFolder();
  if (folder.isEmpty()) return;
  const QString own = TheJournal().OwnFile();
  const QFileInfoList journals = QDir(folder).entryInfoList({QStringLiteral("*.journal")}, QDir::Files);
  for (const QFileInfo& info : journals) {
    const QRegularExpressionMatch match = JournalNamePattern().match(info.fileName());
    if (!match.hasMatch() || info.filePath() == own) continue;
    const qint64 pid = match.captured(1).toLongLong();
    // A running process (or one that took an ended run's number) keeps its
    // journal; it is read at a later start.
    if (ProcessIsRunning(pid)) continue;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QStringList pending = Pending(file.readAll());
    file.close();
    QStringList kept;
    for (const QString& path : pending)
      if (!remove(path, pid)) kept << path;
    if (kept.isEmpty()) {
      QFile::remove(info.filePath());
      continue;
    }
    if (kept == pending) continue;
    QSaveFile rest(info.filePath());
    if (!rest.open(QIODevice::WriteOnly)) continue;
    for (const QString& path : kept) rest.write(Line('+', path));
    rest.commit();
  }
}
