#pragma once
// The program's settings store, shaped like the registry it grew up in: a tree
// of keys below the program's root key, each holding named values of three
// kinds (text, dword, binary). Value and key names are case-insensitive, as in
// the registry; the spelling first written is kept.
//
// A store has one current key at a time, opened with the access the backend
// grants: with creation, full access and then read/create/set access are
// tried; without creation, also read-only access. Writes report whether they
// succeeded; reading a missing text gives an empty text, reading a missing
// number gives false.
//
// Backends: the QSettings one in native format (the registry under
// HKEY_CURRENT_USER\Software\Orvexsoft\Trailvex on Windows, an INI file
// ~/.config/Orvexsoft/Trailvex.conf on Linux), and an in-memory one for tests.
// The settings hold secrets (the web map key), so a settings file is made
// readable and writable by its owner only (0600) before anything is written
// into it.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

// Access rights of an open key, from none to full. ReadWrite stands for the
// registry's "read, create sub-key and set value".
enum class RegistryAccess { None = 0, ReadOnly = 1, ReadWrite = 2, Full = 3 };

// Keys of the program. The root is HKEY_CURRENT_USER\Software\Orvexsoft\Trailvex.
inline constexpr const char* kRegistryRootKey = "\\Software\\Orvexsoft\\Trailvex";
inline constexpr const char* kMainSettingsKey = "\\Software\\Orvexsoft\\Trailvex\\4.0";
inline constexpr const char* kPrintingSettingsKey = "\\Software\\Orvexsoft\\Trailvex\\Printing";

class RegistryStore {
 public:
  virtual ~RegistryStore();

  // Opens Key: a path below the root key, either full (kMainSettingsKey) or
  // relative to the root ("4.0"); "\" and "/" both separate.
  // With CanCreate a missing key is created (full access, else read/create/
  // set); without it the key must exist (full, read/create/set, read-only).
  bool OpenKey(const QString& Key, bool CanCreate);
  void CloseKey();
  bool HasCurrentKey() const { return open_; }
  // Path of the current key relative to the root, "/"-separated.
  QString CurrentPath() const { return path_; }
  RegistryAccess CurrentAccess() const { return access_; }
  // True when Key exists (same path rules as OpenKey); needs no open key.
  bool KeyExists(const QString& Key) const;

  // ---- Values of the current key ---------------------------------------------
  bool ValueExists(const QString& Name) const;
  // The text of the value; numbers give their decimal text, a list the QSettings
  // INI reader split at commas is joined again. Empty when missing or binary.
  QString ReadString(const QString& Name) const;
  // A dword, or a text holding a whole number. False when missing or no number.
  bool ReadInteger(const QString& Name, int& Value) const;
  // A binary value. False when missing or not binary.
  bool ReadBinary(const QString& Name, QByteArray& Data) const;

  bool WriteString(const QString& Name, const QString& Value);
  bool WriteInteger(const QString& Name, int Value);
  bool WriteBinary(const QString& Name, const QByteArray& Data);
  // False when the value was not there or could not be deleted.
  bool DeleteValue(const QString& Name);

  QStringList ValueNames() const;
  QStringList SubKeyNames() const;

  // Relative "/"-separated path of Key; the root gives "".
  static QString RelativeKeyPath(const QString& Key);

 protected:
  // ---- Backend primitives. Paths are relative to the root, "/"-separated and
  // already matched to the stored spelling where the key exists; names are
  // exact. -----------------------------------------------------------------------
  // Grants Access to Path, creating the key when Create is set. False when the
  // backend refuses that access or the key is missing and Create is not set.
  virtual bool Attach(const QString& Path, RegistryAccess Access, bool Create) = 0;
  virtual bool PathExists(const QString& Path) const = 0;
  virtual QStringList ChildValueNames(const QString& Path) const = 0;
  virtual QStringList ChildKeyNames(const QString& Path) const = 0;
  virtual QVariant RawValue(const QString& Path, const QString& Name) const = 0;
  virtual bool SetRawValue(const QString& Path, const QString& Name, const QVariant& Value) = 0;
  virtual bool RemoveRawValue(const QString& Path, const QString& Name) = 0;
  // Called when the current key is closed (the QSettings backend flushes).
  virtual void Detach() {}

