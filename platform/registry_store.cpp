/*
 * Gives the program registry-like keys and values over interchangeable backends. RegistryStore
 * holds the open key and its access, turns key names into paths below the program's root and finds
 * stored names without regard to case; the backends then work with these exact spellings.
 * SettingsRegistryStore keeps the values in QSettings, MemoryRegistryStore in a data object that
 * several stores can share. A caller gets a store from CreateRegistryStore and opens a key before
 * reading or writing values; without an open key, reads find nothing and writes return false.
 */
#include "platform/registry_store.h"

#include "platform/format_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The root is the empty path, so a first-level name gets no slash in front.
QString JoinPath(const QString& path, const QString& name) {
  return path.isEmpty() ? name : path + QLatin1Char('/') + name;
}

// "a/b/c" gives "a/b", and "a" gives the root.
QString ParentPath(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash);
}

// Without a slash lastIndexOf returns -1, so the text is taken from 0, the whole name.
QString LastSegment(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// An empty result means no match; callers rely on this and refuse empty names themselves.
QString FindIgnoringCase(const QStringList& names, const QString& name) {
  for (const QString& candidate : names)
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  return {};
}

// Tells real numbers from digits held as text, which an INI file returns and ReadInteger has to
// parse.
bool IsIntegerVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// The QSettings INI reader returns an unquoted "a,b,c" as a list of three.
QString VariantText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  // Binary data has no text form here, so ReadString gives an empty string for it.
  if (value.typeId() == QMetaType::QByteArray) return {};
  if (IsIntegerVariant(value)) return QString::number(value.toLongLong());
  return value.toString();
}

}  // namespace

// ---- RegistryStore -------------------------------------------------------------------

RegistryStore::~RegistryStore() = default;

// Accepts either slash, also leading or doubled. The three root segments are dropped if all of
// them stand in front, in any case: the root followed by \Fonts\Size gives Fonts/Size, while
// Software\Other keeps both segments and lies below the root as Software/Other.
QString RegistryStore::RelativeKeyPath(const QString& Key) {
  QString text = Key;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList segments = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  static const QStringList root{QStringLiteral("Software"), QStringLiteral("Orvexsoft"), QStringLiteral("Trailvex")};
  // The size test comes first, so the loop does not read past the end of a shorter path.
  bool underRoot = segments.size() >= root.size();
  for (int i = 0; underRoot && i < root.size(); ++i) underRoot = segments[i].compare(root[i], Qt::CaseInsensitive) == 0;
  if (underRoot) segments = segments.mid(root.size());
  return segments.join(QLatin1Char('/'));
}

// Walks down level by level, taking the stored spelling of a segment where there is one. With
// View/Grid stored, VIEW/grid/Color gives View/Grid/Color, so a second spelling does not make a
// second key.
QString RegistryStore::ResolvePath(const QString& RelativePath) const {
  QString resolved;
  const QStringList segments = RelativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (int i = 0; i < segments.size(); ++i) {
    const QString stored = FindIgnoringCase(ChildKeyNames(resolved), segments[i]);
    if (stored.isEmpty()) {
      // The rest does not exist yet; it is created in the spelling given.
      for (int j = i; j < segments.size(); ++j) resolved = JoinPath(resolved, segments[j]);
      return resolved;
    }
    resolved = JoinPath(resolved, stored);
  }
  return resolved;
}

// Closes the previous key even if the new one then fails to open. The rights are tried from the
// highest down; with CanCreate, read-only access is not tried, so a key that can just be read
// fails to open.
bool RegistryStore::OpenKey(const QString& Key, bool CanCreate) {
  CloseKey();
  const QString path = ResolvePath(RelativeKeyPath(Key));
  static constexpr RegistryAccess kWithCreation[] = {RegistryAccess::Full, RegistryAccess::ReadWrite};
  static constexpr RegistryAccess kWithoutCreation[] = {RegistryAccess::Full, RegistryAccess::ReadWrite,
                                                        RegistryAccess::ReadOnly};
  const auto tryAccess = [&](RegistryAccess access) {
    // The members are set after Attach has succeeded, so a failed attempt leaves the store closed.
    if (!Attach(path, access, CanCreate)) return false;
    path_ = path;
    access_ = access;
    open_ = true;
    return true;
  };
  if (CanCreate) {
    for (RegistryAccess access : kWithCreation)
      if (tryAccess(access)) return true;
  } else {
    for (RegistryAccess access : kWithoutCreation)
      if (tryAccess(access)) return true;
  }
  return false;
}

