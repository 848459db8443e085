/*
 * Finds the place lists on disk, sorts their lines into one list per category and paints the
 * places that fall inside the sketch's map bounds. LoadGeoDataFiles reads each located file and
 * hands its lines to AppendGeoDataLines; DrawGeoData then sets font and fill per category and
 * leaves dots and labels to DrawGeoPoints. The lists hold raw text lines, so positions are parsed
 * when drawing and cached, and names are parsed only for places in view. Loading appends, so the
 * lists must be emptied before a reload, as ReloadGeoData does.
 */
#include "render/geo_data.h"

#include "model/file_utils.h"
#include "model/read_list.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "render/gdi_compat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The position is the category index: entry i fills list i and answers to bit 1 << i. Entries must
// be three characters in lower case, because GeoSectionIndex compares them with the lowered first
// three of a line.
const char* const kSectionHeaders[GeoCategoryCount] = {"[ca", "[to", "[vi", "[sv", "[po", "[mo"};

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString FileIn(const QString& folder, const QString& name) {
  // An empty folder has to stop here, since QDir takes an empty path as the current directory.
  if (folder.isEmpty() || name.isEmpty()) return {};
  return ExistingFileAnyCase(QDir(folder).filePath(name));
}

bool ReadNumber(const QString& text, double& value) { return TryStrToFloat(text, value) && std::isfinite(value); }

// The shipped files as last read, by path: they do not change while the
// program runs, but a changed file (other size or time) is read again.
struct KeptFile {
  // -1 marks an entry that holds no file yet, so a fresh or reset entry can never match.
  qint64 Size = -1;
  QDateTime Modified;
  QStringList Lines;
};

QHash<QString, KeptFile>& KeptFiles() {
  static QHash<QString, KeptFile> files;
  return files;
}

void ReadShippedList(const GeoDataFile& file, QStringList& lines) {
  const QFileInfo info(file.Path);
  KeptFile& kept = KeptFiles()[file.Path];
  if (kept.Size == info.size() && kept.Modified == info.lastModified() && kept.Size >= 0) {
    lines = kept.Lines;
    return;
  }
  // Reset before loading: if the load throws, the entry stays unfilled and the next call reads the
  // file again instead of returning old lines.
  kept = KeptFile{};
  TMyReadList::LoadListCompressed(lines, file.Path, file.Inflate);
  kept = KeptFile{info.size(), info.lastModified(), lines};
}

// The two numbers of a point line written plainly ("-12.345"), read without
// the general number parsing; false for anything else, which then goes the
// general way (ParseGeoPoint).
bool PlainNumber(QStringView text, float& value) {
  // The limit of 24 characters keeps the copy within the 32-byte buffer.
  if (text.isEmpty() || text.size() > 24) return false;
  char buffer[32];
  qsizetype n = 0;
  bool digits = false, point = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9')
      digits = true;
    else if (c == u'-' && i == 0)
      ;
    else if (c == u'.' && !point && digits)
      point = true;
    else
      return false;
    buffer[n++] = char(c);
  }
  // Refuses "-" (no digit) and "12." (ends in the point); ".5" and "+5" have already failed in the
  // loop.
  if (!digits || buffer[n - 1] == '.') return false;
  double number = 0;
  const auto result = std::from_chars(buffer, buffer + n, number);
  if (result.ec != std::errc() || result.ptr != buffer + n || !std::isfinite(number)) return false;
  value = float(number);
  return true;
}

// The position of a point line; false for a line that is not drawn.
bool GeoPosition(const QString& line, float& latitude, float& longitude) {
  // A first comma at index 0 means an empty name, hence first > 0. A further comma after the
  // second lands in the longitude text, which PlainNumber refuses, so such a line takes the
  // general way.
  const qsizetype first = line.indexOf(QLatin1Char(','));
  const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
  if (first > 0 && second > 0 && line.at(0) != QLatin1Char(';') &&
      PlainNumber(QStringView(line).mid(first + 1, second - first - 1), latitude) &&
      PlainNumber(QStringView(line).mid(second + 1), longitude))
    return true;
  // The general way decides on all that is left, comments included. "11.56789 x" arrives here
  // because PlainNumber refuses the blank. A latitude already written by the quick way is
  // overwritten on success and must be ignored on false.
  TGeoPoint point;
  if (!ParseGeoPoint(line, point)) return false;
  latitude = point.Latitude;
  longitude = point.Longitude;
  return true;
}

