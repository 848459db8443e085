/*
 * Moves the program's settings between a RegistryStore and the shared Options, LooseSettings and
 * the window's MainWindowSettings. ReadEarlySettings fetches the few values the folder choice
 * needs. LoadSettings then sends one MainKeyReader through the Read functions in a fixed order,
 * and the first value that does not convert ends the reading for all that follow.
 * WriteFullSettings and SaveWindowState write two different sets through a ValueWriter. Reader and
 * writer have to agree on each value's name, kind, separator and field order. Values that move to
 * the user profile are collected in MigratedSettings, deleted from the store, and saved by
 * TakeOverMigratedSettings.
 */
#include "mainwindow/app/settings_registry.h"

#include "mainwindow/view/snapshot_commands.h"
#include "model/data_folders.h"
#include "model/elevation_settings.h"
#include "model/file_utils.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/user_profile.h"
#include "model/user_symbols.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
// Small dialogs: the first-start advice and the splash.
#include "ui/smalldialogs/splash_window.h"
#include "ui/smalldialogs/start_hint_window.h"

#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// ---- Colour names ----------------------------------------------------------------

struct ColorName {
  // The spelling written to the store; reading ignores case.
  const char* Name;
  // Red sits in the lowest byte and blue in the third: clRed is 0x0000FF, clBlue is 0xFF0000.
  // System colours are told apart by 0xFF in the top byte.
  quint32 Value;
};

// Puts the index of a system colour below a top byte of 0xFF. Index 15 gives 0xFF00000F, which a
// signed colour field holds as -16777201.
constexpr quint32 SystemColor(quint32 index) { return 0xFF000000u | index; }

