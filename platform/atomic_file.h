#pragma once
// Writing files so that a failure never leaves a half-written file behind: the
// bytes go to a temporary file beside the target, which replaces the target
// only after everything was written and flushed to the disk. A write counts
// as done only when every byte reached the file (the last buffered bytes and
// the flush to the disk included); any failure leaves the old file as it was.
//
// A new file gets the permissions that the user's umask gives new files; a
// replaced file keeps the permissions it had. A target that is a symbolic
// link is written through: the file it points to is replaced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

// The temporary file of a write lies beside its target as "." + the
// target's name + ".~trailvex-" + the writing process's number + "-" + six
// random letters or digits + ".tmp", a name no copy a user makes has; a run
// that was killed half-way can leave one behind. For a name too long for
// that, the name in the temporary is cut (the target's never is). True for
// a file name of that form.
bool IsAtomicWriteTemporaryName(const QString& fileName);
// The writer's process number such a name carries; 0 for any other name.
qint64 AtomicWriteTemporaryProcess(const QString& fileName);

// A fresh name of that form beside target (no file is made). It is noted in
// the journal of this run's temporaries (platform/temporary_journal.h) until
// ForgetAtomicWriteTemporary: the caller calls that once the file took its
// target's name or was removed. Empty when the journal refused the note
// (TemporaryJournalError tells why): no file may then be made.
QString AtomicWriteTemporaryPath(const QString& target);
void ForgetAtomicWriteTemporary(const QString& path);

// Whether the writer of such a temporary still works on it, decided by the
// process number in its name (also for a file that cannot be opened) and,
// for a writer of another computer sharing the folder, by the lock a writer
// holds on its file while it lives. Unknown for a name not of that form.
enum class TemporaryWriter { Alive, Gone, Unknown };
TemporaryWriter AtomicWriteTemporaryWriter(const QString& path);

// The start's clean-up: removes the temporaries that the ended runs of this
// computer noted and left behind, wherever they lie, and nothing else; the
// removed files. A temporary whose writer may still run stays.
QStringList RemoveAtomicWriteLeftovers();

// False (with the reason in error when given) when the file could not be
// written; the old file is then unchanged.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// For writers that produce their file piece by piece. Nothing reaches the
// target before commit(); destroying the writer without commit() discards
// everything written.
class AtomicFileWriter {
 public:
  AtomicFileWriter();
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Scratch files (an archive unpacked for a moment) need not wait for the
  // disk: without syncToDisk the commit skips the flush to the disk.
  //
  // open() refuses, naming the folder, when the journal of temporaries
  // (platform/temporary_journal.h) cannot be written: no temporary is made
  // that a later start could not find.
  //
  // A file without the owner's write permission (the read-only mark) is not
  // replaced: open() refuses with a reason that names it and says
  // "schreibgeschützt". Copies that must replace their target whatever it is
  // (moving a data folder, synchronising) call setReplaceReadOnly(true) first.
  bool open(const QString& path, bool syncToDisk = true);
  void setReplaceReadOnly(bool replace) { replaceReadOnly_ = replace; }
  // A file in a folder of the run's own, which nothing reads before the run
  // ends and which goes whole when the run fails (an unpacking folder), is
  // written under its own name: no temporary, no journal line, no rename
  // (thousands of such files cost a third less). A link of that name is
  // removed first, never written through; a file of that name (an earlier
  // one of the run) stays until the new one is complete, by way of a
  // temporary as usual. cancel() removes what was written. Set before open().
  void setStraight(bool straight) { straight_ = straight; }
  bool isOpen() const;
  // False once any write failed; the writer then refuses the commit.
  bool write(const QByteArray& bytes);
  bool write(const char* data, qint64 size);
  // For streams (QTextStream, QDataStream) and the zip writer, which write
  // to a device (it can seek); null when not open.
  QIODevice* device();
  // Writes what is buffered into the temporary file (not yet to the disk),
  // so that the finished file can be read before the commit; false when a
  // write failed.
  bool flush();
  // The temporary file that replaces the target on commit(); empty when
  // not open.
  QString temporaryPath() const;
  // Writes what is buffered, flushes the file to the disk and replaces the
  // target; false when any write failed or one of these steps did.
  bool commit();
  // Discards what was written; the target stays as it was.
  void cancel();
  QString errorString() const;

  struct State;

 private:
  std::unique_ptr<State> d_;
  QString lastError_;  // of the last open or commit
  bool replaceReadOnly_ = false;
  bool straight_ = false;
};

// For tests: the number of bytes that the atomic-write layer (and the zip
// writer, which writes through it) may still hand to files; -1 = unlimited.
// A write beyond the budget fails like a full disk: the bytes that fit are
// written, the rest is refused with the system's "no space" reason.
void SetWriteBudgetForTests(qint64 bytes);
// What is left of the budget (-1 = unlimited).
qint64 WriteBudgetForTests();

// For the fuzz targets, whose files live for one input: false skips the
// flush to the disk of every commit, of the journal of temporaries and of
// SyncFilesAndFolders (true again restores it).
void SetSyncToDiskForTests(bool sync);