// Dot size and label lift of the six drawing styles.
struct GeoStyle {
  int Dot;
  int Lift;
};
const GeoStyle kStyles[6] = {{13, 13}, {10, 10}, {9, 8}, {8, 6}, {8, 8}, {8, 8}};

}  // namespace

QString GeoDataFileName(int Number) {
  if (Number == GeoUserFileNumber) return QStringLiteral("GeoDatas_User.dat");
  if (Number < 0 || Number > 15) return {};
  return QStringLiteral("GeoDatas_%1.dat").arg(Number, 3, 10, QLatin1Char('0'));
}

QString GeoDataFolder(const RenderContext& Context) {
  if (!Context.GeoFolder.isEmpty()) return Context.GeoFolder;
  if (Context.ProgramFolder.isEmpty()) return {};
  return ResolveCaseInsensitive(QDir(Context.ProgramFolder).filePath(QStringLiteral("GEO")));
}

// With a data folder known, the GEO folder is not consulted, even if the list read so far lies
// there. The file written to the data folder then takes over, because LocateUserGeoData looks
// there first.
QString UserGeoDataWritePath(const RenderContext& Context) {
  const QString name = GeoDataFileName(GeoUserFileNumber);
  if (!Context.DataFolder.isEmpty()) {
    const QString existing = FileIn(Context.DataFolder, name);
    // A file present in another letter case keeps its name; otherwise a case-sensitive file system
    // would end up with two lists.
    return existing.isEmpty() ? QDir(Context.DataFolder).filePath(name) : existing;
  }
  const QString folder = GeoDataFolder(Context);
  if (folder.isEmpty()) return {};
  const QString existing = FileIn(folder, name);
  return existing.isEmpty() ? QDir(folder).filePath(name) : existing;
}

QString LocateUserGeoData(const RenderContext& Context) {
  const QString name = GeoDataFileName(GeoUserFileNumber);
  const QString inData = FileIn(Context.DataFolder, name);
  if (IsFile(inData)) return inData;
  const QString inGeo = FileIn(GeoDataFolder(Context), name);
  return IsFile(inGeo) ? inGeo : QString();
}

QString LocateGeoDataFile(int Number, const RenderContext& Context) {
  if (Number == GeoUserFileNumber) return LocateUserGeoData(Context);
  const QString path = FileIn(GeoDataFolder(Context), GeoDataFileName(Number));
  return IsFile(path) ? path : QString();
}

QVector<GeoDataFile> LocateGeoDataFiles(const RenderContext& Context) {
  QVector<GeoDataFile> files;
  // The user's number is the highest, so its places are appended last and, within a category, are
  // drawn over the shipped ones.
  for (int n = 0; n <= GeoUserFileNumber; ++n) {
    const QString path = LocateGeoDataFile(n, Context);
    if (!path.isEmpty()) files.append(GeoDataFile{path, n <= GeoLastInflatedFile});
  }
  return files;
}

bool GeoDataAvailable(const RenderContext& Context) { return !LocateGeoDataFile(0, Context).isEmpty(); }

bool ReadUserGeoData(const QString& Path, QStringList& Lines) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Lines = TextToStringList(Utf8OrCp1252ToUnicode(file.readAll()));
  return true;
}

int GeoSectionIndex(const QString& Line) {
  const QString head = Line.left(3).toLower();
  for (int i = 0; i < GeoCategoryCount; ++i) {
    if (head == QLatin1String(kSectionHeaders[i])) return i;
  }
  return -1;
}

