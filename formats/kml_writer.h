#pragma once
// The earth viewer's KMZ archive of a GPS track: a KML 2.0 document with a
// start and an end placemark, placemarks for the comments, pictures and
// symbols of the samples, and the track as a line string, packed (level 9,
// bare member names) with 24 x 24 icons and the pictures. Written by the
// "Google Earth KMZ Datei generieren" command and, while the setting WriteKmz
// is on, right after a GPS import.
//
// Texts from the recording are escaped: for XML in element content, for HTML
// inside the CDATA balloons. Only files that decode as JPEG, PNG or BMP are
// packed, so a recording cannot carry any other local file into an archive
// that is passed on. Icons and scaled pictures are made in a private
// temporary folder; the KML text never touches the disk outside the archive.

#include "formats/gps_multitrack.h"
#include "model/recording.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The per-sample values the balloons show. Arrays that are null count as
// empty (no symbol, no picture).
struct KmlSamples {
  const SampleArray<double>* Distance = nullptr;   // km
  const SampleArray<int32_t>* Altitude = nullptr;  // m
  const SampleArray<QString>* TimeText = nullptr;  // "hh:mm:ss"
  const SampleArray<uint16_t>* HeartRate = nullptr;
  const SampleArray<double>* Temperature = nullptr;  // -40: none
  const SampleArray<double>* Speed = nullptr;        // km/h
  const SampleArray<uint16_t>* Symbol = nullptr;
  const SampleArray<QString>* Comment = nullptr;
  const SampleArray<QString>* Snapshot = nullptr;  // picture path
  QString DateText;
};
// The loaded recording (the export command).
KmlSamples LoadedRecordingSamples();
// The recording being imported (the automatic conversion runs before it
// becomes the loaded one), with the date the reader found.
KmlSamples ImportBufferSamples(const QString& dateText);

// The settings the writer reads (from Options by default).
struct KmlSettings {
  bool WriteKmz = false;           // automatic KMZ after a GPS import
  int OpenMode = 0;                // 0 never, 1 ask, 2 always open the viewer
  bool HighlightAltitude = false;  // relief: relativeToGround, width 1
  int LineWidth = 3;
  int MarkerFlags = 3;           // bit 0 comments, 1 pictures, 2 absolute links, 3 symbols, 4 scale pictures
  int BalloonPictureSize = 300;  // thumbnail size in both directions
  int MaxPictureWidth = 1024;    // largest picture stored
  int MaxPictureHeight = 600;
  qint32 LineColor = 0x00FFFF;  // 0x00BBGGRR
  qint32 FillColor = 0x0000FF;
  int ResampleMode = 0;  // 0 Lanczos3 resampling, 1 smooth stretch
};
KmlSettings KmlSettingsFromOptions();

inline constexpr int kKmlCommentBit = 0x01;
inline constexpr int kKmlPictureBit = 0x02;
inline constexpr int kKmlAbsoluteLinkBit = 0x04;
inline constexpr int kKmlSymbolBit = 0x08;
inline constexpr int kKmlScaleBit = 0x10;

// One picture the KML refers to: the file, its member name in the archive
// (unique, ignoring case) and its decoded size and format ("jpeg", "png",
// "bmp").
struct KmlPicture {
  QString Path;
  QString Member;
  QSize Size;
  QByteArray Format;
};

// Icon styles: symbol numbers stand for themselves; the picture and the
// comment style have keys of their own that no symbol takes.
inline constexpr int kKmlPictureStyle = -1;
inline constexpr int kKmlCommentStyle = -2;
// "HSym_<n>" for symbols 1..254, "HSym_255" for the picture style,
// "HSym_256" for the comment style, "HSym_S<n>" for symbols from 255 on.
QString KmlStyleId(int style);
// The 24 x 24 icon of a style (16 bits per pixel), drawn from the image
// lists: symbols 1..42 from the built-in list, 43 and above from the user
// symbols, the picture and comment marks from the glyph list.
QImage KmlStyleIcon(int style);

struct KmlDocument {
  QByteArray Text;             // UTF-8, CR LF after every line
  QList<KmlPicture> Pictures;  // each file once, in the order of first use
  QList<int> Styles;           // icon styles written, in the order written
};

// The KML of points 0..lastIndex. Name is the folder's name, tourName the
// track's description; relief as HighlightAltitude. When progress is given
// it is called with (sample, lastIndex - 1) now and then.
KmlDocument BuildKmlDocument(const TTrackPoints& points, int lastIndex, const QString& name, const QString& tourName,
                             const KmlSamples& samples, const KmlSettings& settings, bool relief);

struct KmlWriteRequest {
  const TTrackPoints* Points = nullptr;
  int LastIndex = -1;
  QString FileName;          // its name part names the folder and the files
  QString TourName;          // empty: "GPS-Tourexport"
  bool Interactive = false;  // the command: always written, then opened
  KmlSamples Samples;
  KmlSettings Settings;
  // Where the private temporary folder is made; empty: the system's
  // temporary folder.
  QString ScratchParent;
};

enum class KmlWriteStatus { NothingDone, Written, Failed };
struct KmlWriteResult {
  KmlWriteStatus Status = KmlWriteStatus::NothingDone;
  QString ArchivePath;
  QStringList Members;  // the archive's members in stored order
  bool ViewerOpened = false;
  QString Error;  // Failed: the message for the user
};

// Writes Options.WorkFolder/KMZ/<name>.kmz (replaced in one step). A non-interactive
// call does nothing unless LastIndex >= 2 and WriteKmz is on; after it, the
// viewer is opened as OpenMode says (1 asks, and only when the viewer is
// installed). An interactive call always opens the archive through the shell.
// When nothing opens it, the user is told where it was written.
// A failure leaves any old archive as it was and opens nothing.
KmlWriteResult WriteKmlFile(const KmlWriteRequest& request);