void RegistryStore::CloseKey() {
  // Detach runs while path_ and access_ still describe the key, and not at all when none is open.
  if (open_) Detach();
  open_ = false;
  path_.clear();
  access_ = RegistryAccess::None;
}

bool RegistryStore::KeyExists(const QString& Key) const { return PathExists(ResolvePath(RelativeKeyPath(Key))); }

// Empty for a closed key, an empty name or an unknown one; the readers and DeleteValue take that
// as "not there".
QString RegistryStore::StoredName(const QString& Name) const {
  if (!open_ || Name.isEmpty()) return {};
  return FindIgnoringCase(ChildValueNames(path_), Name);
}

// Compares by order, so the RegistryAccess values must stay sorted by growing rights.
bool RegistryStore::CanSetValues() const { return open_ && access_ >= RegistryAccess::ReadWrite; }

bool RegistryStore::ValueExists(const QString& Name) const { return !StoredName(Name).isEmpty(); }

// A missing value and an empty one both give an empty string; ValueExists tells them apart.
QString RegistryStore::ReadString(const QString& Name) const {
  const QString stored = StoredName(Name);
  if (stored.isEmpty()) return {};
  return VariantText(RawValue(path_, stored));
}

// Value keeps its old content on false. A stored 4294967295 reads as -1, and text is accepted if
// it parses as a number.
bool RegistryStore::ReadInteger(const QString& Name, int& Value) const {
  const QString stored = StoredName(Name);
  if (stored.isEmpty()) return false;
  const QVariant raw = RawValue(path_, stored);
  if (IsIntegerVariant(raw)) {
    // A dword keeps its 32 bits; one above the signed range reads negative.
    Value = static_cast<int>(static_cast<quint32>(raw.toLongLong()));
    return true;
  }
  if (raw.typeId() == QMetaType::QByteArray) return false;
  int parsed = 0;
  // Parsed into a local, so a failed parse cannot disturb Value.
  if (!TryStrToInt(VariantText(raw), parsed)) return false;
  Value = parsed;
  return true;
}

bool RegistryStore::ReadBinary(const QString& Name, QByteArray& Data) const {
  const QString stored = StoredName(Name);
  if (stored.isEmpty()) return false;
  const QVariant raw = RawValue(path_, stored);
  // Text is not converted: a value that was not stored as bytes gives false and leaves Data alone.
  if (raw.typeId() != QMetaType::QByteArray) return false;
  Data = raw.toByteArray();
  return true;
}

bool RegistryStore::Write(const QString& Name, const QVariant& Value) {
  if (!CanSetValues() || Name.isEmpty()) return false;
  const QString stored = StoredName(Name);
  // An existing value keeps its spelling: writing SIZE over Size changes Size and does not add a
  // second value.
  return SetRawValue(path_, stored.isEmpty() ? Name : stored, Value);
}

bool RegistryStore::WriteString(const QString& Name, const QString& Value) { return Write(Name, QVariant(Value)); }

bool RegistryStore::WriteInteger(const QString& Name, int Value) { return Write(Name, QVariant(Value)); }

bool RegistryStore::WriteBinary(const QString& Name, const QByteArray& Data) { return Write(Name, QVariant(Data)); }

bool RegistryStore::DeleteValue(const QString& Name) {
  if (!CanSetValues()) return false;
  const QString stored = StoredName(Name);
  return !stored.isEmpty() && RemoveRawValue(path_, stored);
}

QStringList RegistryStore::ValueNames() const { return open_ ? ChildValueNames(path_) : QStringList(); }

QStringList RegistryStore::SubKeyNames() const { return open_ ? ChildKeyNames(path_) : QStringList(); }

// ---- QSettings backend -----------------------------------------------------------------

namespace {

// beginGroup/endGroup in pairs, also for the empty (root) path.
class GroupScope {
 public:
  GroupScope(QSettings& settings, const QString& path) : settings_(settings), entered_(!path.isEmpty()) {
    if (entered_) settings_.beginGroup(path);
  }
  // The other methods use full paths from the root, so the group must be left again on every
  // return.
  ~GroupScope() {
    if (entered_) settings_.endGroup();
  }

 private:
  QSettings& settings_;
  bool entered_;
};

}  // namespace

SettingsRegistryStore::SettingsRegistryStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvexsoft"),
                                            QStringLiteral("Trailvex"))) {
#ifdef Q_OS_WIN
  // On Windows the native format is the registry, so there is no file whose permissions Sync could
  // set.
  fileBacked_ = false;
#endif
}

