#pragma once
// The computer's other user accounts, for preparing another account's data
// folders: the local accounts of people (uid 1000 and above, with a login
// shell), a check that a folder inside an account's home can be written
// without being led elsewhere by a link, and handing written files over to
// the account.

#include <QList>
#include <QString>

struct SystemAccount {
  QString Name;
  uint Uid = 0;
  uint Gid = 0;
  QString Home;
  QString Shell;
};

// Every entry of a passwd-format file (name:password:uid:gid:gecos:home:shell);
// malformed lines are skipped.
QList<SystemAccount> ReadPasswdAccounts(const QString& PasswdFile);

// A shell with which one can log in (not empty, not "nologin" or "false").
bool IsLoginShell(const QString& Shell);

// The local accounts of people: uid 1000 and above (without the "nobody"
// account 65534) with a login shell, in the order of the file.
QList<SystemAccount> ListSystemUserAccounts(const QString& PasswdFile = QStringLiteral("/etc/passwd"));

// Where a path of the current user's home lies in another account's home:
// the account's home followed by the part of Path below the current home
// ("/home/me/.local/share" for anna gives "/home/anna/.local/share"). A path
// outside the current home gives the account's home and Path's last
// component. No trailing separator.
QString AccountCounterpart(const QString& Path, const QString& CurrentHome, const QString& AccountHome);

// True when Folder lies inside AccountHome and no part of it from the home
// down is a link or belongs to someone other than the account or the
// superuser, so that writing there as the superuser stays in that home.
// Missing parts count as safe (they are created).
bool IsSafeAccountFolder(const QString& Folder, const QString& AccountHome, uint Uid);

// The highest folder on the way from AccountHome down to Folder that does not
// exist yet; Folder itself when it exists.
QString FirstMissingFolder(const QString& Folder, const QString& AccountHome);

// Makes Path and everything below it (links themselves, never their targets)
// belong to Uid and Gid. False when any part could not be changed.
bool HandOverToAccount(const QString& Path, uint Uid, uint Gid);
