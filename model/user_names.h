#pragma once
// Rules for user names. A user name becomes a folder name (datas/<name>/, the
// profile folder) and a file name (<name>.idx), so a new name must be a plain
// single path component that the users file can store exactly.

#include <QString>

inline constexpr int kMaxUserNameLength = 20;

// The name of the default user, whose data lives directly in the data folders.
inline constexpr const char* kMasterUserName = "Master";

enum class UserNameProblem {
  None,
  Empty,
  Reserved,  // "datapic", "mappic" or "stats" in any case
  TooLong,   // more than 20 characters
  DotOrComma,
  ForbiddenCharacter,  // one of  " < > \ | : * ?
  PathSeparator,       // "/"
  NotStorable,         // a control character or one without a Windows-1252 byte
};

// The first rule a new name breaks, in the order the users dialog checks them.
UserNameProblem CheckUserName(const QString& name);
inline bool IsValidUserName(const QString& name) { return CheckUserName(name) == UserNameProblem::None; }

// How many characters of the name are among the forbidden ones (the users
// dialog shows one error box per character).
int CountForbiddenUserNameCharacters(const QString& name);

// True for "Master" (exact, as names are compared).
bool IsMasterUserName(const QString& name);

// The folder name for a user name read from the users file. Names accepted by
// CheckUserName come back unchanged; an older file may hold names that would
// leave the data folder ("..", "a/b") or fall onto the master's folders (""),
// so separators, control characters, an all-dots and an empty name become "_".
QString UserFolderComponent(const QString& storedName);
