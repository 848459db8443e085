/*
 * Turns a GPS track and its per-sample values into KML text and packs that text with icons and
 * pictures into a KMZ archive. WriteKmlFile drives the work: it settles relief and opening, has
 * KmlBuilder produce the whole document in memory, then prepares the pictures, draws the icons and
 * packs everything. The KmlDocument is the contract between the two halves, because the member
 * names and styles already written into its text must reappear unchanged as archive members.
 * KmlBuilder therefore collects the styles first, reserves their file names, and only then names
 * pictures while walking the samples. Scaled copies live in a temporary folder that must last
 * until packing is done.
 */
#include "formats/kml_writer.h"

#include "formats/gps_export_file.h"
#include "formats/xml_text.h"
#include "model/file_utils.h"
#include "model/geo_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/ui_services.h"
#include "model/user_symbols.h"
#include "platform/atomic_file.h"
#include "platform/format_settings.h"
#include "platform/imaging.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "render/image_lists.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kDefaultTourName = QStringLiteral("GPS-Tourexport");
const QString kViewerQuestion = QStringLiteral("Soll Google Earth geöffnet werden?");
const QString kReliefCheck = QStringLiteral("&Höhendaten hervorheben?");

// Text inside the HTML of a balloon (a CDATA section): the markup characters
// and the quote of attribute values as entities. With ">" escaped no "]]>"
// is left that could end the section.
QString HtmlText(QStringView text) {
  // XmlEscapedText has to run first. The entity added for the quote contains an ampersand, which a
  // later escaping pass would escape again.
  QString out = XmlEscapedText(text);
  out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return out;
}

// The values a sample's balloon shows; null arrays read as empty.
template <typename T>
T SampleValue(const SampleArray<T>* values, int i) {
  // The caller keeps i inside the array, as only the null pointer is handled here. A missing
  // number reads as 0 and a missing text as an empty string, which the callers mostly take as
  // "show nothing".
  return values ? (*values)[size_t(i)] : T{};
}

QString Degrees(const QString& pattern, float value) { return FormatFloat(pattern, double(value)); }

// "http://..." and "www..." (after an optional ";") become a link; the target
// and the text are the comment without that ";".
bool CommentLink(const QString& trimmed, QString& target, QString& text) {
  // Only one leading ";" is dropped. In the placemark names the same ";" means "no label", so a
  // comment can carry a link without showing its text on the map.
  const QString bare = trimmed.startsWith(QLatin1Char(';')) ? trimmed.mid(1) : trimmed;
  if (bare.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
    target = bare;
  } else if (bare.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
    target = QStringLiteral("http://") + bare;
  } else {
    // Target and text are left untouched here, so callers may use them only after a true result.
    return false;
  }
  text = bare;
  return true;
}

QString LinkLine(const QString& target, const QString& text) {
  // Both texts go into a single arg call, which fills the two places at once. With chained calls a
  // "%20" inside the address could be taken for a placeholder.
  return QStringLiteral("   <a href=\"%1\">Visit: %2").arg(HtmlText(target), HtmlText(text));
}

// Characters that are no part of a portable file name become "_", so the
// member unpacks under the same name everywhere.
QString PortableMemberName(const QString& fileName) {
  // Works on a bare file name, not on a path, since separators are replaced too: "a:b.jpg" becomes
  // "a_b.jpg". Different names can become equal this way, so UniqueMember checks for duplicates
  // after this step.
  QString name = fileName;
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == u'/' || u == u'\\' || u == u':' || u == u'*' || u == u'?' || u == u'"' || u == u'<' ||
        u == u'>' || u == u'|')
      c = QLatin1Char('_');
  }
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("Bild");
  return name;
}

// The icon styles in the order they are written: symbols below 255, the
// picture and the comment style in the places 255 and 256 take, then the
// higher symbols.
int StyleOrder(int style) {
  // Higher symbols move up by two to leave the two places free: symbol 254 stays at 254, 255 goes
  // to 257 and 300 to 302. No two styles share a key, which the map in KmlBuilder relies on.
  if (style == kKmlPictureStyle) return 255;
  if (style == kKmlCommentStyle) return 256;
  return style < 255 ? style : style + 2;
}

// Path, Size and Format are filled only together with Usable. The decoded pixels are not kept, so
// StoredPictureFile has to read the picture again when it scales.
struct PictureProbe {
  bool Usable = false;
  QString Path;  // as found on disk
  QSize Size;
  QByteArray Format;
};