SettingsRegistryStore::SettingsRegistryStore(const QString& FileName)
    : settings_(std::make_unique<QSettings>(FileName, QSettings::IniFormat)) {}

SettingsRegistryStore::~SettingsRegistryStore() {
  // Must happen in this destructor: Detach is virtual, and the base destructor could no longer
  // reach this class's version.
  CloseKey();
  // Also saves what changed when no key was open any more.
  Sync();
}

QString SettingsRegistryStore::FileName() const { return settings_->fileName(); }

void SettingsRegistryStore::Sync() {
  // The file is the owner's alone before the first value reaches it; the
  // file replacement on sync keeps the mode of the file it replaces.
  if (changed_ && fileBacked_) {
    const QString name = settings_->fileName();
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(name);
    if (!file.exists()) {
      QDir().mkpath(QFileInfo(name).absolutePath());
      // NewOnly does not touch a file that another process created in the meantime; the
      // permissions below are then set on that one.
      if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.close();
    }
    // Qt also reports the rights of the current user in separate bits; without the mask they would
    // spoil the comparison with kOwnerOnly.
    constexpr QFile::Permissions kModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::WriteOther | QFile::ExeOther;
    if (file.exists() && (file.permissions() & kModeBits) != kOwnerOnly) file.setPermissions(kOwnerOnly);
  }
  settings_->sync();
  changed_ = false;
}

bool SettingsRegistryStore::Flush() {
  // Writing errors show up at the sync, so the status is asked after it.
  Sync();
  return settings_->status() == QSettings::NoError;
}

bool SettingsRegistryStore::Attach(const QString& Path, RegistryAccess Access, bool Create) {
  // QSettings knows only "writable or not"; full access and read/create/set
  // access are the same to it.
  if (Access >= RegistryAccess::ReadWrite &&
      (!settings_->isWritable() || settings_->status() == QSettings::AccessError))
    return false;
  // Nothing is created yet: QSettings knows a group by the values in it, so the key exists once a
  // first value is written.
  if (Create) return Access >= RegistryAccess::ReadWrite;
  return PathExists(Path);
}

bool SettingsRegistryStore::PathExists(const QString& Path) const {
  if (Path.isEmpty()) return true;
  // Enters the parent and looks for the last segment there. The comparison is by exact case, so
  // Path should come from ResolvePath.
  GroupScope scope(*settings_, ParentPath(Path));
  return settings_->childGroups().contains(LastSegment(Path));
}

QStringList SettingsRegistryStore::ChildValueNames(const QString& Path) const {
  GroupScope scope(*settings_, Path);
  return settings_->childKeys();
}

QStringList SettingsRegistryStore::ChildKeyNames(const QString& Path) const {
  GroupScope scope(*settings_, Path);
  return settings_->childGroups();
}

QVariant SettingsRegistryStore::RawValue(const QString& Path, const QString& Name) const {
  return settings_->value(JoinPath(Path, Name));
}

bool SettingsRegistryStore::SetRawValue(const QString& Path, const QString& Name, const QVariant& Value) {
  // A QByteArray is written as "@ByteArray(...)": readable by QSettings, but
  // on Windows a text value instead of the raw REG_BINARY the old program wrote.
  settings_->setValue(JoinPath(Path, Name), Value);
  changed_ = true;
  // The value is still in memory, so true does not mean it reached the disk; Flush tells that.
  return settings_->status() != QSettings::AccessError;
}

bool SettingsRegistryStore::RemoveRawValue(const QString& Path, const QString& Name) {
  const QString key = JoinPath(Path, Name);
  if (!settings_->contains(key)) return false;
  settings_->remove(key);
  changed_ = true;
  return true;
}

// Closing a key saves its changes.
void SettingsRegistryStore::Detach() { Sync(); }

// ---- In-memory backend -------------------------------------------------------------------

void MemoryRegistryData::SetKeyAccess(const QString& Key, RegistryAccess Access) {
  // Uses the same relative lower-case form as AccessOf, so a key may be given with or without the
  // root in front.
  KeyAccess[RegistryStore::RelativeKeyPath(Key).toLower()] = Access;
}

RegistryAccess MemoryRegistryData::AccessOf(const QString& Path) const {
  // An entry holds for exactly its own path, not for the keys below; others get GrantedAccess.
  return KeyAccess.value(Path.toLower(), GrantedAccess);
}

