#pragma once
// The system's reason of a failed file operation in German, worded as the
// original platform's messages are, so that a message can say why a file
// could not be written ("… Auf dem Datenträger ist nicht genügend
// Speicherplatz vorhanden.").

#include <QString>

// The German text of a system error number (errno); an unknown number gives
// "Systemfehler <n>" with the system's own text.
QString SystemErrorText(int error);
