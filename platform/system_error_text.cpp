/*
 * Turns an errno value into a fixed German sentence through one switch, keeping no state; numbers
 * without a case fall through to a generic text with the number in it.
 */
#include "platform/system_error_text.h"

#include <cerrno>

// Zero has no case of its own and would come out as a "Systemfehler 0" text, so the journal passes
// EIO or EACCES when errno is unset.
QString SystemErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.");
#ifdef EDQUOT
    // A quota can run out while the disk still has room, hence a text apart from ENOSPC.
    case EDQUOT:
      return QStringLiteral("Das Speicherkontingent auf dem Datenträger ist erschöpft.");
#endif
    case EACCES:
    case EPERM:
      return QStringLiteral("Zugriff verweigert.");
    case EROFS:
      return QStringLiteral("Das Medium ist schreibgeschützt.");
    case ENAMETOOLONG:
      return QStringLiteral("Der Dateiname oder die Erweiterung ist zu lang.");
    case ENOENT:
      return QStringLiteral("Das System kann die angegebene Datei nicht finden.");
    case ENOTDIR:
      return QStringLiteral("Das System kann den angegebenen Pfad nicht finden.");
    case EIO:
      return QStringLiteral("Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden.");
    case EEXIST:
      return QStringLiteral("Die Datei ist bereits vorhanden.");
    case EISDIR:
      return QStringLiteral("Der Name bezeichnet ein Verzeichnis.");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral(
          "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.");
    // EMFILE is the process's own limit of open files, ENFILE the whole system's.
    case EMFILE:
    case ENFILE:
      return QStringLiteral("Das System kann die Datei nicht öffnen.");
    case EFBIG:
      return QStringLiteral("Die Datei ist zu groß.");
    case EXDEV:
      return QStringLiteral("Die Datei kann nicht auf ein anderes Laufwerk verschoben werden.");
    case ENOMEM:
      return QStringLiteral("Nicht genügend Speicher verfügbar.");
    case ELOOP:
      return QStringLiteral("Zu viele symbolische Verknüpfungen im Pfad.");
    case ENOTEMPTY:
      return QStringLiteral("Das Verzeichnis ist nicht leer.");
    case EINVAL:
      return QStringLiteral("Falscher Parameter.");
    default:
      // The number goes in first and the system's text last, so a "%1" within that text is not
      // replaced.
      return QStringLiteral("Systemfehler %1 (%2)").arg(error).arg(qt_error_string(error));
  }
}
