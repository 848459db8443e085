#pragma once
// The KML track reader: the coordinates of a KML document (also the KML
// document of a KMZ archive, which the import dispatcher reads out of the
// archive) become the samples of one recording. Every coordinate block of
// the file is read, one after the other; the coordinates of Point
// placemarks are passed over. KML carries no times: every sample gets
// "00:00:00", today's date, and the duration is estimated at 20 km/h.
//
// The file is read line by line, as written; only a document of fewer than
// three lines (one written without line breaks) has its tags broken apart
// at every "><" first:
//  - coordinates on the "<coordinates>" line itself are read, up to the
//    closing tag when it stands on that line too;
//  - a coordinate line is split at blanks; a line of exactly three pieces is
//    one coordinate (a coordinate written with a blank after each comma), so
//    a line holding exactly three coordinates gives only its first;
//  - a coordinate is "longitude,latitude[,altitude]"; an altitude that is
//    missing or no number repeats the one before, one followed by the
//    closing tag ("512.3</coordinates>") is read up to the tag; altitudes
//    are rounded half to even.
// A latitude (or longitude) that is no number throws GpsConversionError.

#include "formats/gps_multitrack.h"
#include "formats/xml_tag_lines.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The fields of one coordinate "longitude,latitude[,altitude]": the text
// up to the first comma, up to the second (or the end), and the rest. A
// coordinate without altitude has an empty third field; one without a
// comma an empty latitude.
struct KmlCoordinateText {
  QStringView Longitude;
  QStringView Latitude;
  QStringView Altitude;
};
KmlCoordinateText SplitKmlCoordinate(QStringView coordinate);

// Reads the KML lines into the import buffer and hands over to the finisher.
// TrackCount is left as it is (a failure is always an unknown format).
// LastLineComplete false says the text ended inside its last line (a broken
// transfer): when that line lies inside a coordinate block its last,
// unfinished coordinate is left out. At most 55,000 samples are kept; the
// coordinate after them stops the reading with the limit warning. With
// Interactive the automatic OVL conversion runs (when its setting is on).
//
// True when at least two samples were read and the recording was built.
bool ReadKmlTrack(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive,
                  bool LastLineComplete = true);

// ReadKmlTrack on the file's bytes, decoded by the encoding the document
// declares (UTF-8 without a declaration).
bool ImportKmlBytes(const QByteArray& bytes, int& TrackCount, const QString& FileName, bool Interactive);

// The lines of a KML document as the reader takes them: as they stand, or
// broken at every "><" when the document has fewer than three (written on
// one line). Open gives them counted, within the kind's line cap.
ImportLines KmlDocumentLines(const std::function<ImportLines(XmlTagLineOptions, ImportLines::Count*)>& open,
                             ImportLines::Count* count);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadKmlImport(ImportContext& context);