// In the order of the VCL's own table, so a colour with two names gets the first.
constexpr ColorName kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", SystemColor(10)},
    {"clActiveCaption", SystemColor(2)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clBackground", SystemColor(1)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnHighlight", SystemColor(20)},
    {"clBtnShadow", SystemColor(16)},
    {"clBtnText", SystemColor(18)},
    {"clCaptionText", SystemColor(9)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clGrayText", SystemColor(17)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clHotLight", SystemColor(26)},
    {"clInactiveBorder", SystemColor(11)},
    {"clInactiveCaption", SystemColor(3)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clInfoBk", SystemColor(24)},
    {"clInfoText", SystemColor(23)},
    {"clMenu", SystemColor(4)},
    {"clMenuBar", SystemColor(30)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuText", SystemColor(7)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", SystemColor(0)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clWindowText", SystemColor(8)},
    // Second names, understood but never written.
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

// ---- Conversions of stored texts -------------------------------------------------

bool ToInt(const QString& text, int& value) { return TryStrToInt(text, value); }

// Infinity and NaN are refused along with texts that are no number. The target is written only on
// success, so a caller's earlier value survives a failure.
bool ToFloat(const QString& text, double& value) {
  double parsed = 0;
  if (!TryStrToFloat(text, parsed) || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// The stored form of a Boolean text. BoolCall takes exactly 1 as true, so another text for true
// would be read back as false.
QString BoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
QString NumberText(qint64 value) { return IntToStr(value); }

// One field of a stored value: whether it converts, and how it is taken.
struct Field {
  // Must change nothing: Guarded asks every field of a value before the first one is assigned.
  std::function<bool(const QString&)> Valid;
  // Called only after Valid has accepted the same text, which is why the implementations ignore
  // the result of their second conversion.
  std::function<void(const QString&)> Assign;
};

bool IsIntText(const QString& s) {
  int v = 0;
  return ToInt(s, v);
}

// A whole number handed to take.
Field IntCall(std::function<void(int)> take) {
  // Valid and Assign use the same conversion, so a text accepted here cannot fail when it is
  // taken. The callback is moved into the Field, but whatever it captured by reference must live
  // as long as the Field does.
  return {IsIntText, [take = std::move(take)](const QString& s) {
            int v = 0;
            ToInt(s, v);
            take(v);
          }};
}

// The number is cast to the target's type without a range test. Where a value has limits, use
// IntCall or the callback form of Dword and test there, as "TAus" does. The Field keeps a
// reference to the target.
template <typename T>
Field IntField(T& target) {
  return IntCall([&target](int v) { target = static_cast<T>(v); });
}

// Reads with the decimal separator in force, which LoadSettings fixes to a comma: "0,45" gives
// 0.45. As with IntField, the target is held by reference.
template <typename T>
Field FloatField(T& target) {
  return {[](const QString& s) {
            double v = 0;
            return ToFloat(s, v);
          },
          [&target](const QString& s) {
            double v = 0;
            ToFloat(s, v);
            target = static_cast<T>(v);
          }};
}

// A Boolean stored as a number: true exactly when the number is 1.
Field BoolCall(std::function<void(bool)> take) {
  // 0, 2 and -1 all mean false here, whereas DwordBool takes everything but 0 as true. A text that
  // is no number is not false but invalid, and can end the reading.
  return IntCall([take = std::move(take)](int v) { take(v == 1); });
}

Field BoolField(bool& target) {
  return BoolCall([&target](bool v) { target = v; });
}

// The name is captured by copy because callers pass temporary strings; the menu states are
// captured by reference and must outlive the Field.
Field CheckField(MenuStates& menus, const QString& name) {
  return BoolCall([&menus, name](bool v) { menus.SetChecked(name, v); });
}

// Accepts every text, the empty one included. A value that is present but empty therefore clears
// the target, while a missing value leaves it alone.
Field TextField(QString& target) {
  return {[](const QString&) { return true; }, [&target](const QString& s) { target = s; }};
}

// The test converts into a local variable, so the target keeps its colour while the other fields
// of the list are still being checked.
Field ColorField(qint32& target) {
  return {[](const QString& s) {
            qint32 c = 0;
            return StringToColor(s, c);
          },
          [&target](const QString& s) { StringToColor(s, target); }};
}

// Holds the place of a stored field that is no longer used. Leaving it out would change the field
// count and shift the fields behind it.
Field SkipField() {
  return {[](const QString&) { return true; }, [](const QString&) {}};
}

// Covers the elements from "from" on, "count" of them. The sum must not exceed N, since the index
// is not checked. The fields refer to the array's elements, so the array has to outlive the list.
template <typename T, std::size_t N>
std::vector<Field> IntFields(std::array<T, N>& values, std::size_t from = 0, std::size_t count = N) {
  std::vector<Field> fields;
  for (std::size_t i = from; i < from + count; ++i) fields.push_back(IntField(values[i]));
  return fields;
}

// Takes the first count elements only; "Zones" uses this to read five names.
template <std::size_t N>
std::vector<Field> TextFields(std::array<QString, N>& values, std::size_t count = N) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < count; ++i) fields.push_back(TextField(values[i]));
  return fields;
}

// The order of the names is the order of the stored fields, so the matching CheckList call of the
// writer has to name the same items in the same order.
std::vector<Field> CheckFields(MenuStates& menus, const QStringList& names) {
  std::vector<Field> fields;
  for (const QString& name : names) fields.push_back(CheckField(menus, name));
  return fields;
}

// A hook that is not set is passed over, so a caller of LoadSettings may fill in just the hooks it
// needs.
template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// ---- Reading the main key -----------------------------------------------------------

enum class Outcome { Absent, Taken, Invalid };

// Reads values of the open main key. Every value is looked for first: a
// missing one changes nothing. The first present value that does not convert
// ends the reading; every later request is then ignored.
class MainKeyReader {
 public:
  // The key must already be open. The reader neither opens nor closes it, and it keeps a reference
  // to the store.
  explicit MainKeyReader(RegistryStore& store) : store_(store) {}

  RegistryStore& Store() { return store_; }
  // A stop is recorded only as the name of the value that caused it, so Stop must be given a name
  // that is not empty.
  bool Stopped() const { return !stoppedAt_.isEmpty(); }
  const QString& StoppedAt() const { return stoppedAt_; }
  void Stop(const QString& name) {
    // The first stop wins, so StoppedAt names the value that really ended the reading.
    if (!Stopped()) stoppedAt_ = name;
  }

  // Present, and reading goes on.
  bool Has(const QString& name) const { return !Stopped() && store_.ValueExists(name); }
  // Tests neither for presence nor for a stop; call Has first.
  QString Text(const QString& name) const { return store_.ReadString(name); }

  // The value's text split into Count fields, the last taking the rest.
  bool Fields(const QString& name, int count, QChar separator, QStringList& fields) const {
    if (!Has(name)) return false;
    // A value of count fields has count - 1 separators. With a count of 2, "host,80" gives "host"
    // and "80". Because the last field takes the rest, only that field may contain the separator
    // itself.
    fields = SplitFields(count - 1, separator, store_.ReadString(name));
    return true;
  }

  // All fields convert and are taken, or none is; no stop.
  Outcome Guarded(const QString& name, QChar separator, const std::vector<Field>& layout) {
    QStringList fields;
    if (!Fields(name, static_cast<int>(layout.size()), separator, fields)) return Outcome::Absent;
    // Testing and taking need two loops. With a single one, "1,x" stored for two switches would
    // set the first before the second is found to be unreadable.
    for (std::size_t i = 0; i < layout.size(); ++i)
      if (!layout[i].Valid(fields[static_cast<int>(i)])) return Outcome::Invalid;
    for (std::size_t i = 0; i < layout.size(); ++i) layout[i].Assign(fields[static_cast<int>(i)]);
    return Outcome::Taken;
  }
  Outcome Guarded(const QString& name, const Field& field) {
    // With a single field nothing is split off, so the whole text is that field. This is why
    // folder names that contain commas can be read through Value.
    return Guarded(name, QLatin1Char(','), std::vector<Field>{field});
  }

  // As Guarded, but a value that does not convert ends the reading.
  bool List(const QString& name, QChar separator, const std::vector<Field>& layout) {
    // A missing value returns false too but lets the reading go on; only an unreadable one stops
    // it. True means the fields were assigned, and the callers that move values elsewhere rely on
    // that before they delete them.
    const Outcome outcome = Guarded(name, separator, layout);
    if (outcome == Outcome::Invalid) Stop(name);
    return outcome == Outcome::Taken;
  }
  bool List(const QString& name, const std::vector<Field>& layout) { return List(name, QLatin1Char(','), layout); }
  bool Value(const QString& name, const Field& field) {
    return List(name, QLatin1Char(','), std::vector<Field>{field});
  }

  // A dword; a value that is no whole number ends the reading.
  bool Dword(const QString& name, const std::function<void(int)>& take) {
    // The callback runs only when a number was read. A missing value returns false without a stop,
    // so the target keeps its default.
    if (!Has(name)) return false;
    int value = 0;
    if (!store_.ReadInteger(name, value)) {
      Stop(name);
      return false;
    }
    take(value);
    return true;
  }
  template <typename T>
  bool Dword(const QString& name, T& target) {
    // Cast to the target's type without a range test, as in IntField.
    return Dword(name, [&target](int v) { target = static_cast<T>(v); });
  }
  // A Boolean dword is true when not 0.
  bool DwordBool(const QString& name, bool& target) {
    return Dword(name, [&target](int v) { target = v != 0; });
  }

  bool Binary(const QString& name, QByteArray& data) {
    if (!Has(name)) return false;
    // Only the kind of the value is checked here; its length is up to the caller, as "PLS" shows.
    if (!store_.ReadBinary(name, data)) {
      Stop(name);
      return false;
    }
    return true;
  }

  // A value taken over into other fields once and then deleted.
  void Delete(const QString& name) { store_.DeleteValue(name); }

 private:
  RegistryStore& store_;
  QString stoppedAt_;
};

const TOptions& Defaults() {
  // A default-constructed TOptions, built at the first call and never changed. It supplies the
  // values that are put back when a stored group is unreadable.
  static const TOptions defaults;
  return defaults;
}

// The value names are the prefix plus a fixed ending: "A" reads "AFont", "ASize", "ACol" and
// "AStyle". The full write spells out the same names, so a new prefix needs its counterpart there.
void ReadFont(MainKeyReader& r, const QString& prefix, ChartFontSetting& font) {
  r.Value(prefix + QStringLiteral("Font"), TextField(font.Name));
  r.Value(prefix + QStringLiteral("Size"), IntField(font.Size));
  r.Value(prefix + QStringLiteral("Col"), IntField(font.Color));
  const QString style = prefix + QStringLiteral("Style");
  // The style is compared as text, so an odd value means not bold and does not end the reading,
  // unlike size and colour above.
  if (r.Has(style)) font.Bold = r.Text(style) == QLatin1String("1");
}

// Needs the picture folders, the external data path and the scan switch, so it may run only after
// those values have been read. Folders that are empty or missing are passed over. With the scan
// switched off, the window's lists are handed on as they are. It also runs after a stop, with
// whatever Options holds by then.
void CollectSubfolders(MainWindowSettings& window) {
  TOptions& o = Options;
  if (o.ScanSubfolders) {
    for (const QString& folder : {o.PictureFolder, o.PictureFolder2})
      if (!folder.isEmpty() && QFileInfo(folder).isDir()) ListSubfolders(folder, window.SnapshotFolders);
    if (!o.ExternalDataPath.isEmpty() && QFileInfo(o.ExternalDataPath).isDir())
      ListSubfolders(o.ExternalDataPath, window.ExternalDataFolders);
  }
  // The lists the picture and data lookups search.
  ::SnapshotFolders = window.SnapshotFolders;
  ::ExternalDataFolders = window.ExternalDataFolders;
}

// "ToolPos" to "PLS": tool bar, folders, power, chart size and scales.
void ReadFirstValues(MainKeyReader& r, MainWindowSettings& window, MigratedSettings& migrated) {
  TOptions& o = Options;
  MenuStates& menus = window.Menus;

  // One stored number sets both menu items; the exit set writes it back from the first of them.
  r.Dword(QStringLiteral("ToolPos"), [&menus](int v) {
    menus.SetChecked(QStringLiteral("Toolbarpositionieren1"), v != 0);
    menus.SetChecked(QStringLiteral("Toolbarpositionieren2"), v != 0);
  });

  // The same array serves both values. That is harmless because each block is entered only after
  // its own value has filled all four elements.
  std::array<quint16, 4> pictures{};
  if (r.List(QStringLiteral("BMP"), IntFields(pictures))) {
    migrated.SymbolPictures1 = pictures;
    std::copy(pictures.begin(), pictures.end(), o.SymbolPictures.begin());
    // The numbers now live in Options and in migrated. Deleting the stored value makes this a
    // single takeover: on the next start it is absent, and the user profile is expected to supply
    // it.
    r.Delete(QStringLiteral("BMP"));
  }
  if (r.List(QStringLiteral("BMP2"), IntFields(pictures))) {
    migrated.SymbolPictures2 = pictures;
    // "BMP" fills the elements 0 to 3 and "BMP2" those from 4 on. ApplyTo uses the same split.
    std::copy(pictures.begin(), pictures.end(), o.SymbolPictures.begin() + 4);
    r.Delete(QStringLiteral("BMP2"));
  }

  r.Value(QStringLiteral("JVQData"), TextField(o.DeviceFileFolder));
  // One stored folder feeds both fields. The full write stores ProfileFolder2, so a change made
  // only to ProfileFolder does not reach the next start.
  if (r.Has(QStringLiteral("KVQData"))) {
    o.ProfileFolder = r.Text(QStringLiteral("KVQData"));
    o.ProfileFolder2 = o.ProfileFolder;
  }
  r.Value(QStringLiteral("Pictures"), TextField(o.PictureFolder));
  r.Value(QStringLiteral("Pictures2"), TextField(o.PictureFolder2));
  r.Value(QStringLiteral("Dataname"), TextField(o.RecordSetName));

  if (r.Has(QStringLiteral("GW"))) {
    double weight = 0;
    // An unreadable weight does not stop the reading. It becomes 80.0, is migrated like a good
    // one, and the stored text is deleted.
    if (!ToFloat(r.Text(QStringLiteral("GW")), weight)) weight = 80.0;
    o.TotalWeight = weight;
    migrated.TotalWeight = weight;
    r.Delete(QStringLiteral("GW"));
  }

  // The separator is a semicolon because the frontal area carries a decimal comma, as in
  // "2;0,45;0;0". The last two fields are kept only as places.
  r.List(QStringLiteral("LPW"), QLatin1Char(';'),
         {IntField(o.PowerFormula), FloatField(o.FrontalArea), SkipField(), SkipField()});
  r.Value(QStringLiteral("BGPic"), TextField(o.DefaultBackgroundPath));
  r.DwordBool(QStringLiteral("LMapMode"), o.MapPageFirst);
  r.Value(QStringLiteral("PHoehe"), IntField(o.ChartHeight));

  // One guard around the three: an error leaves the rest at their defaults.
  if (r.Guarded(QStringLiteral("DW"), IntField(o.LabelAngle)) != Outcome::Invalid &&
      r.Guarded(QStringLiteral("XSkala"), FloatField(o.XScale)) != Outcome::Invalid)
    r.Guarded(QStringLiteral("ySkala"), IntField(o.YScale));

  QByteArray plot;
  if (r.Binary(QStringLiteral("PLS"), plot)) {
    double factor = 0;
    // The length is tested before the bytes are copied, since a stored value may have any size.
    // Eight bytes are expected, in the form DoubleBytes writes.
    if (plot.size() == int(sizeof factor)) {
      quint64 bits = 0;
      std::memcpy(&bits, plot.constData(), sizeof bits);
      // The bytes are stored with the lowest first. They pass through an integer so that the order
      // can be turned on a machine that keeps them the other way round.
      bits = qFromLittleEndian(bits);
      std::memcpy(&factor, &bits, sizeof factor);
    }
    // A wrong length, infinity and NaN all end the reading and leave PlotFactor at its earlier
    // value.
    if (plot.size() == int(sizeof factor) && std::isfinite(factor))
      o.PlotFactor = factor;
    else
      r.Stop(QStringLiteral("PLS"));
  }
}

// "Pbreite" to "EMail"/"SMTP": devices, programs, folders, the folder scan.
void ReadDeviceValues(MainKeyReader& r, MainWindowSettings& window, const SettingsHooks& hooks) {
  TOptions& o = Options;

  r.Value(QStringLiteral("Pbreite"), IntField(o.ChartWidth));
  r.Value(QStringLiteral("HKF"), IntField(o.HillFilter));
  r.Value(QStringLiteral("PStyle"), IntField(o.ProfileLineWidth));
  r.Value(QStringLiteral("WEF"), BoolField(o.DayDetailAfterStore));
  r.Value(QStringLiteral("GTAP"), TextField(o.UserApp2Path));
  r.Value(QStringLiteral("MAPSP"), TextField(o.UserApp1Path));
  r.Value(QStringLiteral("GPSAP"), TextField(o.UserApp3Path));
  r.Value(QStringLiteral("HTMLBROW"), TextField(o.BrowserPath));
  // The two paths are written back at once, so the values exist from the first load on. After a
  // stop this must not happen: the fields may still hold defaults, which would then replace the
  // user's stored paths.
  if (!r.Stopped()) {
    r.Store().WriteString(QStringLiteral("GTAP"), o.UserApp2Path);
    r.Store().WriteString(QStringLiteral("MAPSP"), o.UserApp1Path);
  }

  // The second field is stored inverted: "1" means that ExtendedNetTime is off. The full write
  // inverts it in the same way.
  r.List(QStringLiteral("SSF"), {BoolField(o.ScanSubfolders), BoolCall([&o](bool v) { o.ExtendedNetTime = !v; }),
                                 BoolField(o.InterpolateSpeed)});
  r.Dword(QStringLiteral("PMode"), o.PolarDevice);
  r.Dword(QStringLiteral("HMode"), o.DeviceMode);
  r.DwordBool(QStringLiteral("HSet"), o.DeviceModeSet);
  // The stored device mode counts only when "HSet" says that it was chosen; otherwise it is 4. The
  // full write stores "HSet" as 1, so from then on the stored mode is kept.
  if (!o.DeviceModeSet) o.DeviceMode = 4;
  r.Dword(QStringLiteral("RawFile"), o.RawFileKind);
  r.Dword(QStringLiteral("HBaud"), o.DeviceBaudRate);
  r.DwordBool(QStringLiteral("ImgW"), o.SymbolFrames);
  r.Value(QStringLiteral("S710"), IntField(o.S710Mode));
  r.Value(QStringLiteral("CheckMS"), BoolField(o.WheelOption));
  r.Value(QStringLiteral("NHac"), BoolField(o.NewProfilometer));
  r.Value(QStringLiteral("COM"), TextField(o.ComPort));
  // Read by comparison, so a text other than "1" means off and does not end the reading. The menu
  // item is set along with the option to keep the two equal.
  if (r.Has(QStringLiteral("3D"))) {
    o.Profile3D = r.Text(QStringLiteral("3D")) == QLatin1String("1");
    window.Menus.SetChecked(QStringLiteral("D1"), o.Profile3D);
  }
  r.Value(QStringLiteral("CP"), IntField(o.ExtractInterval));
  r.Value(QStringLiteral("MaxHF"), IntField(o.MaxHeartRate));
  r.Value(QStringLiteral("Appl"), TextField(o.ImageEditor));
  r.Value(QStringLiteral("BC"), TextField(o.ExternalEvaluator));
  r.Value(QStringLiteral("BCExt"), TextField(o.ExternalFileExt));
  r.Value(QStringLiteral("BCPfad"), TextField(o.ExternalDataPath));

  Call(hooks.SplashHint, QStringLiteral("Durchsuche Bildpfade..."));
  // This has to stay behind "SSF", "BCPfad" and the picture folders read earlier; moved up, it
  // would search folders from the defaults.
  CollectSubfolders(window);
  Call(hooks.SplashHint, QStringLiteral("Lade benutzerdef. Symbole..."));
  Call(hooks.LoadUserSymbols);

  r.Value(QStringLiteral("EMail"), TextField(o.EMailAddress));
  r.Value(QStringLiteral("SMTP"), TextField(o.SmtpServer));
}

// "PrintSettings" to "Speed2": print area, fonts, chart switches, bars.
void ReadChartValues(MainKeyReader& r, MainWindowSettings& window) {
  TOptions& o = Options;
  MenuStates& menus = window.Menus;
  WindowLayout& layout = window.Window;

  // The numbers carry decimal commas, so the fields are separated by "-", as in
  // "1,50-2,00-25,00-17,00". An unreadable value does not stop the reading; the four fields go
  // back to their defaults together. A missing value leaves them as they are.
  if (r.Guarded(QStringLiteral("PrintSettings"), QLatin1Char('-'),
                {FloatField(o.PrintTop), FloatField(o.PrintLeft), FloatField(o.PrintHeight),
                 FloatField(o.PrintWidth)}) == Outcome::Invalid) {
    o.PrintTop = Defaults().PrintTop;
    o.PrintLeft = Defaults().PrintLeft;
    o.PrintHeight = Defaults().PrintHeight;
    o.PrintWidth = Defaults().PrintWidth;
  }
  // The page area starts out as a copy of the print area. This runs in each case, whether the
  // value was read, missing or unreadable.
  o.PageTop = o.PrintTop;
  o.PageLeft = o.PrintLeft;
  o.PageHeight = o.PrintHeight;
  o.PageWidth = o.PrintWidth;

  // Two values that are not read any more are removed from the store. After a stop Has returns
  // false, so they stay until a load gets this far.
  for (const QString& old : {QStringLiteral("Level"), QStringLiteral("Kategorie")})
    if (r.Has(old)) r.Delete(old);

  ReadFont(r, QStringLiteral("A"), LooseSettings.AnnotationFont);
  ReadFont(r, QStringLiteral("K"), LooseSettings.HeadingFont);
  ReadFont(r, QStringLiteral("TI"), LooseSettings.TitleFont);

  r.Value(QStringLiteral("KMS"), BoolField(o.KmScaleBar));
  r.Value(QStringLiteral("NAV"), BoolField(o.NetRidingTime));
  r.Value(QStringLiteral("LEBA"), BoolField(o.PowerParameters));

  QStringList proxy;
  // Handled without the list functions so that a bad port does not end the reading: "host,abc"
  // takes the host and sets the port to 80.
  if (r.Fields(QStringLiteral("Proxy"), 2, QLatin1Char(','), proxy)) {
    o.ProxyHost = proxy[0];
    int port = 0;
    o.ProxyPort = ToInt(proxy[1], port) ? static_cast<quint16>(port) : quint16(80);
  }

  r.Value(QStringLiteral("KU"), BoolField(o.RecalculateAscent));
  r.Value(QStringLiteral("ZK"), BoolField(o.BoldSecondCurves));
  // The width follows from the switch and is not stored itself: 2 when the second curves are bold,
  // otherwise 1. Code that changes the switch later has to set the width as well.
  o.SecondCurveWidth = o.BoldSecondCurves ? 2 : 1;
  r.Value(QStringLiteral("SKS"), BoolField(o.DistanceTimeLines));

  // An unreadable value puts both switches back to their defaults and the reading goes on.
  if (r.Guarded(QStringLiteral("Titel"), QLatin1Char(','), {BoolField(o.TourNameTitle), BoolField(o.TourNameAppend)}) ==
      Outcome::Invalid) {
    o.TourNameTitle = Defaults().TourNameTitle;
    o.TourNameAppend = Defaults().TourNameAppend;
  }

  r.List(QStringLiteral("BCAuto"), {BoolField(o.EvaluatorAutostart), BoolField(o.EvaluatorStartDelay)});
  r.Value(QStringLiteral("Belag"), BoolField(o.SurfaceColoring));
  r.Value(QStringLiteral("CST"), BoolField(o.SteppedGradient));
  r.Value(QStringLiteral("Ablage"), BoolField(layout.SecondBarVisible));
  r.Value(QStringLiteral("CLV"), IntField(o.ClipboardViewMode));
  r.List(QStringLiteral("UP"), {IntField(o.CustomChartWidth), IntField(o.CustomChartHeight)});
  r.Value(QStringLiteral("WL"), BoolField(layout.ValuesBarVisible));
  r.List(QStringLiteral("PA"), {BoolField(o.ReportExtraInfo), BoolField(o.PrintFix)});
  r.List(QStringLiteral("GH"), {BoolField(o.ClimbFigures), IntField(o.DefaultFrameRate)});
  // The third field sets the option and its menu item together. The exit set takes this field from
  // the option, so code that switches the menu item has to keep the option in step.
  r.List(QStringLiteral("KMH"),
         {BoolField(o.SpeedFigures), CheckField(menus, QStringLiteral("N3DProfil1")), BoolCall([&o, &menus](bool v) {
            o.MidLine = v;
            menus.SetChecked(QStringLiteral("Mittelstrich1"), v);
          })});
  r.List(QStringLiteral("Kalmode"), {BoolField(LooseSettings.CalendarHiking), IntField(o.CalendarMode)});
  r.Value(QStringLiteral("Speed"), IntField(layout.SecondBarSide));
  r.Value(QStringLiteral("Speed2"), IntField(layout.ValuesBarSide));
}

// "PCPU" to "GEAColor".
void ReadLaterValues(MainKeyReader& r, MainWindowSettings& window, MigratedSettings& migrated) {
  TOptions& o = Options;
  TLooseSettings& loose = LooseSettings;
  MenuStates& menus = window.Menus;
  WindowLayout& layout = window.Window;

  r.Value(QStringLiteral("PCPU"), BoolField(o.PowerCpu));
  r.Value(QStringLiteral("FIndex"), IntField(loose.OpenFilterIndex));
  r.Value(QStringLiteral("Net"), BoolField(o.HangUpAfterSend));
  r.Value(QStringLiteral("Tinfo"), BoolField(o.TransparentInfoBox));
  r.Value(QStringLiteral("PSave"), BoolField(o.SavePreview));
  r.Value(QStringLiteral("DAT"), BoolField(o.DateFooter));
  r.Value(QStringLiteral("PROZ"), BoolField(o.PercentMarkers));
  r.Value(QStringLiteral("Intern"), BoolField(o.InternalMail));
  r.Value(QStringLiteral("Tip"), BoolField(menus.TipAtStart));

  // The scale is stored in percent: "150" gives 1.5. A stored 0 would flatten the profile
  // completely and is read as 10.0, the same as "1000".
  double stretch = 0;
  if (r.Value(QStringLiteral("SF"), FloatField(stretch))) o.AltitudeScale = stretch == 0 ? 10.0 : stretch * 0.01;

  r.List(QStringLiteral("UVW"), {BoolField(o.MultiUser), BoolField(o.ShowUserName)});
  r.List(QStringLiteral("RP"), {BoolField(o.ScaleReportPictures), SkipField(), SkipField()});
  r.List(QStringLiteral("GEA"),
         {BoolField(o.WriteKmz), IntField(o.KmzOpenMode), BoolField(o.KmzHighlightAltitude), IntField(o.KmzLineWidth)});
  // "600" in the flags field is a placeholder of old versions.
  const Field markerFlags{[](const QString& s) { return s == QLatin1String("600") || IsIntText(s); },
                          [&o](const QString& s) {
                            // The placeholder counts as valid, so the other fields of the value
                            // are still taken, but the marker flags keep what they had.
                            int v = 0;
                            if (s != QLatin1String("600") && ToInt(s, v)) o.MapMarkerFlags = static_cast<quint8>(v);
                          }};
  // The key comes last because the last field takes the rest of the text, commas included.
  r.List(QStringLiteral("GEAS"), {BoolField(o.MapApiEnabled), markerFlags, SkipField(), TextField(o.MapApiKey)});
  r.List(QStringLiteral("GEASI"), {IntField(o.KmzPictureWidth), IntField(o.KmzPictureHeight)});
  r.List(QStringLiteral("GEASI2"), {IntField(o.KmzPictureWidth2), IntField(o.KmzPictureHeight2)});
  // Set outside the list call, so the item's visibility is settled even when "UVW" is missing.
  menus.Visible[QStringLiteral("Master1")] = o.ShowUserName;

  // A text of at most one character is treated like a missing position and does not end the
  // reading. HasPosition becomes true only when all four numbers were taken, so the window is not
  // placed by half a set.
  if (r.Has(QStringLiteral("Pos")) && r.Text(QStringLiteral("Pos")).size() > 1) {
    if (r.List(QStringLiteral("Pos"),
               {IntField(layout.Top), IntField(layout.Left), IntField(layout.Height), IntField(layout.Width)}))
      layout.HasPosition = true;
  }
  // The third field is only a place; the exit set writes a fixed 1 there.
  r.List(QStringLiteral("Tool"), {CheckField(menus, QStringLiteral("Toolbar1")),
                                  CheckField(menus, QStringLiteral("ToolbarSpeed1")), SkipField()});

  std::array<int, 6> toolbar{};
  // The fields are docked, left, width, top, height and dock side; note that the order differs
  // from "Pos". For a docked bar only the first one counts and the layout keeps its other values.
  if (r.List(QStringLiteral("Tool2"), IntFields(toolbar))) {
    layout.ToolbarDocked = toolbar[0] != 0;
    if (!layout.ToolbarDocked) {
      layout.ToolbarLeft = toolbar[1];
      layout.ToolbarWidth = toolbar[2];
      layout.ToolbarTop = toolbar[3];
      layout.ToolbarHeight = toolbar[4];
      layout.ToolbarDockSide = toolbar[5];
      layout.ToolbarFloatingRestored = true;
    }
  }

  std::array<QString, 4> surfaces;
  if (r.List(QStringLiteral("Belag2"), TextFields(surfaces))) {
    // The four stored names go to the front of the option's list. They are migrated and deleted
    // like the symbol pictures above.
    std::copy(surfaces.begin(), surfaces.end(), o.SurfaceNames.begin());
    migrated.SurfaceNames = surfaces;
    r.Delete(QStringLiteral("Belag2"));
  }
  TSymbol symbols;
  // The number of fields is the size of TSymbol, so changing that size also changes how a stored
  // text is split.
  if (r.List(QStringLiteral("Symbols"), TextFields(symbols))) {
    o.SymbolNames = symbols;
    migrated.SymbolNames = symbols;
    r.Delete(QStringLiteral("Symbols"));
  }
  MigratedSettings::TourValues tour;
  // Weight and temperature carry decimal commas, so the fields are separated by "/", as in
  // "72,5/55/18,0/2/1". The five values move to the user profile together.
  if (r.List(QStringLiteral("PWD"), QLatin1Char('/'),
             {FloatField(tour.PersonWeight), IntField(tour.RestingHeartRate), FloatField(tour.TourTemperature),
              IntField(tour.WeatherIndex), IntField(tour.MoodIndex)})) {
    o.PersonWeight = tour.PersonWeight;
    o.RestingHeartRate = tour.RestingHeartRate;
    o.TourTemperature = tour.TourTemperature;
    o.WeatherIndex = tour.WeatherIndex;
    o.MoodIndex = tour.MoodIndex;
    migrated.Tour = tour;
    r.Delete(QStringLiteral("PWD"));
  }

  // Five names are read, and the full write stores the same five; a different count on one side
  // would change how the text is split.
  r.List(QStringLiteral("Zones"), TextFields(o.ZoneNames, 5));
  r.List(QStringLiteral("Snap"), {IntField(o.SnapshotMode), IntField(o.SnapshotSeconds), IntField(o.SnapshotWidth),
                                  IntField(o.SnapshotHeight), IntField(o.SnapshotScaling)});
  // A number outside 0 to 2 is ignored without a stop, and the alignment keeps its earlier value.
  r.Dword(QStringLiteral("TAus"), [&o](int v) {
    if (v >= 0 && v <= 2) o.TextAlignment = static_cast<quint8>(v);
  });
  r.DwordBool(QStringLiteral("SnapD"), o.SnapshotDelay);
  // Deliberately no stop: a text that cannot be restored leaves the built-in address in place. The
  // full write deletes this value when the address equals the default.
  if (r.Has(QStringLiteral("OUPC"))) {
    // A text that does not unscramble cleanly was not written by us.
    const QString url = UnscrambleText(r.Text(QStringLiteral("OUPC")));
    if (!url.isEmpty()) o.UpdateUrl = url;
  }

  // The slope stretch is kept in tenths.
  const Field slopeStretch = IntCall([&o](int v) { o.SlopeCurveStretch = static_cast<float>(v / 10.0); });
  // The third field goes through slopeStretch: a stored 15 becomes 1.5, and the exit set
  // multiplies by ten again.
  r.List(QStringLiteral("TEP"),
         {IntField(o.TempCurveStretch), IntField(o.TempCurveOffset), slopeStretch, IntField(o.SlopeCurveOffset)});
}

void ReadTailValues(MainKeyReader& r, MainWindowSettings& window, MigratedSettings& migrated) {
  TOptions& o = Options;
  TLooseSettings& loose = LooseSettings;
  MenuStates& menus = window.Menus;

  r.List(QStringLiteral("KV2"),
         CheckFields(menus, {QStringLiteral("Steigprozkurve1"), QStringLiteral("WindChillkurve1")}));
  r.List(QStringLiteral("Colors"), IntFields(o.Colors));
  // One colour element has two uses: it is the number of gradient steps, and exactly 15 also
  // switches the gradient fill on. So 15 gives 15 steps with the fill, 8 gives 8 steps without it.
  // Both are derived again even when "Colors" was missing, from the values Options then holds.
  o.GradientSteps = o.Colors[6];
  o.GradientFill = o.Colors[6] == 15;
  // A number above 7 is no fill style here, so the earlier style stays.
  if (o.Colors[7] <= 7) o.FillStyle = o.Colors[7];

  r.Dword(QStringLiteral("FRP"), o.Fill3DColor);
  r.List(QStringLiteral("PS"),
         {BoolField(o.ZoneBand1), BoolField(o.ZoneBand2), BoolField(o.ZoneBand3), BoolField(o.ZoneThresholdsOnly)});
  r.List(QStringLiteral("GrayPrint"), {BoolField(o.GrayPrint), IntField(o.ResampleMode)});
  r.Value(QStringLiteral("IML"), BoolField(o.DeleteAfterImport));
  r.Value(QStringLiteral("IMS"), BoolField(o.CommaDecimals));
  r.Value(QStringLiteral("PN"), BoolField(o.RecountZones));
  r.List(QStringLiteral("YC"),
         CheckFields(menus, {QStringLiteral("Kilometer1"), QStringLiteral("hm1"), QStringLiteral("Zeit1"),
                             QStringLiteral("AVP1"), QStringLiteral("AVT1")}));
  r.List(QStringLiteral("YC2"),
         CheckFields(menus, {QStringLiteral("Gewicht1"), QStringLiteral("Ruhepuls1"), QStringLiteral("Temperatur1"),
                             QStringLiteral("Stimmung1"), QStringLiteral("Wetter1"), QStringLiteral("AV1"),
                             QStringLiteral("OvertrainedMarker1")}));

  // Missing or unreadable, the three main curves are all on.
  const QStringList curves{QStringLiteral("Pulskurve1"), QStringLiteral("Geschwindigkeitskurve1"),
                           QStringLiteral("Temperaturkurve1")};
  // A missing and an unreadable value are treated alike, and neither ends the reading. After an
  // earlier stop nothing is switched, so the items keep the state they had.
  if (!r.Stopped() && r.Guarded(QStringLiteral("KV"), QLatin1Char(','), CheckFields(menus, curves)) != Outcome::Taken)
    for (const QString& curve : curves) menus.SetChecked(curve, true);

  r.List(QStringLiteral("WE"), {BoolField(o.AltitudeLines), BoolField(o.MaxAltitudeMark), BoolField(o.Comments),
                                BoolField(o.SecondAltitudeScale)});
  r.List(QStringLiteral("DPAR"), {BoolField(o.InfoBox), BoolField(o.HeartRateFigures), IntField(o.AltitudeAxisFloor)});
  std::array<qint32, 6> limits{};
  // Read into a local array so that the same six limits can go to Options and to the migrated
  // values before the stored text is deleted.
  if (r.List(QStringLiteral("HFZones"), IntFields(limits))) {
    o.ZoneLimits = limits;
    migrated.ZoneLimits = limits;
    r.Delete(QStringLiteral("HFZones"));
  }
  r.List(QStringLiteral("KS"),
         {IntField(o.HeartRateAxisMax), IntField(o.HeartRateAxisMin), IntField(o.HeartRateAxisStep),
          IntField(o.SpeedAxisMax), IntField(o.SpeedAxisMin), IntField(o.SpeedAxisStep)});
  r.List(QStringLiteral("LView"), {BoolField(o.SortByDate), BoolField(o.SortByName), BoolField(o.Unsorted)});
  r.Value(QStringLiteral("OPST"), BoolField(o.Legend));
  // When the text is unreadable, both switches are put back and the reading goes on.
  if (r.Guarded(QStringLiteral("Suchflag"), QLatin1Char(','),
                {BoolField(o.SearchByDate), BoolField(o.ChartCumulative)}) == Outcome::Invalid) {
    o.SearchByDate = Defaults().SearchByDate;
    o.ChartCumulative = false;
  }

  r.DwordBool(QStringLiteral("APA"), o.AutoProfileSize);
  r.Dword(QStringLiteral("PDiag"),
          [&menus](int v) { menus.SetChecked(QStringLiteral("SteigungskurvealsDiagramm1"), v != 0); });
  r.DwordBool(QStringLiteral("ProzMark"), o.PercentMarks);
  r.DwordBool(QStringLiteral("TrackMark"), o.TrackMarks);
  r.DwordBool(QStringLiteral("BEM"), o.PrintNotes);
  r.DwordBool(QStringLiteral("COVL"), o.WriteOvl);
  r.DwordBool(QStringLiteral("GPSZ"), o.ShowTrackSketch);
  r.DwordBool(QStringLiteral("Mood"), o.MoodMeter);
  r.DwordBool(QStringLiteral("ERM"), o.MouseWheel);
  r.DwordBool(QStringLiteral("SMF"), o.FontSmoothing);
  r.DwordBool(QStringLiteral("HTMLThumb"), o.HtmlThumbnails);
  r.DwordBool(QStringLiteral("HTMLT"), o.HtmlTable);
  r.DwordBool(QStringLiteral("HTMLP"), o.HtmlSplitTimes);
  r.DwordBool(QStringLiteral("HTMLB"), o.HtmlStartBrowser);
  r.DwordBool(QStringLiteral("AText"), o.AnimationSpeedText);
  r.DwordBool(QStringLiteral("BTCH"), o.StartLogo);
  r.DwordBool(QStringLiteral("LGS"), o.ShortSummary);
  r.Dword(QStringLiteral("Snap2"), [&menus](int v) {
    // The graphics menu's item follows the context menu's.
    menus.SetChecked(QStringLiteral("Snapshotmarker1"), v != 0);
    menus.SetChecked(QStringLiteral("Snapshotmarker2"), v != 0);
  });
  r.DwordBool(QStringLiteral("ABM"), o.AdvisorBox);
  r.DwordBool(QStringLiteral("APuls"), o.AnimationHeartRate);
  // The option and the menu item are set from the same number; the exit set stores the option.
  r.Dword(QStringLiteral("SB"), [&o, &menus](int v) {
    o.SoundsEnabled = v != 0;
    menus.SetChecked(QStringLiteral("Systemklnge1"), v != 0);
  });
  r.Dword(QStringLiteral("TAB"), [&menus](int v) { menus.SetChecked(QStringLiteral("Tableiste1"), v != 0); });
  r.DwordBool(QStringLiteral("ZTyp"), o.ClockTimeLabels);
  r.DwordBool(QStringLiteral("ZT"), o.SplitTimesAsRidingTime);

  r.Dword(QStringLiteral("THNETT"), o.NetTimeLevel);
  r.Dword(QStringLiteral("MGEST"), o.MouseGestures);
  r.Dword(QStringLiteral("HTMLPic"), o.HtmlProfilePng);
  r.Dword(QStringLiteral("HTMLTM"), o.HtmlThumbMax);
  r.Dword(QStringLiteral("FRate"), o.FrameRate);
  r.Dword(QStringLiteral("BGThres"), loose.BackgroundSaturation);
  r.Dword(QStringLiteral("ABM2"), o.HintFlags);
  // When both of these bits are clear, both are set; when at least one is set, the flags stay as
  // they are. So 0x01 becomes 0x0D, while 0x05 is unchanged. This also applies when "ABM2" is
  // missing.
  if ((o.HintFlags & 0x0C) == 0) o.HintFlags |= 0x0C;
  r.Dword(QStringLiteral("FJPG"), o.JpegQuality);
  r.Dword(QStringLiteral("BGPS"), o.AltitudeOptions);
  r.Dword(QStringLiteral("PMisc"), o.ProfileOptions);
  r.Dword(QStringLiteral("GPSOffset"), o.UtcOffset);
  // The item and its separator.
  menus.Visible[QStringLiteral("ExternesAuswertungsprogramm1")] = o.ExternalEvaluator.size() > 3;

  r.Value(QStringLiteral("GPSTool"), TextField(o.GpsToolPath));
  r.Value(QStringLiteral("GPSToolP"), TextField(o.GpsToolParams));
  // The field count is the size of GestureCommands, so adding a gesture changes how an older
  // stored text is split.
  r.List(QStringLiteral("MGEST2"), IntFields(loose.GestureCommands));
  // These three go to the shared ElevationSettings, not to Options. A missing value keeps the
  // built-in default, which is what the full write counts on when it deletes values equal to the
  // default.
  if (r.Has(QStringLiteral("ElevXml"))) ElevationSettings.XmlUrl = r.Text(QStringLiteral("ElevXml"));
  if (r.Has(QStringLiteral("ElevSrtm"))) ElevationSettings.SrtmUrl = r.Text(QStringLiteral("ElevSrtm"));
  if (r.Has(QStringLiteral("ElevUser"))) ElevationSettings.UserName = r.Text(QStringLiteral("ElevUser"));
  r.Value(QStringLiteral("HTMLDir"), TextField(o.HtmlFolder));
  // Covers a missing "HTMLDir" as well as an empty one. The work folder must have been chosen
  // before the settings are loaded, or the HTML folder stays empty.
  if (o.HtmlFolder.isEmpty() && !o.WorkFolder.isEmpty())
    o.HtmlFolder = StrAddBackslash(o.WorkFolder) + QStringLiteral("HTML/");
  r.Value(QStringLiteral("HTMLHeader"), TextField(o.HtmlHeader));
  r.Value(QStringLiteral("HTMLFooter"), TextField(o.HtmlFooter));
  // The three colour values fill one array: element 0 here, 1 to 3 from "HTMLColor2", 4 and 5 from
  // "GEAColor". The writer uses the same split.
  r.Value(QStringLiteral("HTMLColor"), ColorField(o.HtmlColors[0]));
  r.List(QStringLiteral("HTMLColor2"),
         {ColorField(o.HtmlColors[1]), ColorField(o.HtmlColors[2]), ColorField(o.HtmlColors[3])});
  r.List(QStringLiteral("GEAColor"), {ColorField(o.HtmlColors[4]), ColorField(o.HtmlColors[5])});
}

}  // namespace

// ---- Menu states ------------------------------------------------------------------

bool DefaultMenuCheck(const QString& Name) {
  // The items the main window builds checked; every other one starts unchecked.
  static const QStringList checkedAtStart{QStringLiteral("Mittelstrich1"), QStringLiteral("Systemklnge1"),
                                          QStringLiteral("Tableiste1")};
  return checkedAtStart.contains(Name);
}

bool MenuStates::IsChecked(const QString& Name) const {
  const auto it = Checked.constFind(Name);
  // Checked holds only items that were set at some time; the others fall back to their state at
  // start. Looking up an unknown name adds nothing to the map.
  return it != Checked.cend() ? *it : DefaultMenuCheck(Name);
}

void MenuStates::SetChecked(const QString& Name, bool State) { Checked[Name] = State; }

// ---- Migrated values -----------------------------------------------------------------

bool MigratedSettings::Any() const {
  // Each group is tested for presence, not for its value, so a migrated weight of 0 still counts.
  return TotalWeight || SymbolPictures1 || SymbolPictures2 || SurfaceNames || SymbolNames || Tour || ZoneLimits;
}

// Groups that were not found in the store are left alone, so existing values in options survive.
// The second set of pictures starts at element 4, as in the reader.
void MigratedSettings::ApplyTo(TOptions& options) const {
  if (TotalWeight) options.TotalWeight = *TotalWeight;
  if (SymbolPictures1) std::copy(SymbolPictures1->begin(), SymbolPictures1->end(), options.SymbolPictures.begin());
  if (SymbolPictures2) std::copy(SymbolPictures2->begin(), SymbolPictures2->end(), options.SymbolPictures.begin() + 4);
  if (SurfaceNames) std::copy(SurfaceNames->begin(), SurfaceNames->end(), options.SurfaceNames.begin());
  if (SymbolNames) options.SymbolNames = *SymbolNames;
  if (Tour) {
    options.PersonWeight = Tour->PersonWeight;
    options.RestingHeartRate = Tour->RestingHeartRate;
    options.TourTemperature = Tour->TourTemperature;
    options.WeatherIndex = Tour->WeatherIndex;
    options.MoodIndex = Tour->MoodIndex;
  }
  if (ZoneLimits) options.ZoneLimits = *ZoneLimits;
}

bool TakeOverMigratedSettings(const MigratedSettings& Migrated, TUserProfile& User) {
  // Without migrated values the user is not saved at all. False therefore means either that there
  // was nothing to do or that saving failed.
  if (!Migrated.Any()) return false;
  // The values are applied once more just before saving, so they replace whatever has changed
  // these fields since LoadSettings. By now the store no longer holds them; the profile saved here
  // is their new home.
  Migrated.ApplyTo(Options);
  return User.SaveCurrentUser(true);
}

// ---- Hooks -------------------------------------------------------------------------------

SettingsHooks DefaultSettingsHooks() {
  // The hooks of a normal run, bound to the real windows, timer and symbols. LoadSettings tests
  // each one before calling it, so other callers may leave some empty.
  SettingsHooks hooks;
  hooks.LoadUserSymbols = [] { LoadSymbolImages(0, QString()); };
  hooks.SetSnapshotTimer = [](int seconds) { SetMainSnapshotTimerSeconds(seconds); };
  // The login name, also where the environment does not name it.
  hooks.UserName = [] { return GetWindowsUserName(); };
  // Small dialogs: the first-start advice and the splash's hint and bar.
  hooks.ShowStartHint = [](const QStringList& lines) { return RunStartHint(lines); };
  hooks.SplashHint = [](const QString& hint) { SetSplashHint(hint); };
  hooks.SplashPosition = [](int position) { SplashStep(position); };
  return hooks;
}

// ---- Reading -----------------------------------------------------------------------------

bool ReadEarlySettings(RegistryStore& Store) {
  if (!Store.OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return false;
  // These values are read here and not again by LoadSettings. If this step were left out, Options
  // would keep the defaults and the next write would store them over the user's choices. It has to
  // run before CurrentDataFolderInputs, which takes the alternate folders and the user-folder
  // switch from Options.
  TOptions& o = Options;
  if (Store.ValueExists(QStringLiteral("AdDir"))) o.AlternateBaseFolder = Store.ReadString(QStringLiteral("AdDir"));
  if (Store.ValueExists(QStringLiteral("AdDirP"))) o.AlternateWorkFolder = Store.ReadString(QStringLiteral("AdDirP"));
  // A missing or unreadable number leaves its target unchanged, and the next value is still read;
  // the stop rule of MainKeyReader does not apply here.
  const auto readInt = [&Store](const char* name, auto& target) {
    int value = 0;
    if (Store.ReadInteger(QString::fromLatin1(name), value))
      target = static_cast<std::remove_reference_t<decltype(target)>>(value);
  };
  readInt("WVista", o.UseUserFolders);
  readInt("CHR", o.CalorieMode);
  readInt("GPSOPT", o.GpsOptions);
  readInt("GPSOPT2", o.GpsOptions2);
  readInt("GPSIS", o.AnimationWindowSize);
  Store.CloseKey();
  return true;
}

SettingsLoadResult LoadSettings(RegistryStore& Store, MainWindowSettings& Window, const SettingsHooks& Hooks) {
  SettingsLoadResult result;
  // Decimal numbers are stored with the program's comma, whatever a caller
  // switched to.
  DecimalPointGuard comma(QLatin1Char(','));
  const QString mainKey = QString::fromLatin1(kMainSettingsKey);

  if (Store.OpenKey(mainKey, true)) {
    int starts = 0;
    // A missing or unreadable counter counts as 0, so the advice is offered. Once 1000 is stored,
    // the greeting is not shown again.
    if (!Store.ReadInteger(QStringLiteral("Vk"), starts)) starts = 0;
    if (starts < 1000) {
      const QString user = Hooks.UserName ? Hooks.UserName() : QString();
      const QStringList greeting{QStringLiteral(" Servus ") + user + QStringLiteral(" !"), QString(),
                                 QStringLiteral(" Hier spricht ihr Advisor!"), QString()};
      // The advice counts as given only once a window showed it.
      if (Hooks.ShowStartHint && Hooks.ShowStartHint(greeting)) Store.WriteInteger(QStringLiteral("Vk"), 1000);
    }
    if (Store.ValueExists(QStringLiteral("Virtkey"))) Store.DeleteValue(QStringLiteral("Virtkey"));
    Store.CloseKey();
  }

  // If the key cannot be opened, KeyOpened stays false and Options keeps what it had. The two
  // hooks at the end run all the same.
  if (Store.OpenKey(mainKey, true)) {
    result.KeyOpened = true;
    // Set on each load, so the option is true afterwards whatever "NetL" holds in the store.
    Options.PermanentLine = true;
    // One reader serves all five functions, so a stop in an early one silences the later ones too.
    // Their derived assignments still run, though, and then work on the values Options holds at
    // that point.
    MainKeyReader reader(Store);
    ReadFirstValues(reader, Window, result.Migrated);
    ReadDeviceValues(reader, Window, Hooks);
    ReadChartValues(reader, Window);
    ReadLaterValues(reader, Window, result.Migrated);
    ReadTailValues(reader, Window, result.Migrated);
    // Empty when no value ended the reading; otherwise the name of the value that did.
    result.StoppedAt = reader.StoppedAt();
    // Copied after "SF" has been read, so the saved scale equals the loaded one.
    Options.AltitudeScaleSaved = Options.AltitudeScale;
    Store.CloseKey();

    if (Store.OpenKey(QString::fromLatin1(kPrintingSettingsKey), true)) {
      // A fresh reader, so a stop in the main key does not keep the printing options from being
      // read. An unreadable text leaves the four fields as they are.
      MainKeyReader printing(Store);
      TOptions& o = Options;
      printing.Guarded(QStringLiteral("ERWOpt"), QLatin1Char(','),
                       {BoolField(o.PrintPlain), BoolField(o.PrintDebug), BoolField(o.PrintDeviceBitmaps),
                        IntField(o.PrintPrescale)});
      Store.CloseKey();
    }
  }

  Call(Hooks.SplashPosition, 5);
  Call(Hooks.SetSnapshotTimer, static_cast<int>(Options.SnapshotSeconds));
  return result;
}

// Gives 0 for a normal and 1 for a maximised window, as the exit set stores them. A missing,
// unreadable or different value, or a key that cannot be opened, gives -1.
int ReadStartWindowState(RegistryStore& Store) {
  if (!Store.OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return -1;
  int state = -1;
  if (!Store.ReadInteger(QStringLiteral("STA"), state) || (state != 0 && state != 1)) state = -1;
  Store.CloseKey();
  return state;
}

// ---- Writing ------------------------------------------------------------------------------

namespace {

// Writes in the stored forms; failed writes go unnoticed, as in every writer
// of the settings.
class ValueWriter {
 public:
  // The key has to stay open for as long as the writer is used; the writer does not close it.
  explicit ValueWriter(RegistryStore& store) : store_(store) {}

  void Text(const char* name, const QString& value) { store_.WriteString(QLatin1String(name), value); }
  // Number and Bool store a text, while Dword and DwordBool store an integer. The reader has to
  // match: Value or List for the first kind, Dword for the second.
  void Number(const char* name, qint64 value) { Text(name, NumberText(value)); }
  void Bool(const char* name, bool value) { Text(name, BoolText(value)); }
  void Dword(const char* name, int value) { store_.WriteInteger(QLatin1String(name), value); }
  void DwordBool(const char* name, bool value) { Dword(name, value ? 1 : 0); }
  void List(const char* name, const QStringList& fields, QChar separator = QLatin1Char(',')) {
    // The fields are joined without any escaping, so only the last one may contain the separator.
    Text(name, fields.join(separator));
  }
  void Binary(const char* name, const QByteArray& data) { store_.WriteBinary(QLatin1String(name), data); }
  void Delete(const char* name) {
    if (store_.ValueExists(QLatin1String(name))) store_.DeleteValue(QLatin1String(name));
  }

 private:
  RegistryStore& store_;
};

QString B(bool value) { return BoolText(value); }
QString N(qint64 value) { return NumberText(value); }

// The counterpart of IntFields: the same slice has to be named on both sides, and from + count
// must not exceed N.
template <typename T, std::size_t N>
QStringList NumberList(const std::array<T, N>& values, std::size_t from = 0, std::size_t count = N) {
  QStringList fields;
  for (std::size_t i = from; i < from + count; ++i) fields << NumberText(values[i]);
  return fields;
}

// IsChecked also answers for items that were never set, so the list has one field for each name
// and the reader finds the count it expects.
QStringList CheckList(const MenuStates& menus, const QStringList& names) {
  QStringList fields;
  for (const QString& name : names) fields << BoolText(menus.IsChecked(name));
  return fields;
}

QByteArray DoubleBytes(double value) {
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  bits = qToLittleEndian(bits);
  return QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
}

// Writes name, size and colour only; the callers store the bold switch separately, under the name
// ReadFont builds for the style.
void WriteFont(ValueWriter& w, const char* nameKey, const char* sizeKey, const char* colorKey,
               const ChartFontSetting& font) {
  w.Text(nameKey, font.Name);
  w.Number(sizeKey, font.Size);
  w.Number(colorKey, font.Color);
}

// The reverse of LastRawFilePath. Case does not matter, and an unknown or missing ending counts as
// kind 0.
int RawFileKindOf(const QString& lastRawFile) {
  const QString suffix = QFileInfo(lastRawFile).suffix().toUpper();
  if (suffix == QLatin1String("HRZ")) return 2;
  if (suffix == QLatin1String("DAZ")) return 1;
  return 0;
}

// Expects the key to be open and the decimal comma to be in force. A field added to one of the
// lists here needs the same place in the matching Read function, or the whole value no longer
// converts as intended.
void WriteFullSet(ValueWriter& w, const MainWindowSettings& window) {
  const TOptions& o = Options;
  const TLooseSettings& loose = LooseSettings;
  const MenuStates& menus = window.Menus;

  w.Text("JVQData", o.DeviceFileFolder);
  w.Text("KVQData", o.ProfileFolder2);
  w.Text("Pictures", o.PictureFolder);
  w.Text("Pictures2", o.PictureFolder2);
  w.Text("BGPic", o.DefaultBackgroundPath);
  w.Text("Appl", o.ImageEditor);
  w.Text("BC", o.ExternalEvaluator);
  w.Number("DW", o.LabelAngle);
  w.Text("XSkala", FormatFloat(QStringLiteral("0.0"), o.XScale));
  w.Number("YSkala", o.YScale);
  w.Number("CP", o.ExtractInterval);
  w.Text("BCExt", o.ExternalFileExt);
  w.Text("BCPfad", o.ExternalDataPath);
  w.Number("Phoehe", o.ChartHeight);
  w.Number("Pbreite", o.ChartWidth);
  w.Number("PStyle", o.ProfileLineWidth);
  w.Bool("WEF", o.DayDetailAfterStore);
  w.Number("S710", o.S710Mode);
  w.Text("GTAP", o.UserApp2Path);
  w.Text("MAPSP", o.UserApp1Path);
  w.Text("GPSAP", o.UserApp3Path);
  w.Text("HTMLBROW", o.BrowserPath);
  w.Dword("GPSOffset", o.UtcOffset);
  w.Dword("WVista", o.UseUserFolders);
  w.Dword("BGPS", o.AltitudeOptions);
  w.Dword("CHR", o.CalorieMode);
  // The alternate folders and "WVista" are read back by ReadEarlySettings, ahead of the folder
  // choice.
  w.Text("AdDir", o.AlternateBaseFolder);
  w.Text("AdDirP", o.AlternateWorkFolder);
  w.Bool("NHac", o.NewProfilometer);
  w.List("GEA", {B(o.WriteKmz), N(o.KmzOpenMode), B(o.KmzHighlightAltitude), N(o.KmzLineWidth)});
  // The fixed "0" fills the place that the reader skips and keeps the key in the last field.
  w.List("GEAS", {B(o.MapApiEnabled), N(o.MapMarkerFlags), QStringLiteral("0"), o.MapApiKey});
  w.Dword("GPSOPT", o.GpsOptions);
  w.Dword("GPSIS", o.AnimationWindowSize);
  w.List("GEASI", {N(o.KmzPictureWidth), N(o.KmzPictureHeight)});
  w.List("GEASI2", {N(o.KmzPictureWidth2), N(o.KmzPictureHeight2)});
  w.Text("COM", o.ComPort);
  w.Number("MaxHF", o.MaxHeartRate);
  w.List("Proxy", {o.ProxyHost, N(o.ProxyPort)});
  w.Bool("DAT", o.DateFooter);
  w.List("UVW", {B(o.MultiUser), B(o.ShowUserName)});
  // The two fixed numbers only fill places; the reader skips both.
  w.List("RP", {B(o.ScaleReportPictures), QStringLiteral("600"), QStringLiteral("1000")});
  w.Bool("IML", o.DeleteAfterImport);
  w.Bool("IMS", o.CommaDecimals);
  w.Bool("PN", o.RecountZones);
  w.List("PA", {B(o.ReportExtraInfo), B(o.PrintFix)});
  w.Bool("NAV", o.NetRidingTime);
  w.Bool("LEBA", o.PowerParameters);
  w.List("Titel", {B(o.TourNameTitle), B(o.TourNameAppend)});
  w.DwordBool("BEM", o.PrintNotes);
  w.Dword("THNETT", o.NetTimeLevel);
  w.DwordBool("COVL", o.WriteOvl);
  w.DwordBool("GPSZ", o.ShowTrackSketch);
  w.Text("GPSTool", o.GpsToolPath);
  w.Text("GPSToolP", o.GpsToolParams);
  w.List("DPAR", {B(o.InfoBox), B(o.HeartRateFigures), N(o.AltitudeAxisFloor)});
  w.Binary("PLS", DoubleBytes(o.PlotFactor));
  w.Bool("PROZ", o.PercentMarkers);
  w.List("BCAuto", {B(o.EvaluatorAutostart), B(o.EvaluatorStartDelay)});
  w.Number("HKF", o.HillFilter);
  w.Bool("Belag", o.SurfaceColoring);
  w.Bool("CST", o.SteppedGradient);
  w.Bool("SKS", o.DistanceTimeLines);
  w.Bool("ZK", o.BoldSecondCurves);
  w.DwordBool("PDiag", menus.IsChecked(QStringLiteral("SteigungskurvealsDiagramm1")));
  w.Bool("KMS", o.KmScaleBar);
  // The second field is inverted on writing because the reader inverts it again.
  w.List("SSF", {B(o.ScanSubfolders), B(!o.ExtendedNetTime), B(o.InterpolateSpeed)});
  w.Dword("HMode", o.DeviceMode);
  // Marks the device mode as chosen, so the next load does not replace it with 4.
  w.Dword("HSet", 1);
  w.Dword("PMode", o.PolarDevice);
  w.Dword("HBaud", o.DeviceBaudRate);
  w.DwordBool("ImgW", o.SymbolFrames);
  w.Bool("KU", o.RecalculateAscent);
  w.Bool("Tinfo", o.TransparentInfoBox);
  w.Bool("OPST", o.Legend);
  w.List("PS", {B(o.ZoneBand1), B(o.ZoneBand2), B(o.ZoneBand3), B(o.ZoneThresholdsOnly)});
  w.List("GrayPrint", {B(o.GrayPrint), N(o.ResampleMode)});
  w.List("KV", CheckList(menus, {QStringLiteral("Pulskurve1"), QStringLiteral("Geschwindigkeitskurve1"),
                                 QStringLiteral("Temperaturkurve1")}));
  w.List("KV2", CheckList(menus, {QStringLiteral("Steigprozkurve1"), QStringLiteral("WindChillkurve1")}));
  w.List("WE", {B(o.AltitudeLines), B(o.MaxAltitudeMark), B(o.Comments), B(o.SecondAltitudeScale)});
  w.List("LView", {B(o.SortByDate), B(o.SortByName), B(o.Unsorted)});
  w.Bool("PCPU", o.PowerCpu);
  w.Bool("Net", o.HangUpAfterSend);
  w.Bool("NetL", o.PermanentLine);
  w.Bool("Intern", o.InternalMail);
  w.Text("EMail", o.EMailAddress);
  w.Text("SMTP", o.SmtpServer);
  // Stored as a whole percentage: 1.5 becomes "150", and finer steps are rounded away.
  w.Text("SF", FormatFloat(QStringLiteral("0"), o.AltitudeScale * 100));
  WriteFont(w, "AFont", "ASize", "ACol", loose.AnnotationFont);
  w.List("KS", {N(o.HeartRateAxisMax), N(o.HeartRateAxisMin), N(o.HeartRateAxisStep), N(o.SpeedAxisMax),
                N(o.SpeedAxisMin), N(o.SpeedAxisStep)});
  w.Bool("AStyle", loose.AnnotationFont.Bold);
  WriteFont(w, "KFont", "KSize", "KCol", loose.HeadingFont);
  w.Bool("KStyle", loose.HeadingFont.Bold);
  WriteFont(w, "TIFont", "TISize", "TICol", loose.TitleFont);
  w.Bool("TIStyle", loose.TitleFont.Bold);
  w.List("Suchflag", {B(o.SearchByDate), B(o.ChartCumulative)});
  w.DwordBool("APA", o.AutoProfileSize);
  w.DwordBool("SMF", o.FontSmoothing);
  w.DwordBool("Mood", o.MoodMeter);
  w.DwordBool("ERM", o.MouseWheel);
  w.Dword("MGEST", o.MouseGestures);
  w.List("MGEST2", NumberList(loose.GestureCommands));
  w.DwordBool("HTMLThumb", o.HtmlThumbnails);
  w.Dword("HTMLPic", o.HtmlProfilePng);
  w.DwordBool("HTMLB", o.HtmlStartBrowser);
  w.DwordBool("HTMLT", o.HtmlTable);
  w.DwordBool("HTMLP", o.HtmlSplitTimes);
  w.DwordBool("ZTyp", o.ClockTimeLabels);
  w.DwordBool("ZT", o.SplitTimesAsRidingTime);
  w.Dword("HTMLTM", o.HtmlThumbMax);
  w.Text("HTMLDir", o.HtmlFolder);
  w.Text("HTMLHeader", o.HtmlHeader);
  w.Text("HTMLFooter", o.HtmlFooter);
  w.Text("HTMLColor", ColorToString(o.HtmlColors[0]));
  w.List("HTMLColor2",
         {ColorToString(o.HtmlColors[1]), ColorToString(o.HtmlColors[2]), ColorToString(o.HtmlColors[3])});
  w.List("GEAColor", {ColorToString(o.HtmlColors[4]), ColorToString(o.HtmlColors[5])});
  w.Dword("FRP", o.Fill3DColor);
  w.DwordBool("BTCH", o.StartLogo);
  w.DwordBool("LGS", o.ShortSummary);
  w.DwordBool("AText", o.AnimationSpeedText);
  w.DwordBool("APuls", o.AnimationHeartRate);
  w.List("Zones", QStringList(o.ZoneNames.begin(), o.ZoneNames.begin() + 5));
  w.List("Snap",
         {N(o.SnapshotMode), N(o.SnapshotSeconds), N(o.SnapshotWidth), N(o.SnapshotHeight), N(o.SnapshotScaling)});
  w.Dword("TAus", o.TextAlignment);
  // The default address is not stored, and an older entry is removed. An installation that never
  // changed it therefore follows the default built into the program.
  if (o.UpdateUrl != QLatin1String(DefaultUpdateUrl))
    w.Text("OUPC", ScrambleText(o.UpdateUrl, 0));
  else
    w.Delete("OUPC");
  // The elevation services: stored only where they differ from the defaults.
  const TElevationSettings elevation;
  for (const auto& [name, value, fallback] : {std::tuple{"ElevXml", ElevationSettings.XmlUrl, elevation.XmlUrl},
                                              std::tuple{"ElevSrtm", ElevationSettings.SrtmUrl, elevation.SrtmUrl},
                                              std::tuple{"ElevUser", ElevationSettings.UserName, elevation.UserName}}) {
    // Deleting is as necessary as writing: after the user returns to the default, an entry left
    // behind would bring the old value back at the next load.
    if (value != fallback)
      w.Text(name, value);
    else
      w.Delete(name);
  }
  w.List("Colors", NumberList(o.Colors));
  // Two decimals each, joined with "-" because the numbers themselves contain a comma. The reader
  // splits at the same sign.
  w.List("PrintSettings",
         {FormatFloat(QStringLiteral("0.00"), o.PrintTop), FormatFloat(QStringLiteral("0.00"), o.PrintLeft),
          FormatFloat(QStringLiteral("0.00"), o.PrintHeight), FormatFloat(QStringLiteral("0.00"), o.PrintWidth)},
         QLatin1Char('-'));
}

// Holds what changes while the program is used, such as the bars, the menu ticks and the window
// position. As with the full set, the key must be open and the decimal comma in force.
void WriteExitSet(ValueWriter& w, const MainWindowSettings& window) {
  const TOptions& o = Options;
  const TLooseSettings& loose = LooseSettings;
  const MenuStates& menus = window.Menus;
  const WindowLayout& layout = window.Window;

  // One item is enough, since the reader sets both toolbar position items from this number.
  w.DwordBool("ToolPos", menus.IsChecked(QStringLiteral("Toolbarpositionieren1")));
  w.Text("Dataname", o.RecordSetName);
  w.DwordBool("ProzMark", o.PercentMarks);
  w.DwordBool("TrackMark", o.TrackMarks);
  w.Number("FIndex", loose.OpenFilterIndex);
  w.Number("CLV", o.ClipboardViewMode);
  w.List("UP", {N(o.CustomChartWidth), N(o.CustomChartHeight)});
  w.Dword("FRate", o.FrameRate);
  w.Dword("GPSOPT2", o.GpsOptions2);
  w.DwordBool("LMapMode", o.MapPageFirst);
  // Without a raw-data file in hand the kind read at start stays.
  w.Dword("RawFile", window.LastRawFile.isEmpty() ? o.RawFileKind : RawFileKindOf(window.LastRawFile));
  w.Dword("BGThres", loose.BackgroundSaturation);
  w.Dword("PMisc", o.ProfileOptions);
  // The semicolon keeps the decimal comma of the frontal area apart from the field borders.
  w.List("LPW", {N(o.PowerFormula), FloatToStr(o.FrontalArea), QStringLiteral("0"), QStringLiteral("0")},
         QLatin1Char(';'));
  w.Bool("PSave", o.SavePreview);
  // The slope stretch is stored in tenths: 1.5 is written as 15 and divided by ten on reading.
  w.List("TEP",
         {N(o.TempCurveStretch), N(o.TempCurveOffset), N(Round(o.SlopeCurveStretch * 10.0)), N(o.SlopeCurveOffset)});
  w.DwordBool("SB", o.SoundsEnabled);
  w.DwordBool("TAB", menus.IsChecked(QStringLiteral("Tableiste1")));
  w.List("Tool", {B(menus.IsChecked(QStringLiteral("Toolbar1"))), B(menus.IsChecked(QStringLiteral("ToolbarSpeed1"))),
                  QStringLiteral("1")});
  w.List("Kalmode", {B(loose.CalendarHiking), N(o.CalendarMode)});
  w.List("YC", CheckList(menus, {QStringLiteral("Kilometer1"), QStringLiteral("hm1"), QStringLiteral("Zeit1"),
                                 QStringLiteral("AVP1"), QStringLiteral("AVT1")}));
  w.Bool("3D", o.Profile3D);
  w.List("YC2", CheckList(menus, {QStringLiteral("Gewicht1"), QStringLiteral("Ruhepuls1"),
                                  QStringLiteral("Temperatur1"), QStringLiteral("Stimmung1"), QStringLiteral("Wetter1"),
                                  QStringLiteral("AV1"), QStringLiteral("OvertrainedMarker1")}));
  w.Bool("Ablage", layout.SecondBarVisible);
  w.Bool("WL", layout.ValuesBarVisible);
  w.List("GH", {B(o.ClimbFigures), N(o.DefaultFrameRate)});
  w.List("KMH", {B(o.SpeedFigures), B(menus.IsChecked(QStringLiteral("N3DProfil1"))), B(o.MidLine)});
  // The order must match the indexes 0 to 5 that ReadLaterValues uses for "Tool2": width comes
  // before top.
  w.List("Tool2", {B(layout.ToolbarDocked), N(layout.ToolbarLeft), N(layout.ToolbarWidth), N(layout.ToolbarTop),
                   N(layout.ToolbarHeight), N(layout.ToolbarDockSide)});
  w.DwordBool("Snap2", menus.IsChecked(QStringLiteral("Snapshotmarker1")));
  w.DwordBool("ABM", o.AdvisorBox);
  w.Dword("ABM2", o.HintFlags);

  // Only a normal window stores its rectangle. A maximised one stores just its state, so the last
  // normal position stays in the store. A minimised window writes neither, and the next start sees
  // the earlier state and position.
  switch (layout.Show) {
    case WindowShowState::Normal:
      w.List("Pos", {N(layout.Top), N(layout.Left), N(layout.Height), N(layout.Width)});
      w.Text("STA", QStringLiteral("0"));
      break;
    case WindowShowState::Maximized:
      w.Text("STA", QStringLiteral("1"));
      break;
    case WindowShowState::Minimized:
      break;
  }
  // A side that is none of top, bottom or right is stored as left, so the store receives only
  // known sides.
  int speed = BarLeft;
  if (layout.SecondBarSide == BarTop)
    speed = BarTop;
  else if (layout.SecondBarSide == BarBottom)
    speed = BarBottom;
  else if (layout.SecondBarSide == BarRight)
    speed = BarRight;
  w.Number("Speed", speed);
  // The values bar knows two sides: everything that is not left is stored as right.
  w.Number("Speed2", layout.ValuesBarSide == BarLeft ? BarLeft : BarRight);
}

}  // namespace

bool WriteFullSettings(RegistryStore& Store, const MainWindowSettings& Window, TUserProfile* User,
                       bool FoldersMigrated) {
  // Held to the end of the function, so both keys are written with a comma even if the caller
  // works with another separator.
  DecimalPointGuard comma(QLatin1Char(','));
  // On failure the user sees a message, and nothing is written, neither settings nor profile.
  if (!Store.OpenKey(QString::fromLatin1(kMainSettingsKey), true)) {
    Dialogs().showMessage(DialogKind::Error, QString(), QStringLiteral("\rScheibzugriff auf Registry verweigert."));
    return false;
  }
  ValueWriter writer(Store);
  WriteFullSet(writer, Window);
  Store.CloseKey();

  // A printing key that cannot be opened is passed over; the main settings are already written and
  // the result stays true.
  if (Store.OpenKey(QString::fromLatin1(kPrintingSettingsKey), true)) {
    const TOptions& o = Options;
    ValueWriter printing(Store);
    printing.List("ERWOpt", {B(o.PrintPlain), B(o.PrintDebug), B(o.PrintDeviceBitmaps), N(o.PrintPrescale)});
    Store.CloseKey();
  }

  // The user profile is saved only when the caller passed one and the folders were not migrated.
  // The outcome of that save does not change the result.
  if (!FoldersMigrated && User) User->SaveCurrentUser(true);
  PlayWaveResource(8);
  return true;
}

bool SaveWindowState(RegistryStore& Store, const MainWindowSettings& Window) {
  DecimalPointGuard comma(QLatin1Char(','));
  // Fails silently, unlike WriteFullSettings; the caller learns of it only through the result.
  if (!Store.OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return false;
  ValueWriter writer(Store);
  WriteExitSet(writer, Window);
  Store.CloseKey();
  return true;
}

// ---- Colour names --------------------------------------------------------------------------

bool StringToColor(const QString& Text, qint32& Color) {
  // Blanks around the text and the case of letters do not matter. Names are tried first, including
  // the second names that are never written.
  const QString text = Text.trimmed();
  for (const ColorName& entry : kColorNames) {
    if (text.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
      Color = static_cast<qint32>(entry.Value);
      return true;
    }
  }
  // A text that matches no name must be a whole number. Otherwise the result is false and Color
  // keeps its value, which ColorField relies on to reject a list without changing it.
  int value = 0;
  if (!TryStrToInt(text, value)) return false;
  Color = value;
  return true;
}

QString ColorToString(qint32 Color) {
  // Compared without a sign because system colours are negative in a signed field: -16777201 is
  // 0xFF00000F and gives "clBtnFace". The first match wins, so 0xC0C0C0 is written as "clSilver"
  // and not as "clLtGray".
  const quint32 value = static_cast<quint32>(Color);
  for (const ColorName& entry : kColorNames)
    if (entry.Value == value) return QLatin1String(entry.Name);
  // A colour without a name is written as eight upper-case hexadecimal digits: 0x12AB56 becomes
  // "$0012AB56".
  return QStringLiteral("$") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
