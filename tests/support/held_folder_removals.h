#pragma once
// Holds every folder removal off the main thread (platform/folder_removal.h)
// until Release(), noting the folders in the order the worker took them. A
// removal asked for on the main thread is not held: nothing would run there
// to release it. A hold ends by itself after a generous bound, so that a
// test that never releases fails instead of hanging.

#include "platform/folder_removal.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class HeldFolderRemovals {
 public:
  HeldFolderRemovals() {
    SetFolderRemovalGateForTests([this](const QString& folder) {
      std::unique_lock<std::mutex> lock(mutex_);
      folders_ << folder;
      taken_.notify_all();
      if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) return;
      released_.wait_for(lock, kBound, [this] { return release_; });
    });
  }
  ~HeldFolderRemovals() {
    Release();
    WaitForFolderRemovals();
    SetFolderRemovalGateForTests({});
  }
  HeldFolderRemovals(const HeldFolderRemovals&) = delete;
  HeldFolderRemovals& operator=(const HeldFolderRemovals&) = delete;

  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }
  // The folders taken so far.
  QStringList Folders() {
    std::lock_guard<std::mutex> lock(mutex_);
    return folders_;
  }
  // Waits until the worker has taken a folder.
  QStringList FoldersOnceTaken() {
    std::unique_lock<std::mutex> lock(mutex_);
    taken_.wait_for(lock, kBound, [this] { return !folders_.isEmpty(); });
    return folders_;
  }

 private:
  static constexpr std::chrono::minutes kBound{2};
  std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable taken_;
  bool release_ = false;
  QStringList folders_;
};
