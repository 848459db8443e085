#pragma once
// The OVL map overlay: the track as one polyline symbol, written by the
// "OVL Datei generieren" command and, while the setting WriteOvl is on, right
// after a GPS import.

#include "formats/gps_multitrack.h"

#include <QByteArray>
#include <QString>

// The OVL bytes of points 0..LastIndex (ASCII, CR LF after every line).
QByteArray OvlFileBytes(const TTrackPoints& points, int lastIndex);

// Writes <WorkFolder>/OVL/<name>.ovl. Nothing happens when LastIndex < 2, or
// when not Interactive and Options.WriteOvl is off; Interactive also shows
// the completion box. True when the file was written. Nothing to write gives
// false with error left empty; a failed write gives false, shows nothing and
// puts the message for the user, with the system's reason, into error.
bool WriteOvlFile(const TTrackPoints& points, int lastIndex, const QString& fileName,
                  bool interactive, QString* error = nullptr);