 private:
  // Path with every existing segment in its stored spelling.
  QString ResolvePath(const QString& RelativePath) const;
  // The stored spelling of value Name in the current key; empty when missing.
  QString StoredName(const QString& Name) const;
  bool CanSetValues() const;
  bool Write(const QString& Name, const QVariant& Value);

  QString path_;
  RegistryAccess access_ = RegistryAccess::None;
  bool open_ = false;
};

// ---- QSettings backend ---------------------------------------------------------

class SettingsRegistryStore final : public RegistryStore {
 public:
  // The program's native store: organisation "Orvexsoft", application "Trailvex".
  SettingsRegistryStore();
  // An INI file at FileName (tests, portable installations).
  explicit SettingsRegistryStore(const QString& FileName);
  ~SettingsRegistryStore() override;

  QString FileName() const;
  // Writes pending changes out; false when the store reported an error.
  bool Flush();

 protected:
  bool Attach(const QString& Path, RegistryAccess Access, bool Create) override;
  bool PathExists(const QString& Path) const override;
  QStringList ChildValueNames(const QString& Path) const override;
  QStringList ChildKeyNames(const QString& Path) const override;
  QVariant RawValue(const QString& Path, const QString& Name) const override;
  bool SetRawValue(const QString& Path, const QString& Name, const QVariant& Value) override;
  bool RemoveRawValue(const QString& Path, const QString& Name) override;
  void Detach() override;

 private:
  // Writes pending changes, into a file of the owner's only.
  void Sync();

  std::unique_ptr<QSettings> settings_;
  bool fileBacked_ = true;  // false for the Windows registry
  bool changed_ = false;    // values were set or removed since the last sync
};

// ---- In-memory backend -----------------------------------------------------------

// The keys and values of an in-memory store; several stores may share it, as
// several registry objects share the registry.
class MemoryRegistryData {
 public:
  struct Key {
    QString Path;                     // spelling as created
    QMap<QString, QString> Names;     // lower-case name -> stored spelling
    QHash<QString, QVariant> Values;  // stored spelling -> value
  };

  // The access every key grants (Full unless changed); a key may grant less.
  RegistryAccess GrantedAccess = RegistryAccess::Full;
  void SetKeyAccess(const QString& Key, RegistryAccess Access);
  RegistryAccess AccessOf(const QString& Path) const;

  QMap<QString, Key> Keys;                   // lower-case path -> key
  QHash<QString, RegistryAccess> KeyAccess;  // lower-case path -> granted access
};

class MemoryRegistryStore final : public RegistryStore {
 public:
  MemoryRegistryStore();  // with data of its own
  explicit MemoryRegistryStore(std::shared_ptr<MemoryRegistryData> Data);

  std::shared_ptr<MemoryRegistryData> Data() const { return data_; }

 protected:
  bool Attach(const QString& Path, RegistryAccess Access, bool Create) override;
  bool PathExists(const QString& Path) const override;
  QStringList ChildValueNames(const QString& Path) const override;
  QStringList ChildKeyNames(const QString& Path) const override;
  QVariant RawValue(const QString& Path, const QString& Name) const override;
  bool SetRawValue(const QString& Path, const QString& Name, const QVariant& Value) override;
  bool RemoveRawValue(const QString& Path, const QString& Name) override;

 private:
  std::shared_ptr<MemoryRegistryData> data_;
};

// ---- The store the program uses ----------------------------------------------------

// A new store on the program's settings (each caller opens its own keys).
// Unless a factory was installed, the native QSettings store.
std::unique_ptr<RegistryStore> CreateRegistryStore();
// Tests install a factory of in-memory stores; an empty one restores the native.
void SetRegistryStoreFactory(std::function<std::unique_ptr<RegistryStore>()> Factory);
