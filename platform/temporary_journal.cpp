#include "platform/temporary_journal.h"

#include "platform/disk_sync.h"
#include "platform/process_alive.h"
#include "platform/system_error_text.h"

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

#include <algorithm>
#include <cerrno>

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

QByteArray Escaped(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return bytes.replace('%', "%25").replace('\n', "%0A").replace('\r', "%0D").replace('\t', "%09");
}

// An entry as it stands in a line: the path, and a tab and the tag when it
// has one, with "%", tabs, line breaks and carriage returns escaped (a file
// name may hold them).
QByteArray Body(const JournalEntry& entry) {
  QByteArray body = Escaped(entry.Path);
  if (!entry.Tag.isEmpty()) body += '\t' + Escaped(entry.Tag);
  return body;
}

JournalEntry EntryOf(const QByteArray& body) {
  const int tab = body.indexOf('\t');
  const auto text = [](const QByteArray& part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part)); };
  if (tab < 0) return {text(body), {}};
  return {text(body.left(tab)), text(body.mid(tab + 1))};
}

// One line per event: "+" or "-" and the entry.
QByteArray Line(char sign, const QByteArray& body) { return sign + body + '\n'; }

// The entries a journal still lists, in the order they were noted.
QList<JournalEntry> Pending(const QByteArray& journal) {
  QList<QByteArray> pending;
  for (const QByteArray& line : journal.split('\n')) {
    if (line.size() < 2) continue;
    if (line[0] == '+') pending << line.mid(1);
    else if (line[0] == '-') pending.removeOne(line.mid(1));
  }
  QList<JournalEntry> entries;
  for (const QByteArray& body : pending) entries << EntryOf(body);
  return entries;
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

  QString Error() {
    QMutexLocker lock(&mutex_);
    return error_;
  }

  void SetSync(bool sync) {
    QMutexLocker lock(&mutex_);
    sync_ = sync;
  }

  bool Note(const QList<JournalEntry>& entries, bool syncToDisk = true) {
    QMutexLocker lock(&mutex_);
    if (entries.isEmpty()) return true;
    QByteArray lines;
    for (const JournalEntry& entry : entries) lines += Line('+', Body(entry));
    // A journal opened now writes what is pending, these entries included.
    if (!file_.isOpen()) {
      for (const JournalEntry& entry : entries) ++pending_[Body(entry)];
      if (Open()) return true;
      for (const JournalEntry& entry : entries) Drop(Body(entry));
      return false;
    }
    const qint64 before = file_.size();
    errno = 0;
    if (!WriteAll(lines) || (syncToDisk && !Sync())) {
      Refuse(SystemErrorText(errno ? errno : EIO));
      // A torn line would join the next one: the journal goes back to its
      // last whole line.
      file_.resize(before);
      return false;
    }
    for (const JournalEntry& entry : entries) ++pending_[Body(entry)];
    return true;
  }

  void Forget(const QList<JournalEntry>& entries) {
    QMutexLocker lock(&mutex_);
    QByteArray lines;
    for (const JournalEntry& entry : entries) {
      const QByteArray body = Body(entry);
      if (!pending_.contains(body)) continue;
      Drop(body);
      lines += Line('-', body);
    }
    if (!file_.isOpen() || lines.isEmpty()) return;
    // With nothing pending the journal starts afresh, so it stays small
    // however many files a run writes. A forgotten line need not wait for
    // the disk: at worst a later start looks for a file that is gone.
    if (pending_.isEmpty()) {
      file_.resize(0);
      synced_ = 0;
    } else {
      WriteAll(lines);
    }
  }

  void SimulatePowerCut() {
    QMutexLocker lock(&mutex_);
    if (!file_.isOpen()) return;
    const QString name = file_.fileName();
    const qint64 kept = std::min(synced_, file_.size());
    file_.close();
    if (!folderSynced_) QFile::remove(name);
    else QFile::resize(name, kept);
    // What is still pending goes into a fresh journal at the next note.
  }

 private:
  QString FolderLocked() {
    if (folder_.isEmpty()) folder_ = DefaultFolder();
    return folder_;
  }

  void Drop(const QByteArray& body) {
    const auto it = pending_.find(body);
    if (it == pending_.end()) return;
    if (--it.value() == 0) pending_.erase(it);
  }

  void Refuse(const QString& reason) {
    error_ = QStringLiteral("Das Verzeichnis '%1' für die Liste der Temporärdateien ist nicht beschreibbar (%2).")
                 .arg(QDir::toNativeSeparators(FolderLocked()), reason);
  }

  bool WriteAll(const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
      const qint64 n = file_.write(bytes.constData() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }

  bool Sync() {
    if (!sync_) return true;
    if (!SyncToDisk(file_.handle())) return false;
    synced_ = file_.size();
    return true;
  }

  // The folders of path that are missing, the outermost first.
  static QStringList Missing(const QString& path) {
    QStringList missing;
    for (QString probe = QDir::cleanPath(path); !probe.isEmpty() && !QFileInfo::exists(probe);) {
      missing.prepend(probe);
      const QString parent = QFileInfo(probe).absolutePath();
      if (parent == probe) break;
      probe = parent;
    }
    return missing;
  }

  bool Open() {
    if (file_.isOpen()) return true;
    const QString folder = FolderLocked();
    if (folder.isEmpty()) {
      error_ = QStringLiteral("Für die Liste der Temporärdateien ist kein Verzeichnis bekannt.");
      return false;
    }
    const QStringList made = Missing(folder);
    errno = 0;
    if (!QDir().mkpath(folder)) {
      Refuse(SystemErrorText(errno ? errno : EACCES));
      return false;
    }
    // A folder made now reaches the disk in its parent, or the journal in it
    // could vanish with it.
    if (sync_)
      for (const QString& created : made) SyncFolder(QFileInfo(created).absolutePath());
    const QString pid = QString::number(CurrentProcessId());
    for (int attempt = 0; attempt < 8; ++attempt) {
      const QString name =
          pid + u'-' +
          QString::number(QRandomGenerator::global()->generate() & 0x7FFFFFF, 36).rightJustified(6, u'0') +
          QStringLiteral(".journal");
      file_.setFileName(QDir(folder).filePath(name));
      errno = 0;
      if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        synced_ = 0;
        folderSynced_ = !sync_;
        // What is pending before the journal could be opened.
        QByteArray lines;
        for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
          for (int i = 0; i < it.value(); ++i) lines += Line('+', it.key());
        if (WriteAll(lines) && Sync()) {
          if (sync_) SyncFolder(folder);
          folderSynced_ = true;
          return true;
        }
        Refuse(SystemErrorText(errno ? errno : EIO));
        file_.close();
        QFile::remove(file_.fileName());
        return false;
      }
      if (errno != EEXIST) break;
    }
    Refuse(SystemErrorText(errno ? errno : EACCES));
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
  QHash<QByteArray, int> pending_;  // by the entry's line body
  QString error_;
  bool sync_ = true;
  qint64 synced_ = 0;  // of the journal's bytes, those flushed to the disk
  bool folderSynced_ = false;
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

}  // namespace

QString JournalEntryKind(const QString& tag) { return tag.section(u'\n', 0, 0); }

void SetTemporaryJournalFolder(const QString& folder) { TheJournal().SetFolder(folder); }

QString TemporaryJournalFolder() { return TheJournal().Folder(); }

bool NoteTemporary(const QString& path, bool syncToDisk) { return TheJournal().Note({{path, {}}}, syncToDisk); }

void ForgetTemporary(const QString& path) { TheJournal().Forget({{path, {}}}); }

bool NoteJournalEntries(const QList<JournalEntry>& entries) { return TheJournal().Note(entries); }

void ForgetJournalEntries(const QList<JournalEntry>& entries) { TheJournal().Forget(entries); }

QString TemporaryJournalError() { return TheJournal().Error(); }

void SetTemporaryJournalSync(bool sync) { TheJournal().SetSync(sync); }

void SimulatePowerCutOfTemporaryJournalForTests() { TheJournal().SimulatePowerCut(); }

void ClearJournalsOfEndedRuns(const std::function<bool(const QString& path, qint64 pid)>& remove) {
  ClearJournalsOfEndedRuns(QString(), [&remove](const JournalEntry& entry, qint64 pid) {
    return remove(entry.Path, pid);
  });
}

void ClearJournalsOfEndedRuns(const QString& kind,
                              const std::function<bool(const JournalEntry& entry, qint64 pid)>& remove) {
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
    const QList<JournalEntry> pending = Pending(file.readAll());
    file.close();
    QList<JournalEntry> kept;
    for (const JournalEntry& entry : pending)
      if (JournalEntryKind(entry.Tag) != kind || !remove(entry, pid)) kept << entry;
    if (kept.isEmpty()) {
      QFile::remove(info.filePath());
      continue;
    }
    if (kept == pending) continue;
    QSaveFile rest(info.filePath());
    if (!rest.open(QIODevice::WriteOnly)) continue;
    for (const JournalEntry& entry : kept) rest.write(Line('+', Body(entry)));
    rest.commit();
  }
}