MemoryRegistryStore::MemoryRegistryStore() : MemoryRegistryStore(std::make_shared<MemoryRegistryData>()) {}

// Stores made with the same Data see each other's keys and values. It must not be null, as the
// methods use it unchecked.
MemoryRegistryStore::MemoryRegistryStore(std::shared_ptr<MemoryRegistryData> Data) : data_(std::move(Data)) {}

bool MemoryRegistryStore::Attach(const QString& Path, RegistryAccess Access, bool Create) {
  // Refusing too high a request lets OpenKey go on to the next lower one: with ReadOnly granted,
  // Full and ReadWrite fail and ReadOnly opens.
  if (Access > data_->AccessOf(Path)) return false;
  if (PathExists(Path)) return true;
  if (!Create || Access < RegistryAccess::ReadWrite) return false;
  // Like the registry, creating a key creates its missing parents.
  QString partial;
  for (const QString& segment : Path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    partial = JoinPath(partial, segment);
    // a/b/c makes the keys a, a/b and a/b/c; one that is already there keeps its spelling.
    MemoryRegistryData::Key& key = data_->Keys[partial.toLower()];
    if (key.Path.isEmpty()) key.Path = partial;
  }
  return true;
}

bool MemoryRegistryStore::PathExists(const QString& Path) const {
  return Path.isEmpty() || data_->Keys.contains(Path.toLower());
}

QStringList MemoryRegistryStore::ChildValueNames(const QString& Path) const {
  const auto it = data_->Keys.constFind(Path.toLower());
  if (it == data_->Keys.cend()) return {};
  // Names maps the lower-case name to the spelling stored, and the spelling is what Values is
  // keyed by.
  return it->Names.values();
}

QStringList MemoryRegistryStore::ChildKeyNames(const QString& Path) const {
  QStringList names;
  const QString prefix = Path.isEmpty() ? QString() : Path.toLower() + QLatin1Char('/');
  for (auto it = data_->Keys.cbegin(); it != data_->Keys.cend(); ++it) {
    // The slash in the prefix keeps view from matching viewport. Below view, view/grid is listed,
    // while view/grid/color still has a slash in its rest and is left out as a grandchild.
    if (!it.key().startsWith(prefix) || it.key() == Path.toLower()) continue;
    const QString rest = it.key().mid(prefix.size());
    if (rest.isEmpty() || rest.contains(QLatin1Char('/'))) continue;
    names << LastSegment(it->Path);
  }
  return names;
}

QVariant MemoryRegistryStore::RawValue(const QString& Path, const QString& Name) const {
  const auto it = data_->Keys.constFind(Path.toLower());
  if (it == data_->Keys.cend()) return {};
  return it->Values.value(Name);
}

bool MemoryRegistryStore::SetRawValue(const QString& Path, const QString& Name, const QVariant& Value) {
  // The root counts as existing without an entry, so it gets one at its first value; another key
  // must have been created by Attach.
  if (Path.isEmpty() && !data_->Keys.contains(QString())) data_->Keys[QString()] = {};
  const auto it = data_->Keys.find(Path.toLower());
  if (it == data_->Keys.end()) return false;
  // Both maps must change together. Write passes the stored spelling of an existing value, so
  // Values does not gather a second entry for it.
  it->Names[Name.toLower()] = Name;
  it->Values[Name] = Value;
  return true;
}

bool MemoryRegistryStore::RemoveRawValue(const QString& Path, const QString& Name) {
  const auto it = data_->Keys.find(Path.toLower());
  if (it == data_->Keys.end() || !it->Values.contains(Name)) return false;
  it->Values.remove(Name);
  it->Names.remove(Name.toLower());
  return true;
}

// ---- The program's store ---------------------------------------------------------------------

namespace {
// A static inside a function is ready at its first use, whatever the order in which other statics
// start.
std::function<std::unique_ptr<RegistryStore>()>& StoreFactory() {
  static std::function<std::unique_ptr<RegistryStore>()> factory;
  return factory;
}
}  // namespace

std::unique_ptr<RegistryStore> CreateRegistryStore() {
  // An empty factory means the default store in the user's settings.
  if (StoreFactory()) return StoreFactory()();
  return std::make_unique<SettingsRegistryStore>();
}

void SetRegistryStoreFactory(std::function<std::unique_ptr<RegistryStore>()> Factory) {
  // Takes effect for stores created from now on; those already handed out stay as they are.
  StoreFactory() = std::move(Factory);
}
