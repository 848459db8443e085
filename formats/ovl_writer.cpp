/*
 * Builds the whole overlay text in memory from the track's points, then hands the finished bytes
 * to the shared export helper and reports the outcome in the result.
 */
#include "formats/ovl_writer.h"

#include "formats/gps_export_file.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QByteArray OvlFileBytes(const TTrackPoints& points, int lastIndex) {
  lastIndex = std::min(lastIndex, MaxSamples);  // the arrays end there
  const DecimalPointGuard point;
  const QString pattern = QStringLiteral("0.00000000");
  QByteArray out;
  // Only an estimate, since appending grows the array further; the max keeps an empty track
  // (lastIndex -1) at the fixed part.
  out.reserve(160 + std::max(lastIndex + 1, 0) * 48);
  out += "[Symbol 1]\r\nTyp=3\r\nGroup=1\r\nArt=1\r\nCol=3\r\nZoom=1\r\nSize=104\r\n";
  // The count is one above the last index: lastIndex 2 gives Punkte=3 and the keys 0 to 2.
  out += "Punkte=" + QByteArray::number(lastIndex + 1) + "\r\n";
  for (int i = 0; i <= lastIndex; ++i) {
    const QByteArray index = QByteArray::number(i);
    out += "XKoord" + index + '=' + FormatFloat(pattern, points.Longitude[i]).toLatin1() + "\r\n";
    out += "YKoord" + index + '=' + FormatFloat(pattern, points.Latitude[i]).toLatin1() + "\r\n";
  }
  out += "\r\n[Overlay]\r\nSymbols=1\r\n";
  return out;
}

GpsWriteResult WriteOvlFile(const OvlWriteRequest& request) {
  GpsWriteResult result;
  // Interactive bypasses only the setting; two points (LastIndex 1) still return here, before a
  // path is set.
  if (request.LastIndex < 2 || !request.Points || (!request.Interactive && !Options.WriteOvl)) return result;
  result.Path = GpsExportFilePath(QStringLiteral("OVL"), request.FileName, QStringLiteral(".ovl"));
  result.Status = WriteGpsExportFile(result.Path, OvlFileBytes(*request.Points, request.LastIndex), &result.Error)
                      ? GpsWriteStatus::Written
                      : GpsWriteStatus::Failed;
  return result;
}