// A snapshot counts only when it names an existing file that decodes as a
// JPEG, PNG or BMP picture, whatever its name says.
PictureProbe ProbePicture(const QString& snapshot) {
  PictureProbe probe;
  if (snapshot.trimmed().isEmpty()) return probe;
  const QString path = ExistingFileAnyCase(snapshot);
  if (path.isEmpty()) return probe;
  QImageReader reader(path);
  // Makes the reader go by the file's content instead of its extension, so a text file renamed to
  // ".jpg" is rejected and a PNG named ".jpg" is reported as "png".
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "jpeg" && format != "png" && format != "bmp") return probe;
  // The whole picture is decoded, because a matching header alone does not show that the rest can
  // be read. This is costly for large photos, which is why Probe caches the result.
  const QImage picture = reader.read();
  if (picture.isNull()) return probe;
  probe.Usable = true;
  probe.Path = path;
  probe.Size = picture.size();
  probe.Format = format;
  return probe;
}

// Builds one document and is then finished: lines, styles and counters add up and are not reset,
// so each document needs a new builder. Points, samples and settings are held by reference and
// must outlive it.
class KmlBuilder {
 public:
  KmlBuilder(const TTrackPoints& points, int lastIndex, const KmlSamples& samples, const KmlSettings& settings,
             bool relief)
      : points_(points), last_(lastIndex), samples_(samples), settings_(settings), relief_(relief) {}

  KmlDocument Build(const QString& name, const QString& tourName);

 private:
  bool Switch(int bit) const { return (settings_.MarkerFlags & bit) != 0; }
  // The symbol array holds unsigned 16-bit numbers, so the result lies in 0..65535 and cannot meet
  // the negative keys of the picture and comment styles. 0 means no symbol.
  int SymbolOf(int i) const { return SampleValue(samples_.Symbol, i); }
  const PictureProbe& Probe(int i);
  void ScanStyles();
  void Description(int i, bool withDistance);
  void PointPart(int i);
  void SamplePlacemarks(int i);
  bool PicturePlacemark(int i, const QString* name);
  const KmlPicture& AddPicture(const PictureProbe& probe);
  QString UniqueMember(const QString& fileName);

  const TTrackPoints& points_;
  const int last_;
  const KmlSamples& samples_;
  const KmlSettings& settings_;
  const bool relief_;
  QStringList lines_;
  // Sorted by the key from StyleOrder, so walking the map gives the writing order and a symbol
  // used by many samples appears once.
  std::map<int, int> styles_;  // order -> style
  // Keyed by the snapshot text as recorded, including texts that led to no usable picture, so a
  // bad path is not tried again for every sample.
  QHash<QString, PictureProbe> probes_;
  // Disk path to index in document_.Pictures. An index stays valid when that list grows, where a
  // pointer might not.
  QHash<QString, int> pictureOfPath_;
  QSet<QString> takenMembers_;  // lower case
  int pictureCount_ = 0;        // picture placemarks so far
  KmlDocument document_;
};

// The returned reference points into the hash and holds only until the next new snapshot is
// inserted. PicturePlacemark may keep it across AddPicture because that method does not touch the
// hash.
const PictureProbe& KmlBuilder::Probe(int i) {
  const QString snapshot = SampleValue(samples_.Snapshot, i);
  auto found = probes_.find(snapshot);
  if (found == probes_.end()) found = probes_.insert(snapshot, ProbePicture(snapshot));
  return found.value();
}

// Gathers the styles of the inner samples before any text is written, since the style block stands
// ahead of the placemarks that refer to it. The marker switches are not consulted, so the result
// covers whatever SamplePlacemarks may use and can hold more than that.
void KmlBuilder::ScanStyles() {
  // The first and the last sample have placemarks of their own.
  bool picture = false;
  bool comment = false;
  for (int i = 1; i <= last_ - 1; ++i) {
    const int symbol = SymbolOf(i);
    if (symbol != 0) styles_[StyleOrder(symbol)] = symbol;
    // Once one usable picture is known the probing stops, as a single hit settles the shared
    // picture style and every further probe would decode another file.
    if (!picture && Probe(i).Usable) picture = true;
    if (!comment && !SampleValue(samples_.Comment, i).isEmpty()) comment = true;
  }
  if (picture) styles_[StyleOrder(kKmlPictureStyle)] = kKmlPictureStyle;
  if (comment) styles_[StyleOrder(kKmlCommentStyle)] = kKmlCommentStyle;
}

