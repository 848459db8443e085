#pragma once
// Removing a folder of the program's own making off the main thread. What a
// large archive unpacked (thousands of files) takes seconds to delete: that
// must hold neither the window nor the user's next command. One worker
// takes the folders in the order they were handed over, so a folder handed
// over while another is being removed waits its turn and no two removals
// meet. Only what lies inside the folder goes: a link is removed, never
// what it names.
//
// When the process ends during a removal, the removal stops between two
// files; the rest is a folder of an ended run, which the next start clears
// (RemoveAbandonedZipFolders).

#include <QString>

#include <functional>

// Hands the folder to the worker and returns at once.
void RemoveFolderInBackground(const QString& folder);

// The folders handed over and not yet removed (the one being removed
// included).
int PendingFolderRemovals();

// Blocks until every folder handed over so far is removed.
void WaitForFolderRemovals();

// Tests: called on the worker with each folder before it is removed, so a
// test can hold a removal until it has seen what it waits for. Empty: none.
void SetFolderRemovalGateForTests(std::function<void(const QString& folder)> gate);
