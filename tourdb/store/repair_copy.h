#pragma once
// Before the program repairs a stored file on its own (a record set with a torn
// last record, a year balance that is too short), the file as it was is copied
// into the folder "Backup" beside it, under a name no earlier copy has, and the
// message about the repair says where the copy lies.

#include <QString>

// Copies path to <its folder>/Backup/<its name> (or <name>_1, _2, ... when
// taken). The path of the copy; empty when no complete copy could be made, in
// which case the repair must not run.
QString CopyBeforeRepair(const QString& path);

// The same copy into a given backup folder (created when missing): its own
// name, or <name>_1, _2, ... when taken. Empty when no complete copy could be
// made.
QString CopyIntoBackupFolder(const QString& path, const QString& folder);

// The German sentence naming the copy, for the repair's message.
QString RepairCopySentence(const QString& copyPath);