// Leaves both the CDATA section and the description element open, so that callers can add links or
// an image. Each caller must write "]]>" and the closing tag before PointPart.
void KmlBuilder::Description(int i, bool withDistance) {
  lines_ << QStringLiteral(" <description>") << QStringLiteral("  <![CDATA[");
  const QString time = SampleValue(samples_.TimeText, i);
  if (!time.isEmpty())
    lines_ << QStringLiteral("   <b>Zeit: </b>%1 %2").arg(HtmlText(time), HtmlText(samples_.DateText));
  if (withDistance)
    lines_ << QStringLiteral("   <br><b>Distanz: </b>%1 km")
                  .arg(FormatFloat(QStringLiteral("0.00"), SampleValue(samples_.Distance, i)));
  lines_ << QStringLiteral("   <br><b>Höhe: </b>%1 m").arg(SampleValue(samples_.Altitude, i));
  const double speed = SampleValue(samples_.Speed, i);
  if (speed > 0)
    lines_ << QStringLiteral("   <br><b>Speed: </b>%1 km/h").arg(FormatFloat(QStringLiteral("0.00"), speed));
  const int heartRate = SampleValue(samples_.HeartRate, i);
  if (heartRate > 0) lines_ << QStringLiteral("   <br><b>Puls: </b>%1 P/Min").arg(heartRate);
  // SampleValue does not fit here: a null array would read as 0, and 0 °C is a real temperature
  // that would be shown. NoTemperature keeps the line out instead.
  const double temperature = samples_.Temperature ? (*samples_.Temperature)[size_t(i)] : NoTemperature;
  if (temperature != NoTemperature)
    lines_ << QStringLiteral("   <br><b>Temperatur: </b>%1 °C").arg(std::lround(temperature));
  lines_ << QStringLiteral("   <br>");
  QString latitude = Degrees(QStringLiteral("0.000000"), points_.Latitude[size_t(i)]);
  QString longitude = Degrees(QStringLiteral("0.000000"), points_.Longitude[size_t(i)]);
  FormatLatLon(latitude, longitude);
  lines_ << QStringLiteral("   <b>Ort: </b>%1 %2").arg(latitude, longitude);
}

// Longitude comes before latitude, as KML demands, the reverse of the order in the balloon. The
// altitude is the track point's own, while the balloon shows the one from the samples.
void KmlBuilder::PointPart(int i) {
  const QString pattern = QStringLiteral("0.00000000");
  lines_ << QStringLiteral(" <Point>")
         << QStringLiteral("   <coordinates>%1, %2, %3</coordinates>")
                .arg(Degrees(pattern, points_.Longitude[size_t(i)]), Degrees(pattern, points_.Latitude[size_t(i)]))
                .arg(points_.Altitude[size_t(i)])
         << QStringLiteral(" </Point>");
}

// Names are compared in lower case so that members do not overwrite each other when unpacked on a
// file system that ignores case. After "IMG.jpg", a second "img.JPG" becomes "img_1.JPG"; if that
// is taken as well, "img_2.JPG" follows.
QString KmlBuilder::UniqueMember(const QString& fileName) {
  const QString name = PortableMemberName(fileName);
  QString member = name;
  // Cameras restart their numbering: two pictures of one name from different
  // folders get "_1", "_2" ... before the extension.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place does not start an extension: ".png" counts as a base name, and its
  // duplicate becomes ".png_1".
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 1; takenMembers_.contains(member.toLower()); ++n)
    member = base + QLatin1Char('_') + QString::number(n) + extension;
  takenMembers_.insert(member.toLower());
  return member;
}

// Looks up by the path found on disk, so snapshot texts that resolve to the same path share one
// archive member. The returned reference holds until the next picture is appended.
const KmlPicture& KmlBuilder::AddPicture(const PictureProbe& probe) {
  const auto known = pictureOfPath_.constFind(probe.Path);
  if (known != pictureOfPath_.constEnd()) return document_.Pictures[known.value()];
  KmlPicture picture;
  picture.Path = probe.Path;
  picture.Member = UniqueMember(QFileInfo(probe.Path).fileName());
  picture.Size = probe.Size;
  picture.Format = probe.Format;
  pictureOfPath_.insert(probe.Path, int(document_.Pictures.size()));
  document_.Pictures << picture;
  return document_.Pictures.last();
}

// Returns false without writing a line when the picture switch is off or the sample has no usable
// picture, so the caller can fall back to another placemark. Name is the trimmed comment, or null
// when comments play no part.
bool KmlBuilder::PicturePlacemark(int i, const QString* name) {
  if (!Switch(kKmlPictureBit)) return false;
  const PictureProbe& probe = Probe(i);
  if (!probe.Usable) return false;
  const KmlPicture& picture = AddPicture(probe);
  // Counts placemarks, not files, and includes those named by a comment. If the first picture is
  // called "Rast" and the second has no comment, the second is labelled "Snap 2".
  ++pictureCount_;
  // These are only the display size inside the balloon. The limits for the stored copy are applied
  // separately in StoredPictureFile.
  int width = picture.Size.width();
  int height = picture.Size.height();
  ShrinkToFit(width, height, settings_.BalloonPictureSize, settings_.BalloonPictureSize);

  lines_ << QStringLiteral("<Placemark>");
  if (name && !name->isEmpty())
    lines_ << QStringLiteral("<name>%1</name>")
                  .arg(name->startsWith(QLatin1Char(';')) ? QString() : XmlEscapedText(*name));
  else
    lines_ << QStringLiteral("<name>Snap %1</name>").arg(pictureCount_);
  Description(i, true);
  QString target;
  QString text;
  if (name && CommentLink(*name, target, text))
    lines_ << QStringLiteral("   <br>") << QStringLiteral("   <br>") << LinkLine(target, text);
  // With absolute links both the link and the image point to the file on disk. Otherwise the image
  // uses the member name and the link stays empty. The picture goes into the archive in both
  // cases, as AddPicture has already run.
  const bool absolute = Switch(kKmlAbsoluteLinkBit);
  const QString link = absolute ? HtmlText(QDir::toNativeSeparators(picture.Path)) : QString();
  const QString source = absolute ? link : HtmlText(picture.Member);
  lines_ << QStringLiteral("   <br>") << QStringLiteral("   <br>")
         << QStringLiteral("   <a href=\"%1\"><img src=\"%2\" border=\"0\" width=\"%3\" height=\"%4\">")
                .arg(link, source)
                .arg(width)
                .arg(height)
         << QStringLiteral("   <br>") << QStringLiteral("   ]]>") << QStringLiteral(" </description>")
         << QStringLiteral("<styleUrl>#%1</styleUrl>").arg(KmlStyleId(kKmlPictureStyle));
  PointPart(i);
  lines_ << QStringLiteral("</Placemark>");
  return true;
}