void AppendGeoDataLines(const QStringList& FileLines, GeoDataLists& Lists) {
  // Starts afresh for each file, so a category never carries over from the file before.
  int current = -1;
  for (const QString& line : FileLines) {
    if (line.startsWith(QLatin1Char('['))) {
      const int section = GeoSectionIndex(line);
      // An unknown header is dropped but leaves the current category in force: lines after it
      // still go to the previous list.
      if (section >= 0) current = section;
      continue;
    }
    if (current >= 0) Lists[current].append(line);
  }
}

int LoadGeoDataFiles(GeoDataLists& Lists, const RenderContext& Context) {
  int read = 0;
  const QString userFile = LocateUserGeoData(Context);
  for (const GeoDataFile& file : LocateGeoDataFiles(Context)) {
    QStringList lines;
    try {
      // The user's file bypasses the kept table, so an edit shows even if size and time happen to
      // match.
      if (file.Path == userFile) {
        if (!ReadUserGeoData(file.Path, lines)) continue;
      } else {
        ReadShippedList(file, lines);
      }
    } catch (const ReadListError&) {
      // A damaged list must not take the others with it.
      continue;
    }
    AppendGeoDataLines(lines, Lists);
    ++read;
  }
  return read;
}

// Point is written only once both numbers are read, so it is unchanged when false is returned.
bool ParseGeoPoint(const QString& Line, TGeoPoint& Point) {
  const QStringList fields = SplitFields(2, QLatin1Char(','), Line);
  const QString& name = fields.at(0);
  if (name.isEmpty() || name.startsWith(QLatin1Char(';'))) return false;
  const DecimalPointGuard point;
  double latitude = 0;
  double longitude = 0;
  if (!ReadNumber(fields.at(1), latitude)) return false;
  if (!ReadNumber(fields.at(2), longitude) && !ReadNumber(fields.at(2).left(6), longitude)) return false;
  Point.Latitude = float(latitude);
  Point.Longitude = float(longitude);
  Point.Name = name;
  return true;
}

// Affects only the next load; lists a painter has already filled stay as they are.
void ForgetKeptGeoDataFiles() { KeptFiles().clear(); }

// ---- The painter's side -------------------------------------------------------

struct TGPSPaint::GeoPointCache {
  struct Point {
    float Latitude;
    float Longitude;
    int Line;
  };
  // The list each slot was converted from (a shallow copy: an unchanged
  // list compares equal at once).
  std::array<QStringList, GeoCategoryCount> From;
  std::array<std::vector<Point>, GeoCategoryCount> Points;
  std::array<bool, GeoCategoryCount> Filled{};

  const std::vector<Point>& For(int slot, const QStringList& lines) {
    // A reloaded list with the same text still compares equal, so its points are kept.
    if (!Filled[slot] || From[slot] != lines) {
      From[slot] = lines;
      Filled[slot] = true;
      std::vector<Point>& points = Points[slot];
      points.clear();
      points.reserve(size_t(lines.size()));
      for (int i = 0; i < lines.size(); ++i) {
        float latitude = 0, longitude = 0;
        if (GeoPosition(lines.at(i), latitude, longitude)) points.push_back({latitude, longitude, i});
      }
    }
    return Points[slot];
  }
};

void TGPSPaint::DrawGeoData() {
  if (Bitmap.isNull()) return;
  GdiCanvas canvas(Bitmap, Ctx().Log);
  canvas.SetPenColor(QColor(0, 0, 0));
  canvas.SetPenWidth(1);
  DrawGeoData(canvas);
}

