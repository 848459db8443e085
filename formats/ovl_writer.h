#pragma once
// The OVL map overlay: the track as one polyline symbol, written by the
// "OVL Datei generieren" command and, while the setting WriteOvl is on, right
// after a GPS import.

#include "formats/gps_export_file.h"
#include "formats/gps_multitrack.h"

#include <QByteArray>
#include <QString>

// The OVL bytes of points 0..LastIndex (ASCII, CR LF after every line).
QByteArray OvlFileBytes(const TTrackPoints& points, int lastIndex);

struct OvlWriteRequest : GpsWriteRequest {
  // The command writes always; the automatic conversion after a GPS import
  // only while Options.WriteOvl is on.
  bool Interactive = false;
};

// Writes <WorkFolder>/OVL/<name>.ovl, replacing an old file in one step.
// Nothing is done when LastIndex < 2, or when not Interactive and
// Options.WriteOvl is off.
GpsWriteResult WriteOvlFile(const OvlWriteRequest& request);
