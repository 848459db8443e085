#pragma once
// Dial-up networking: phone-book entries, active connections, dialling and
// hanging up. The program asks it whether the computer is online and dials
// before mailing. Systems without dial-up networking have no entries and no
// connections; that is no error.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

using RasConnectionHandle = std::uintptr_t;

// Error codes of the dial-up interface that callers look at.
inline constexpr int kRasSuccess = 0;
inline constexpr int kRasBufferTooSmall = 603;
inline constexpr int kRasCannotFindPhonebookEntry = 623;
inline constexpr int kRasInvalidHandle = 6;

// The texts of a Windows dial-up binding that cannot find its library or a
// function in it.
QString RasLibraryMissingText(const QString& libraryName);  // "rasapi32.dll", "rnaph.dll"
QString RasFunctionMissingText(const QString& functionName);

// The dial parameters of an entry.
struct RasDialParams {
  QString EntryName;
  QString PhoneNumber;
  QString CallbackNumber;
  QString UserName;
  QString Password;
  QString Domain;
};

class DialUpService {
 public:
  virtual ~DialUpService() = default;
  // Each returns kRasSuccess or an error code.
  virtual int RasEnumEntries(QStringList& entries) = 0;
  virtual int RasEnumConnections(QList<RasConnectionHandle>& connections) = 0;
  virtual int RasGetEntryDialParams(RasDialParams& params, bool& passwordSaved) = 0;
  virtual int RasDial(const RasDialParams& params, RasConnectionHandle& connection) = 0;
  virtual int RasHangUp(RasConnectionHandle connection) = 0;
  // The text of an error code.
  virtual QString RasGetErrorString(int error) = 0;
};

// The service in use; until one is installed, the one of this system (here:
// no entries, no connections).
DialUpService& DialUp();
void SetDialUpService(DialUpService* service);  // nullptr restores the system's

// Number of active dial-up connections; 0 when the query fails.
int CountDialUpConnections();