void TGPSPaint::DrawGeoData(GdiCanvas& Canvas) {
  const RenderContext& ctx = Ctx();
  if (!GeoDataAvailable(ctx)) return;
  if (GeoReload) {
    // Cleared first, so a load that finds nothing is not repeated on every drawing.
    GeoReload = false;
    LoadGeoDataFiles(GeoLists, ctx);
  }

  struct Row {
    int List;
    int Size;
    bool Italic;
    QColor Fill;
    uint8_t Style;
  };
  const QColor white(255, 255, 255);
  // The order is the drawing order: cities come last and so lie on top of everything else.
  const Row rows[] = {
      {4, 10, true, QColor(255, 0, 0), 4},  // "[po"
      {5, 11, true, QColor(0, 0, 255), 5},  // "[mo"
      {3, 7, false, white, 3},              // "[sv"
      {2, 9, false, white, 2},              // "[vi"
      {1, 14, false, white, 1},             // "[to"
      {0, 17, false, white, 0},             // "[ca"
  };
  const int reduction = GeoFontReduction;
  Canvas.SetFontName(QStringLiteral("Arial"));
  for (const Row& row : rows) {
    // Runs before the category check, so the black pen applies from here on even when this
    // category is switched off. The two rows above use the pen colour the caller set.
    if (row.Style == 3) {
      Canvas.SetFontBold(true);
      Canvas.SetPenColor(QColor(0, 0, 0));
      Canvas.SetBrushColor(white);
    }
    // With GeoCategories 5 (1 + 4), only lists 2 and 0 are drawn, in that order.
    if (!(GeoCategories & (1 << row.List)) || GeoLists[row.List].isEmpty()) continue;
    Canvas.SetFontSize(std::max(1, row.Size - reduction));
    Canvas.SetFontItalic(row.Italic);
    Canvas.SetFontBold(!row.Italic);
    // DrawGeoPoints takes its fill from the canvas brush, so this must come before the call.
    Canvas.SetBrushColor(row.Fill);
    DrawGeoPoints(Canvas, row.Style, GeoLists[row.List]);
  }
  Canvas.SetFontBold(false);
  Canvas.SetFontItalic(false);
  Canvas.SetPenColor(QColor(0, 0, 0));
}

void TGPSPaint::DrawGeoPoints(GdiCanvas& Canvas, uint8_t Style, const QStringList& Lines) {
  const GeoStyle style = kStyles[Style < 6 ? Style : 5];
  const QColor fill = Canvas.BrushColor();
  const int h = Canvas.Height();
  // The painter's own lists are converted once; any other list now.
  int slot = -1;
  // Compares addresses, not contents. A list that is not one of the painter's own is converted in
  // the scratch cache, so it cannot displace a kept slot.
  for (int i = 0; i < GeoCategoryCount; ++i)
    if (&Lines == &GeoLists[i]) slot = i;
  GeoPointCache scratch;
  if (slot >= 0 && !geoPoints_) geoPoints_ = std::make_shared<GeoPointCache>();
  GeoPointCache& cache = slot >= 0 ? *geoPoints_ : scratch;
  for (const GeoPointCache::Point& at : cache.For(slot >= 0 ? slot : 0, Lines)) {
    // The bounds are exclusive. Testing the cached position first spares the full parse for places
    // out of view.
    if (!(MinLat < at.Latitude && at.Latitude < MaxLat && MinLon < at.Longitude && at.Longitude < MaxLon)) continue;
    TGeoPoint point;
    if (!ParseGeoPoint(Lines.at(at.Line), point)) continue;
    const QPoint p = ScreenPosition(point.Latitude, point.Longitude, h);
    // The place lies at the lower-left corner of its dot.
    Canvas.SetBrushStyle(BrushStyle::Solid);
    Canvas.SetBrushColor(fill);
    // For p = (100, 200) and style 0 the dot fills the box 100, 187 to 113, 200, and the label's
    // reference point is (117, 174).
    Canvas.Ellipse(p.x(), p.y() - style.Dot, p.x() + style.Dot, p.y());
    Canvas.SetBrushStyle(BrushStyle::Clear);
    Canvas.TextOut(p.x() + style.Dot + 4, p.y() - style.Dot - style.Lift, point.Name);
  }
  // The last label leaves the brush clear, so the state found on entry is put back for the caller.
  Canvas.SetBrushStyle(BrushStyle::Solid);
  Canvas.SetBrushColor(fill);
}

void TGPSPaint::ReloadGeoData() {
  GeoReload = true;
  // Without this the load would append every place a second time. If DrawGeoData returns early,
  // GeoReload stays set and a later drawing loads the lists.
  for (QStringList& list : GeoLists) list.clear();
  DrawGeoData();
}
