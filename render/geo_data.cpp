#include "render/geo_data.h"

#include "model/file_utils.h"
#include "model/read_list.h"
#include "model/string_utils.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "render/gdi_compat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace {

const char* const kSectionHeaders[GeoCategoryCount] = {"[ca", "[to", "[vi", "[sv", "[po", "[mo"};

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString FileIn(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty()) return {};
  return ExistingFileAnyCase(QDir(folder).filePath(name));
}

bool ReadNumber(const QString& text, double& value) { return TryStrToFloat(text, value) && std::isfinite(value); }

// The user's list is edited with the system's text editor, which writes
// UTF-8 here; the shipped lists are Windows-1252.
bool ReadUserList(const QString& path, QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  bool nonAscii = false;
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) {
      nonAscii = true;
      break;
    }
  }
  if (nonAscii) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
      QString withoutMark = text;
      if (withoutMark.startsWith(QChar(0xFEFF))) withoutMark.remove(0, 1);
      lines = TextToStringList(withoutMark);
      return true;
    }
  }
  TMyReadList::LoadListCompressed(lines, path, false);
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

QString UserGeoDataWritePath(const RenderContext& Context) {
  const QString name = GeoDataFileName(GeoUserFileNumber);
  if (!Context.DataFolder.isEmpty()) {
    const QString existing = FileIn(Context.DataFolder, name);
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
  for (int n = 0; n <= GeoUserFileNumber; ++n) {
    const QString path = LocateGeoDataFile(n, Context);
    if (!path.isEmpty()) files.append(GeoDataFile{path, n <= GeoLastInflatedFile});
  }
  return files;
}

bool GeoDataAvailable(const RenderContext& Context) { return !LocateGeoDataFile(0, Context).isEmpty(); }

int GeoSectionIndex(const QString& Line) {
  const QString head = Line.left(3).toLower();
  for (int i = 0; i < GeoCategoryCount; ++i) {
    if (head == QLatin1String(kSectionHeaders[i])) return i;
  }
  return -1;
}

void AppendGeoDataLines(const QStringList& FileLines, GeoDataLists& Lists) {
  int current = -1;
  for (const QString& line : FileLines) {
    if (line.startsWith(QLatin1Char('['))) {
      const int section = GeoSectionIndex(line);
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
      if (file.Path == userFile) {
        if (!ReadUserList(file.Path, lines)) continue;
      } else {
        TMyReadList::LoadListCompressed(lines, file.Path, file.Inflate);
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

// ---- The painter's side -------------------------------------------------------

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
    if (row.Style == 3) {
      Canvas.SetFontBold(true);
      Canvas.SetPenColor(QColor(0, 0, 0));
      Canvas.SetBrushColor(white);
    }
    if (!(GeoCategories & (1 << row.List)) || GeoLists[row.List].isEmpty()) continue;
    Canvas.SetFontSize(std::max(1, row.Size - reduction));
    Canvas.SetFontItalic(row.Italic);
    Canvas.SetFontBold(!row.Italic);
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
  for (const QString& line : Lines) {
    TGeoPoint point;
    if (!ParseGeoPoint(line, point)) continue;
    if (!(MinLat < point.Latitude && point.Latitude < MaxLat && MinLon < point.Longitude && point.Longitude < MaxLon))
      continue;
    const QPoint p = ScreenPosition(point.Latitude, point.Longitude, h);
    // The place lies at the lower-left corner of its dot.
    Canvas.SetBrushStyle(BrushStyle::Solid);
    Canvas.SetBrushColor(fill);
    Canvas.Ellipse(p.x(), p.y() - style.Dot, p.x() + style.Dot, p.y());
    Canvas.SetBrushStyle(BrushStyle::Clear);
    Canvas.TextOut(p.x() + style.Dot + 4, p.y() - style.Dot - style.Lift, point.Name);
  }
  Canvas.SetBrushStyle(BrushStyle::Solid);
  Canvas.SetBrushColor(fill);
}

void TGPSPaint::ReloadGeoData() {
  GeoReload = true;
  for (QStringList& list : GeoLists) list.clear();
  DrawGeoData();
}