// Writes up to two placemarks for an inner sample. Comment "Rast" with symbol 5 and both switches
// on gives one placemark, named "Rast" with the icon of symbol 5. If a picture is shown as well,
// it takes the name "Rast" and "Symbol 5" follows as a second placemark.
void KmlBuilder::SamplePlacemarks(int i) {
  bool pictureWritten = false;
  bool commentWritten = false;
  const int symbol = SymbolOf(i);
  const bool symbols = Switch(kKmlSymbolBit) && symbol != 0;
  if (Switch(kKmlCommentBit)) {
    QString comment = SampleValue(samples_.Comment, i);
    comment.replace(QLatin1Char('\''), QLatin1Char('"'));
    const QString trimmed = comment.trimmed();
    // The picture is tried first because its placemark also carries the comment. A separate
    // comment placemark follows only when there is no picture to show.
    pictureWritten = PicturePlacemark(i, &trimmed);
    if (!pictureWritten && !comment.isEmpty()) {
      lines_ << QStringLiteral("<Placemark>")
             << QStringLiteral("<name>%1</name>")
                    .arg(trimmed.startsWith(QLatin1Char(';')) ? QString() : XmlEscapedText(comment));
      Description(i, true);
      lines_ << QStringLiteral("   <br>");
      QString target;
      QString text;
      if (CommentLink(trimmed, target, text))
        lines_ << QStringLiteral("   <br>") << LinkLine(target, text) << QStringLiteral("   <br>");
      // The comment takes over the symbol's icon when symbols are switched on. That is why
      // commentWritten then suppresses the separate symbol placemark.
      lines_ << QStringLiteral("   ]]>") << QStringLiteral(" </description>")
             << QStringLiteral("<styleUrl>#%1</styleUrl>").arg(KmlStyleId(symbols ? symbol : kKmlCommentStyle));
      PointPart(i);
      lines_ << QStringLiteral("</Placemark>");
      commentWritten = true;
    }
  }
  if (symbols && !commentWritten) {
    lines_ << QStringLiteral("<Placemark>") << QStringLiteral("<name>Symbol %1</name>").arg(symbol);
    Description(i, true);
    lines_ << QStringLiteral("   <br>") << QStringLiteral("   ]]>") << QStringLiteral(" </description>")
           << QStringLiteral("<styleUrl>#%1</styleUrl>").arg(KmlStyleId(symbol));
    PointPart(i);
    lines_ << QStringLiteral("</Placemark>");
  }
  // Matters when comments are switched off, as the picture has not been tried yet. With comments
  // on, the earlier attempt failed for a reason that still holds, and this call returns false
  // again from the cached probe.
  if (!pictureWritten && !commentWritten) PicturePlacemark(i, nullptr);
}

