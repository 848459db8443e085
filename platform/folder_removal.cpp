/*
 * Deletes folder trees on a single worker thread fed by a queue. The first folder added starts the
 * worker; Run takes the front folder, lets go of the mutex for the slow deletion and then signals
 * that it is done. Queue, busy flag and gate are guarded by that mutex, while the stop flag is
 * also atomic so that RemoveTree can read it without the lock.
 */
#include "platform/folder_removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Removes what lies below path and then path itself; a link goes as the
// link. Stops between two entries once stop is set.
void RemoveTree(const QString& path, const std::atomic<bool>& stop) {
  const QFileInfoList entries =
      QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (stop) return;
    if (entry.isDir() && !entry.isSymLink()) {
      RemoveTree(entry.filePath(), stop);
    } else if (!QFile::remove(entry.filePath()) && !entry.isSymLink()) {
      // A file unpacked read-only goes once it may be written.
      QFile::setPermissions(entry.filePath(), entry.permissions() | QFileDevice::WriteOwner);
      QFile::remove(entry.filePath());
    }
  }
  // rmdir takes only an empty folder, so an entry that could not be removed keeps this folder and
  // its parents too.
  if (!stop) QDir().rmdir(path);
}

class FolderRemover {
 public:
  ~FolderRemover() {
    {
      // Setting the flag under the mutex keeps the worker from missing the wake-up between testing
      // its condition and falling asleep. Folders still queued are left on the disk.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Add(const QString& folder) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(folder);
      if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  int Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(queue_.size()) + (busy_ ? 1 : 0);
  }

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The folder being deleted has already left the queue, so an empty queue alone does not mean
    // that all is done.
    done_.wait(lock, [this] { return (queue_.empty() && !busy_) || stop_; });
  }

  void SetGate(std::function<void(const QString&)> gate) {
    std::lock_guard<std::mutex> lock(mutex_);
    gate_ = std::move(gate);
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return !queue_.empty() || stop_; });
      if (stop_) break;
      const QString folder = queue_.front();
      queue_.pop_front();
      busy_ = true;
      // Copied under the lock, so SetGate may replace gate_ while the worker calls the old one
      // unlocked.
      const std::function<void(const QString&)> gate = gate_;
      lock.unlock();
      if (gate) gate(folder);
      RemoveTree(folder, stop_);
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<QString> queue_;
  std::function<void(const QString&)> gate_;
  std::atomic<bool> stop_{false};
  bool busy_ = false;
  std::thread worker_;
};

FolderRemover& Remover() {
  static FolderRemover remover;
  return remover;
}

}  // namespace

void RemoveFolderInBackground(const QString& folder) {
  if (!folder.isEmpty()) Remover().Add(folder);
}

int PendingFolderRemovals() { return Remover().Pending(); }

void WaitForFolderRemovals() { Remover().Wait(); }

void SetFolderRemovalGateForTests(std::function<void(const QString& folder)> gate) {
  Remover().SetGate(std::move(gate));
}
