/*
 * Gives callers one dial-up service through DialUp() and builds the texts for a binding that lacks
 * its library or a function. A built-in service stands in until SetDialUpService points a global
 * at another one. CountDialUpConnections goes through the same accessor, so it counts what the
 * service in use reports.
 */
#include "platform/dialup.h"

namespace {

// No dial-up networking here: the phone book is empty, nothing is connected,
// and dialling or asking for an entry finds no entry.
class NoDialUpService final : public DialUpService {
 public:
  int RasEnumEntries(QStringList& entries) override {
    entries.clear();
    return kRasSuccess;
  }
  int RasEnumConnections(QList<RasConnectionHandle>& connections) override {
    connections.clear();
    return kRasSuccess;
  }
  int RasGetEntryDialParams(RasDialParams&, bool& passwordSaved) override {
    // Set even though the call fails, so the caller is not left with an old flag; the parameters
    // stay untouched.
    passwordSaved = false;
    return kRasCannotFindPhonebookEntry;
  }
  int RasDial(const RasDialParams&, RasConnectionHandle& connection) override {
    connection = 0;
    return kRasCannotFindPhonebookEntry;
  }
  int RasHangUp(RasConnectionHandle) override { return kRasInvalidHandle; }
  QString RasGetErrorString(int error) override {
    switch (error) {
      case kRasSuccess:
        return {};
      case kRasCannotFindPhonebookEntry:
        return QStringLiteral("Der Telefonbucheintrag für diese Verbindung wurde nicht gefunden.");
      case kRasInvalidHandle:
        return QStringLiteral("Das Handle ist ungültig.");
      default:
        return QStringLiteral("DFÜ-Fehler ") + QString::number(error);
    }
  }
};

NoDialUpService g_system;
// Not owned: nothing here deletes it, so an installed service must outlive its use, until another
// one or nullptr replaces it. The pointer has no lock of its own.
DialUpService* g_current = nullptr;

}  // namespace

QString RasLibraryMissingText(const QString& libraryName) {
  return QStringLiteral("Error opening ") + libraryName +
         QStringLiteral(" - Vermutlich ist das DFÜ-Netzwerk nicht installiert");
}

QString RasFunctionMissingText(const QString& functionName) {
  return QStringLiteral("Function ") + functionName + QStringLiteral(" not found!");
}

DialUpService& DialUp() { return g_current ? *g_current : g_system; }

void SetDialUpService(DialUpService* service) { g_current = service; }

int CountDialUpConnections() {
  QList<RasConnectionHandle> connections;
  if (DialUp().RasEnumConnections(connections) != kRasSuccess) return 0;
  return int(connections.size());
}