KmlDocument KmlBuilder::Build(const QString& name, const QString& tourName) {
  // Must stand before any number is formatted and live to the end of the method: commas separate
  // the values of a coordinate, so a decimal comma would tear the numbers apart.
  const DecimalPointGuard point;
  MainWindowServices& window = MainWindow();
  ScanStyles();

  lines_ << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
         << QStringLiteral("<kml xmlns=\"http://earth.google.com/kml/2.0\">") << QStringLiteral("<Document>");
  // The href must equal the member name WriteKmlFile gives the icon, which is why both are formed
  // from KmlStyleId plus ".png".
  for (const auto& [order, style] : styles_) {
    const QString id = KmlStyleId(style);
    lines_ << QStringLiteral("<Style id=\"%1\">").arg(id) << QStringLiteral(" <IconStyle>")
           << QStringLiteral("  <scale>0.8</scale>") << QStringLiteral("  <Icon>")
           << QStringLiteral("   <href>%1.png</href>").arg(id) << QStringLiteral("  </Icon>")
           << QStringLiteral(" </IconStyle>") << QStringLiteral("</Style>");
    document_.Styles << style;
    // Icon names are taken before the first picture is named. If symbol 5 is in use, a photo
    // called "HSym_5.png" is stored as "HSym_5_1.png" and cannot displace the icon.
    takenMembers_.insert((id + QStringLiteral(".png")).toLower());
  }
  // The same holds for the document itself, which WriteKmlFile stores under this name. A picture
  // file may carry any extension, because only its content was checked.
  takenMembers_.insert((name + QStringLiteral(".kml")).toLower());
  lines_ << QStringLiteral("<description><![CDATA[<a href=\"%1\">...generated by Trailvex</a>]]></description>")
                .arg(QLatin1String(DefaultUpdateUrl));
  lines_ << QStringLiteral("<Folder><name>%1</name>").arg(XmlEscapedText(name))
         << QStringLiteral("<visibility>1</visibility>");

  lines_ << QStringLiteral("<Placemark>") << QStringLiteral(" <name>Startpunkt</name>");
  Description(0, false);
  lines_ << QStringLiteral("   <br>") << QStringLiteral("   ]]>") << QStringLiteral(" </description>")
         << QStringLiteral(" <styleUrl>root://styles#default+icon=0x307</styleUrl>");
  PointPart(0);
  lines_ << QStringLiteral("</Placemark>");

  lines_ << QStringLiteral("<Placemark>") << QStringLiteral(" <name>Endpunkt</name>");
  // For a track of a single point last_ is 0: start and end describe the same sample and the loop
  // below does not run.
  Description(last_, true);
  lines_ << QStringLiteral("   <br>") << QStringLiteral("   ]]>") << QStringLiteral(" </description>")
         << QStringLiteral(" <styleUrl>root://styles#default</styleUrl>") << QStringLiteral(" <Style>")
         << QStringLiteral("    <IconStyle>") << QStringLiteral("      <Icon>")
         << QStringLiteral("        <href>root://icons/palette-4.png</href>") << QStringLiteral("        <x>160</x>")
         << QStringLiteral("        <y>128</y>") << QStringLiteral("        <w>32</w>")
         << QStringLiteral("        <h>32</h>") << QStringLiteral("      </Icon>") << QStringLiteral("   </IconStyle>")
         << QStringLiteral("  </Style>");
  PointPart(last_);
  lines_ << QStringLiteral("</Placemark>");

  for (int i = 1; i <= last_ - 1; ++i) {
    // Reports every 256th sample and the last one. With last_ = 600 that is 1, 257, 513 and 599.
    if (i % 256 == 1 || i == last_ - 1) window.SetProgress(i, last_ - 1);
    SamplePlacemarks(i);
  }

  // KML writes colours as alpha, blue, green, red, and the settings hold blue, green, red in the
  // same order, so the digits need no swapping. 0x00FFFF gives "00FFFF", and with the "ff" in
  // front an opaque yellow line.
  const auto colour = [](qint32 value) {
    return QStringLiteral("%1").arg(quint32(value) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
  };
  lines_ << QStringLiteral("<Placemark>")
         << (tourName.isEmpty() ? QStringLiteral(" <description>%1</description>").arg(kDefaultTourName)
                                : QStringLiteral(" <description>%1 </description>").arg(XmlEscapedText(tourName)))
         << QStringLiteral(" <name>Points</name>") << QStringLiteral(" <visibility>1</visibility>")
         << QStringLiteral(" <open>0</open>") << QStringLiteral(" <Style>") << QStringLiteral("    <LineStyle>")
         << QStringLiteral("      <color>ff%1</color>").arg(colour(settings_.LineColor))
         << QStringLiteral("      <width>%1</width>").arg(relief_ ? 1 : settings_.LineWidth)
         << QStringLiteral("    </LineStyle>") << QStringLiteral("    <PolyStyle>")
         << QStringLiteral("      <color>7f%1</color>").arg(colour(settings_.FillColor))
         << QStringLiteral("    </PolyStyle>") << QStringLiteral("  </Style>") << QStringLiteral("  <LineString>")
         << QStringLiteral("    <extrude>1</extrude>") << QStringLiteral("    <tessellate>1</tessellate>")
         << (relief_ ? QStringLiteral("    <altitudeMode>relativeToGround</altitudeMode>")
                     : QStringLiteral("    <altitudeMode>clampedToGround</altitudeMode>"))
         << QStringLiteral("    <coordinates>");
  // Six decimals are enough for the values, which pass through float: between 32 and 64 degrees
  // neighbouring floats lie about 0.0000038 apart.
  const QString pattern = QStringLiteral("0.000000");
  for (int i = 0; i <= last_; ++i)
    lines_ << QStringLiteral("      %1,%2,%3")
                  .arg(Degrees(pattern, points_.Longitude[size_t(i)]), Degrees(pattern, points_.Latitude[size_t(i)]))
                  .arg(points_.Altitude[size_t(i)]);
  lines_ << QStringLiteral("     </coordinates>") << QStringLiteral("  </LineString>") << QStringLiteral("</Placemark>")
         << QStringLiteral("</Folder>") << QStringLiteral("</Document>") << QStringLiteral("</kml>");
  document_.Text = CrLfUtf8Lines(lines_);
  return document_;
}

// Puts the status panels, the cursor and the progress bar back on every way
// out of the writer.
class StatusRestore {
 public:
  explicit StatusRestore(MainWindowServices& window) : window_(window), panel3_(window.PanelText(3)) {
    window_.SetCursor(CursorShape::Hourglass);
    window_.SetPanelText(3, QStringLiteral("Analysiere..."));
  }
  ~StatusRestore() {
    window_.SetCursor(CursorShape::Default);
    window_.HideProgress();
    window_.SetPanelText(3, panel3_);
  }

 private:
  MainWindowServices& window_;
  QString panel3_;
};

// The file a picture is stored from: the picture itself, or with the scale
// switch on and the picture larger than the limits, a smaller copy in the
// scratch folder. False with error set when the copy cannot be made.
bool StoredPictureFile(const KmlPicture& picture, const KmlSettings& settings, const QString& scratch, QString& file,
                       QString& error) {
  // The original is the default. The caller compares file with picture.Path to learn whether a
  // copy was made.
  file = picture.Path;
  if ((settings.MarkerFlags & kKmlScaleBit) == 0) return true;
  if (picture.Size.width() <= settings.MaxPictureWidth && picture.Size.height() <= settings.MaxPictureHeight)
    return true;
  int width = picture.Size.width();
  int height = picture.Size.height();
  ShrinkToFit(width, height, settings.MaxPictureWidth, settings.MaxPictureHeight);
  // A very long and narrow picture can shrink to less than one pixel on its short side, and an
  // image without width or height could be neither drawn nor saved.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Member names are unique regardless of case and free of separators, so the copies cannot
  // overwrite each other in the scratch folder.
  const QString target = QDir(scratch).filePath(picture.Member);
  QImageReader reader(picture.Path);
  reader.setDecideFormatFromContent(true);
  // The file may have changed or vanished since it was probed. A null image then skips drawing and
  // saving and ends in the error below.
  const QImage source = reader.read();
  QImage scaled;
  bool drawn = !source.isNull();
  if (drawn && settings.ResampleMode == 1) {
    scaled = source.convertToFormat(QImage::Format_RGB32)
                 .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else if (drawn) {
    scaled = QImage(width, height, QImage::Format_RGB32);
    drawn = ResampleBitmap(source, scaled, ResampleFilter::Lanczos, 3.0f);
  }
  bool saved = false;
  QString reason;
  if (drawn) {
    // The copy keeps the format of the source. Both ways of scaling produce RGB32, so transparency
    // in a PNG is not carried over.
    if (picture.Format == "jpeg") {
      saved = SaveJpegFallback(scaled, target, &reason);
    } else {
      // Encoded first and written through the atomic layer, so that a copy
      // cut short by a full disk never goes into the archive.
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      saved =
          scaled.save(&buffer, picture.Format == "png" ? "PNG" : "BMP") && WriteFileAtomically(target, bytes, &reason);
    }
  }
  if (!saved) {
    error = QStringLiteral("Bild %1 kann nicht verkleinert werden.").arg(QDir::toNativeSeparators(picture.Path));
    if (!reason.isEmpty()) error += QStringLiteral("\r\n") + reason;
    return false;
  }
  file = target;
  return true;
}

}  // namespace

// Hands out pointers into the loaded recording, not copies, so the result may be used only while
// that recording stays in place. Without a recording the arrays stay null and read as empty.
KmlSamples LoadedRecordingSamples() {
  KmlSamples samples;
  if (Recording) {
    const TKVQType& r = *Recording;
    samples.Distance = &r.Distance;
    samples.Altitude = &r.Altitude;
    samples.TimeText = &r.TimeText;
    samples.HeartRate = &r.HeartRate;
    samples.Temperature = &r.Temperature;
    samples.Speed = &r.Speed;
    samples.Symbol = &r.Symbol;
    samples.Comment = &r.Comment;
    samples.Snapshot = &r.Snapshot;
  }
  if (RecordingInfo) samples.DateText = RecordingInfo->Date;
  return samples;
}

// Symbol and Snapshot stay null here, so an archive made right after an import has no symbol or
// picture placemarks. The pointers depend on ImportBuffer staying alive.
KmlSamples ImportBufferSamples(const QString& dateText) {
  KmlSamples samples;
  if (ImportBuffer) {
    const THRMType& b = *ImportBuffer;
    samples.Distance = &b.Distance;
    samples.Altitude = &b.Altitude;
    samples.TimeText = &b.TimeText;
    samples.HeartRate = &b.HeartRate;
    samples.Temperature = &b.Temperature;
    samples.Speed = &b.Speed;
    samples.Comment = &b.Comment;
  }
  samples.DateText = dateText;
  return samples;
}

// Takes a copy, so later changes to Options do not reach an export already under way.
// KmzPictureWidth is the balloon size for both directions, while the two options ending in 2 limit
// the stored pictures.
KmlSettings KmlSettingsFromOptions() {
  KmlSettings s;
  s.WriteKmz = Options.WriteKmz;
  s.OpenMode = Options.KmzOpenMode;
  s.HighlightAltitude = Options.KmzHighlightAltitude;
  s.LineWidth = Options.KmzLineWidth;
  s.MarkerFlags = Options.MapMarkerFlags;
  s.BalloonPictureSize = Options.KmzPictureWidth;
  s.MaxPictureWidth = Options.KmzPictureWidth2;
  s.MaxPictureHeight = Options.KmzPictureHeight2;
  s.LineColor = Options.HtmlColors[4];
  s.FillColor = Options.HtmlColors[5];
  s.ResampleMode = Options.ResampleMode;
  return s;
}

QString KmlStyleId(int style) {
  if (style == kKmlPictureStyle) return QStringLiteral("HSym_255");
  if (style == kKmlCommentStyle) return QStringLiteral("HSym_256");
  // The "S" keeps high symbols apart from the two special names: symbol 255 becomes "HSym_S255",
  // while "HSym_255" belongs to the picture style.
  if (style >= 255) return QStringLiteral("HSym_S%1").arg(style);
  return QStringLiteral("HSym_%1").arg(style);
}

QImage KmlStyleIcon(int style) {
  QColor fill = Qt::white;
  QColor a(160, 160, 160);
  QColor b(192, 192, 192);
  QColor c(224, 224, 224);
  QImage picture;
  if (style == kKmlPictureStyle) {
    fill = QColor(212, 201, 253);
    a = QColor(112, 84, 252);
    b = QColor(165, 149, 249);
    c = QColor(205, 196, 252);
    picture = GlyphList().value(69);
  } else if (style == kKmlCommentStyle) {
    fill = QColor(242, 249, 204);
    a = QColor(190, 192, 44);
    b = QColor(213, 215, 41);
    c = QColor(234, 244, 170);
    picture = GlyphList().value(33);
  } else if (style >= 1 && style <= 42) {
    // Symbols count from 1 and the lists from 0: symbol 42 is entry 41 here, and symbol 43 is
    // entry 0 of the user symbols.
    picture = BuiltInSymbolList().value(style - 1);
  } else if (style >= 43) {
    picture = imgBen.Symbol(style - 43);
  }
  QImage icon(24, 24, QImage::Format_RGB16);
  icon.fill(fill);
  QPainter painter(&icon);
  painter.setBrush(fill);
  // Rectangles and lines as the pictures were first drawn: the right and
  // bottom edges given are outside, the end point of a line is not drawn.
  const auto rectangle = [&painter](const QColor& pen, int x1, int y1, int x2, int y2) {
    // A pen of width 0 draws one pixel wide, and drawRect covers one pixel more than the width it
    // is given. For 0..24 the width passed is 23, which fills pixels 0 to 23 exactly.
    painter.setPen(QPen(pen, 0));
    painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
  };
  // Each rectangle also fills its inside with the brush, so a later one paints over what lies
  // beneath it. The order from the black frame inwards has to stay.
  rectangle(Qt::black, 0, 0, 24, 24);
  painter.setPen(QPen(a, 0));
  painter.drawLine(1, 22, 22, 22);
  rectangle(b, 1, 1, 22, 23);
  rectangle(c, 2, 1, 21, 22);
  // If the lists gave no image for the style, the framed tile remains without a mark, so the href
  // in the KML still finds its file.
  if (!picture.isNull()) {
    // The list's transparent parts show the fill colour.
    painter.fillRect(4, 4, picture.width(), picture.height(), fill);
    painter.drawImage(4, 4, picture);
  }
  // Ends the drawing before the image is handed out, as the painter would otherwise still be
  // active on it during the return.
  painter.end();
  return icon;
}

KmlDocument BuildKmlDocument(const TTrackPoints& points, int lastIndex, const QString& name, const QString& tourName,
                             const KmlSamples& samples, const KmlSettings& settings, bool relief) {
  lastIndex = std::min(lastIndex, MaxSamples);  // the arrays end there
  // A negative index means there are no points, and Build reads point 0 without checking. The
  // result is then an empty document.
  if (lastIndex < 0) return {};
  return KmlBuilder(points, lastIndex, samples, settings, relief).Build(name, tourName);
}

// Runs in a fixed order: question to the user, document, pictures, icons, packing, viewer. The
// archive is touched only at the packing step, so a failure before it changes nothing there.
KmlWriteResult WriteKmlFile(const KmlWriteRequest& request) {
  KmlWriteResult result;
  const KmlSettings& settings = request.Settings;
  const int last = std::min(request.LastIndex, MaxSamples);
  if (!request.Points || last < 0) return result;
  // An automatic export needs at least three points, while the command accepts a single one.
  if (!request.Interactive && (last < 2 || !settings.WriteKmz)) return result;

  MainWindowServices& window = MainWindow();
  const StatusRestore restore(window);

  bool openViewer = request.Interactive;
  bool relief = settings.HighlightAltitude;
  if (!request.Interactive && settings.OpenMode == 1 && IsEarthPlusInstalled()) {
    // The check box decides the relief of this export only.
    if (MessageDlgCheck(kViewerQuestion, DialogKind::Question, DialogButtons::YesNo, relief, kReliefCheck) ==
        DialogAnswer::Yes)
      openViewer = true;
    else
      relief = settings.HighlightAltitude;
  }

  QString name = request.FileName;
  // Outside Windows a backslash is not a separator for QFileInfo, and the whole path would end up
  // in the name. Only the last extension is dropped: "Touren\a.b.gpx" gives "a.b".
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = QFileInfo(name).completeBaseName();
  const KmlDocument document =
      BuildKmlDocument(*request.Points, last, name, request.TourName, request.Samples, settings, relief);

  const QString archive = GpsExportFilePath(QStringLiteral("KMZ"), request.FileName, QStringLiteral(".kmz"));
  result.ArchivePath = archive;
  // Returns a copy of the result, in which ArchivePath is already set, so a failed export still
  // tells which archive was meant.
  const auto fail = [&result](const QString& error) {
    result.Status = KmlWriteStatus::Failed;
    result.Error = error;
    return result;
  };

  // Icons and scaled pictures live in a folder of this call only.
  QTemporaryDir scratch(request.ScratchParent.isEmpty()
                            ? QDir(QDir::tempPath()).filePath(QStringLiteral("trailvex-kmz-XXXXXX"))
                            : QDir(request.ScratchParent).filePath(QStringLiteral("kmz-XXXXXX")));
  if (!scratch.isValid())
    return fail(QStringLiteral("Temporärer Ordner kann nicht angelegt werden: %1").arg(scratch.errorString()));

  const int count = int(document.Pictures.size());
  const bool scale = (settings.MarkerFlags & kKmlScaleBit) != 0;
  // The bar has one step more than there are pictures, which keeps the last step for packing and
  // the maximum above zero when there are none.
  window.SetProgress(0, count + 1);
  window.ProcessEvents();
  window.SetPanelText(3, count > 0 && scale ? QStringLiteral("Konvertiere...") : QStringLiteral("Generiere..."));
  const QString panel10 = window.PanelText(10);

  // Each entry carries either a file path or its bytes, and the other field stays empty. The KML
  // goes in first, since Google Earth takes the first .kml entry of an archive as the document.
  QList<ZipSource> members;
  members << ZipSource{name + QStringLiteral(".kml"), QString(), document.Text};
  QString error;
  for (int j = 0; j < count && error.isEmpty(); ++j) {
    window.SetProgress(j, count + 1);
    window.SetPanelText(10, QStringLiteral("%1 / %2").arg(j + 1).arg(count));
    const KmlPicture& picture = document.Pictures[j];
    QString file;
    // Leaves the loop with break instead of returning, so that panel 10, which StatusRestore does
    // not cover, is put back below before the error is reported.
    if (!StoredPictureFile(picture, settings, scratch.path(), file, error)) break;
    if (file != picture.Path) window.ProcessEvents();
    members << ZipSource{picture.Member, file, QByteArray()};
  }
  window.SetCursor(CursorShape::Default);
  window.SetPanelText(10, panel10);
  window.SetPanelText(3, QStringLiteral("Generiere..."));
  if (!error.isEmpty()) return fail(error);

  for (int style : document.Styles) {
    const QString member = KmlStyleId(style) + QStringLiteral(".png");
    // The icon goes into the archive straight from memory.
    QByteArray icon;
    QBuffer buffer(&icon);
    buffer.open(QIODevice::WriteOnly);
    if (!KmlStyleIcon(style).save(&buffer, "PNG"))
      return fail(QStringLiteral("Symbol %1 kann nicht erstellt werden.").arg(member));
    members << ZipSource{member, QString(), icon};
  }

  QDir().mkpath(QFileInfo(archive).absolutePath());
  // The scaled copies are read here, so scratch must still exist. Its destructor removes the
  // folder when the function returns.
  if (!PackZipFlat(archive, members, &error)) return fail(error);
  result.Status = KmlWriteStatus::Written;
  for (const ZipSource& member : members) result.Members << member.name;

  // With OpenMode 1 the archive opens only after a Yes. If the viewer was not installed no
  // question was asked, and openViewer is still false.
  const bool open = request.Interactive || settings.OpenMode == 2 || (settings.OpenMode == 1 && openViewer);
  // Without a program for it the user learns where the archive lies.
  if (open) result.ViewerOpened = OpenWrittenFile(archive);
  return result;
}
