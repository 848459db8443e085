#pragma once
// The account test of the online track portal through the maker's library
// "Zunder.dll" (export "ProveAccount"). The texts go to the library only;
// nothing of them is kept or logged.

#include <QString>
#include <functional>

enum class AccountTestResult {
  LibraryMissing,  // the library could not be loaded
  NoExport,        // the library has no "ProveAccount": nothing happens
  Valid,           // 0
  Invalid,         // 32
  NoStatement,     // any other answer
};

// beforeCall runs once the export is found, right before it is called.
AccountTestResult ProveAccount(const QString& userName, const QString& password, const QString& proxyHost,
                               int proxyPort, const std::function<void()>& beforeCall = {});
