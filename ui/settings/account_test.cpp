/*
 * Asks the maker's library whether a user name and password hold, and turns its number into an
 * AccountTestResult. The order is fixed: load the library, find the export, encode the texts, run
 * beforeCall, then call. A missing library or export returns before the texts are encoded and
 * before beforeCall runs.
 */
#include "ui/settings/account_test.h"

#include "model/maker_libraries.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>

namespace {

using ProveAccountProc = int (*)(const char* userName, const char* password, const char* proxyHost, int proxyPort);

constexpr int kValid = 0;
constexpr int kInvalid = 32;

// The password's copy is overwritten before its memory goes back.
struct WipedBytes {
  explicit WipedBytes(const QString& text) : Bytes(QFile::encodeName(text)) {}
  ~WipedBytes() { std::fill(Bytes.begin(), Bytes.end(), '\0'); }
  QByteArray Bytes;
};

}  // namespace

AccountTestResult ProveAccount(const QString& userName, const QString& password, const QString& proxyHost,
                               int proxyPort, const std::function<void()>& beforeCall) {
  MakerLibrary library(QStringLiteral("Zunder.dll"));
  if (!library.IsLoaded()) return AccountTestResult::LibraryMissing;
  const auto prove = library.ResolveAs<ProveAccountProc>("ProveAccount");
  if (!prove) return AccountTestResult::NoExport;
  const QByteArray user = QFile::encodeName(userName);
  // Lives until the function returns, so the bytes stay valid for the whole call and each return
  // below runs the destructor.
  const WipedBytes secret(password);
  const QByteArray host = QFile::encodeName(proxyHost);
  if (beforeCall) beforeCall();
  switch (prove(user.constData(), secret.Bytes.constData(), host.constData(), proxyPort)) {
    case kValid:
      return AccountTestResult::Valid;
    case kInvalid:
      return AccountTestResult::Invalid;
    default:
      return AccountTestResult::NoStatement;
  }
}
