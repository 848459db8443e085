/*
 * Checks that a registry-like store of keys and named values behaves the same whether it lives in
 * memory or in an INI file. Shared rules run through ForEachBackend, which hands one check a fresh
 * store of each kind. Access rights and sharing are tested on the in-memory store alone, where
 * several stores can sit on one MemoryRegistryData, and the text format on the INI store alone. A
 * store works on one current key: OpenKey has to succeed before values can be written, and opening
 * another key moves the store there.
 */
#include "platform/registry_store.h"

#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>

// GoogleTest finds this by argument-dependent lookup in the namespace of QString, which is the
// global one. Moved into the unnamed namespace below it would no longer be found, and failures
// would not show the text in readable form.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The tests below count on these two paths leading to the subkeys "4.0" and "Printing" under the
// registry root.
const QString kMain = QString::fromLatin1(kMainSettingsKey);
const QString kPrinting = QString::fromLatin1(kPrintingSettingsKey);

// Runs Check on a fresh in-memory store and on a fresh INI-file store.
void ForEachBackend(const std::function<void(RegistryStore&)>& Check) {
  {
    SCOPED_TRACE("in-memory store");
    MemoryRegistryStore store;
    // An ASSERT that fails inside Check returns from Check alone, so the INI store is still tried
    // after a failure here.
    Check(store);
  }
  {
    SCOPED_TRACE("INI store");
    // Declared before the store and so destroyed after it: the folder is still there when the
    // store goes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsRegistryStore store(dir.filePath(QStringLiteral("Trailvex.conf")));
    Check(store);
  }
}

// The program's root is cut off whatever its case and slashes, separators at either end are
// dropped and inner ones become "/". The root itself gives an empty path, while a path that shares
// only "Software" with it keeps that part, as "Software/Other" shows.
TEST(RegistryStoreTest, RelativeKeyPaths) {
  const struct {
    const char* key;
    const char* expected;
  } cases[] = {
      {"\\Software\\Orvexsoft\\Trailvex\\4.0", "4.0"},
      {"\\Software\\Orvexsoft\\Trailvex", ""},
      {"/software/ORVEXSOFT/trailvex/History/", "History"},
      {"4.0", "4.0"},
      {"Printing\\Sub", "Printing/Sub"},
      {"\\Software\\Other", "Software/Other"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegistryStore::RelativeKeyPath(QString::fromLatin1(c.key)), QString::fromLatin1(c.expected)) << c.key;
}

TEST(RegistryStoreTest, OpenTriesTheAccessesInOrder) {
  const struct {
    // The highest access the data allows; an open may end with this or be refused, but never gets
    // more.
    RegistryAccess granted;
    bool keyExists;
    bool canCreate;
    bool opens;
    // What CurrentAccess reports afterwards, None in each row whose open fails.
    RegistryAccess access;
  } cases[] = {
      {RegistryAccess::Full, false, true, true, RegistryAccess::Full},
      {RegistryAccess::ReadWrite, false, true, true, RegistryAccess::ReadWrite},
      {RegistryAccess::ReadOnly, false, true, false, RegistryAccess::None},
      // Creation never falls back to read-only, even for a key that exists.
      {RegistryAccess::ReadOnly, true, true, false, RegistryAccess::None},
      {RegistryAccess::ReadOnly, true, false, true, RegistryAccess::ReadOnly},
      {RegistryAccess::ReadWrite, true, false, true, RegistryAccess::ReadWrite},
      {RegistryAccess::Full, false, false, false, RegistryAccess::None},
      {RegistryAccess::None, true, false, false, RegistryAccess::None},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(row++);
    auto data = std::make_shared<MemoryRegistryData>();
    if (c.keyExists) {
      // Fills the key while the data still has its initial access; once the grant is lowered to
      // ReadOnly or None, this creating open would fail.
      MemoryRegistryStore setup(data);
      ASSERT_TRUE(setup.OpenKey(kMain, true));
      ASSERT_TRUE(setup.WriteString(QStringLiteral("COM"), QStringLiteral("COM3")));
    }
    data->GrantedAccess = c.granted;
    MemoryRegistryStore store(data);
    EXPECT_EQ(store.OpenKey(kMain, c.canCreate), c.opens);
    EXPECT_EQ(store.CurrentAccess(), c.access);
    EXPECT_EQ(store.HasCurrentKey(), c.opens);
    // The first two rows open a key that was just created and holds no COM, so only a key that
    // existed before is read.
    if (c.opens && c.keyExists) {
      EXPECT_EQ(store.ReadString(QStringLiteral("COM")), QStringLiteral("COM3"));
    }
  }
}

TEST(RegistryStoreTest, ReadOnlyKeyRefusesChanges) {
  auto data = std::make_shared<MemoryRegistryData>();
  {
    MemoryRegistryStore setup(data);
    ASSERT_TRUE(setup.OpenKey(kMain, true));
    setup.WriteString(QStringLiteral("COM"), QStringLiteral("COM3"));
  }
  // Limits this one key, unlike GrantedAccess, and comes after the setup because the setup has to
  // write to it.
  data->SetKeyAccess(kMain, RegistryAccess::ReadOnly);
  MemoryRegistryStore store(data);
  ASSERT_TRUE(store.OpenKey(kMain, false));
  EXPECT_FALSE(store.WriteString(QStringLiteral("COM"), QStringLiteral("COM9")));
  EXPECT_FALSE(store.WriteInteger(QStringLiteral("Vk"), 1000));
  EXPECT_FALSE(store.DeleteValue(QStringLiteral("COM")));
  // A refusal must also leave the data alone: the old text is still there, and the refused integer
  // has left no value behind.
  EXPECT_EQ(store.ReadString(QStringLiteral("COM")), QStringLiteral("COM3"));
  EXPECT_FALSE(store.ValueExists(QStringLiteral("Vk")));

  // Another key of the same store keeps full access.
  EXPECT_TRUE(store.OpenKey(kPrinting, true));
  EXPECT_EQ(store.CurrentAccess(), RegistryAccess::Full);
}

TEST(RegistryStoreTest, OpeningWithoutCreationLeavesMissingKeysMissing) {
  ForEachBackend([](RegistryStore& store) {
    EXPECT_FALSE(store.OpenKey(kPrinting, false));
    EXPECT_FALSE(store.KeyExists(kPrinting));
    // The failed open left no current key, so the write is refused too instead of creating the key
    // on the way.
    EXPECT_FALSE(store.WriteString(QStringLiteral("ERWOpt"), QStringLiteral("1,0,0,0")));

    ASSERT_TRUE(store.OpenKey(kPrinting, true));
    ASSERT_TRUE(store.WriteString(QStringLiteral("ERWOpt"), QStringLiteral("1,0,0,0")));
    store.CloseKey();
    EXPECT_TRUE(store.KeyExists(kPrinting));
    ASSERT_TRUE(store.OpenKey(kPrinting, false));
    EXPECT_EQ(store.ReadString(QStringLiteral("ERWOpt")), QStringLiteral("1,0,0,0"));
  });
}

TEST(RegistryStoreTest, NamesIgnoreCase) {
  ForEachBackend([](RegistryStore& store) {
    ASSERT_TRUE(store.OpenKey(kMain, true));
    ASSERT_TRUE(store.WriteString(QStringLiteral("Phoehe"), QStringLiteral("550")));
    EXPECT_TRUE(store.ValueExists(QStringLiteral("PHoehe")));
    EXPECT_EQ(store.ReadString(QStringLiteral("PHOEHE")), QStringLiteral("550"));

    // Writing under another spelling replaces the value and keeps the first name.
    ASSERT_TRUE(store.WriteString(QStringLiteral("pHOEHE"), QStringLiteral("600")));
    EXPECT_EQ(store.ValueNames(), QStringList{QStringLiteral("Phoehe")});
    EXPECT_EQ(store.ReadString(QStringLiteral("Phoehe")), QStringLiteral("600"));
    store.CloseKey();

    // Key names too.
    ASSERT_TRUE(store.OpenKey(QStringLiteral("\\SOFTWARE\\orvexsoft\\TRAILVEX\\4.0"), false));
    EXPECT_EQ(store.CurrentPath(), QStringLiteral("4.0"));
    EXPECT_EQ(store.ReadString(QStringLiteral("phoehe")), QStringLiteral("600"));
    EXPECT_TRUE(store.DeleteValue(QStringLiteral("PHOEHE")));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("Phoehe")));
    // Deleting reports whether there was something to delete, so the second call fails.
    EXPECT_FALSE(store.DeleteValue(QStringLiteral("Phoehe")));
  });
}

TEST(RegistryStoreTest, ReadsEachKindOfValue) {
  ForEachBackend([](RegistryStore& store) {
    ASSERT_TRUE(store.OpenKey(kMain, true));
    store.WriteInteger(QStringLiteral("HMode"), 2);
    store.WriteInteger(QStringLiteral("GPSOffset"), -5);
    store.WriteString(QStringLiteral("MaxHF"), QStringLiteral("185"));
    // A leading "$" marks hexadecimal, so ReadInteger below gives 1 * 16 + 0 = 16.
    store.WriteString(QStringLiteral("Hex"), QStringLiteral("$10"));
    store.WriteString(QStringLiteral("COM"), QStringLiteral("COM1"));
    // The length is given because the first byte is zero and would end a C string at once. The
    // comma, quote, equals sign and line break have a meaning in INI syntax and must survive the
    // file.
    const QByteArray bytes("\x00\x01\xff\x7f,\"=\n", 8);
    store.WriteBinary(QStringLiteral("PLS"), bytes);

    int value = 0;
    EXPECT_TRUE(store.ReadInteger(QStringLiteral("HMode"), value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(store.ReadString(QStringLiteral("HMode")), QStringLiteral("2"));
    EXPECT_TRUE(store.ReadInteger(QStringLiteral("GPSOffset"), value));
    EXPECT_EQ(value, -5);
    EXPECT_TRUE(store.ReadInteger(QStringLiteral("MaxHF"), value));
    EXPECT_EQ(value, 185);
    EXPECT_TRUE(store.ReadInteger(QStringLiteral("Hex"), value));
    EXPECT_EQ(value, 16);

    // A value no read would give, to show that a failed read leaves the caller's variable
    // untouched.
    value = 77;
    EXPECT_FALSE(store.ReadInteger(QStringLiteral("COM"), value));
    EXPECT_FALSE(store.ReadInteger(QStringLiteral("Missing"), value));
    EXPECT_FALSE(store.ReadInteger(QStringLiteral("PLS"), value));
    EXPECT_EQ(value, 77);
    // A null and an empty QString compare equal, so a missing value cannot be told from an empty
    // text here; ValueExists can tell them apart.
    EXPECT_EQ(store.ReadString(QStringLiteral("Missing")), QString());

    QByteArray read;
    EXPECT_TRUE(store.ReadBinary(QStringLiteral("PLS"), read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(store.ReadBinary(QStringLiteral("COM"), read));
    // Binary data is not turned into text: reading it as a string gives an empty one, just as
    // reading text as binary fails above.
    EXPECT_EQ(store.ReadString(QStringLiteral("PLS")), QString());
  });
}

TEST(RegistryStoreTest, ListsAndSubKeys) {
  ForEachBackend([](RegistryStore& store) {
    ASSERT_TRUE(store.OpenKey(kMain, true));
    store.WriteString(QStringLiteral("KS"), QStringLiteral("200,0,20,150,0,10"));
    store.WriteString(QStringLiteral("Dataname"), QString());
    EXPECT_EQ(store.ReadString(QStringLiteral("KS")), QStringLiteral("200,0,20,150,0,10"));
    // An empty text is still a value.
    EXPECT_TRUE(store.ValueExists(QStringLiteral("Dataname")));
    ASSERT_TRUE(store.OpenKey(kPrinting, true));
    store.WriteString(QStringLiteral("ERWOpt"), QStringLiteral("1,0,0,0"));
    // Succeeds without creation although no value was written to the root itself; having subkeys
    // is enough.
    ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kRegistryRootKey), false));
    QStringList keys = store.SubKeyNames();
    // The order in which a store lists its subkeys is left open, so the test sorts them.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("4.0"), QStringLiteral("Printing")}));
    EXPECT_TRUE(store.ValueNames().isEmpty());
  });
}

TEST(RegistryStoreTest, IniFileKeepsListsAsOneTextAndReadsHandWrittenOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Trailvex.conf"));
  {
    SettingsRegistryStore store(file);
    ASSERT_TRUE(store.OpenKey(kMain, true));
    store.WriteString(QStringLiteral("Colors"), QStringLiteral("0,7,0,14"));
    store.WriteString(QStringLiteral("LPW"), QStringLiteral("4;0,42;0;0"));
    store.CloseKey();
    EXPECT_TRUE(store.Flush());
  }
  // Written as one quoted text, not as a QSettings list.
  EXPECT_TRUE(ReadAll(file).contains("Colors=\"0,7,0,14\""));
  {
    // A ";" would start a comment in an unquoted INI value.
    SettingsRegistryStore store(file);
    ASSERT_TRUE(store.OpenKey(kMain, false));
    EXPECT_EQ(store.ReadString(QStringLiteral("LPW")), QStringLiteral("4;0,42;0;0"));
  }

  // Replaces the file once both earlier stores are gone, as an edit by hand would.
  ASSERT_TRUE(WriteFile(file, "[4.0]\nKS=200,0,20,150,0,10\nLPW=\"4;0,42;0;0\"\nPHOEHE=480\n"));
  SettingsRegistryStore store(file);
  ASSERT_TRUE(store.OpenKey(kMain, false));
  // QSettings splits an unquoted value at its commas into a list, so the store has to join the
  // parts again to give back the one text.
  EXPECT_EQ(store.ReadString(QStringLiteral("KS")), QStringLiteral("200,0,20,150,0,10"));
  EXPECT_EQ(store.ReadString(QStringLiteral("LPW")), QStringLiteral("4;0,42;0;0"));
  int height = 0;
  EXPECT_TRUE(store.ReadInteger(QStringLiteral("Phoehe"), height));
  EXPECT_EQ(height, 480);
}

TEST(RegistryStoreTest, StoresSharingDataSeeEachOther) {
  auto data = std::make_shared<MemoryRegistryData>();
  MemoryRegistryStore first(data);
  MemoryRegistryStore second(data);
  ASSERT_TRUE(first.OpenKey(kMain, true));
  ASSERT_TRUE(second.OpenKey(kMain, true));
  // Written after both stores opened the key: the second reads the shared data itself, not a copy
  // taken when it opened.
  first.WriteString(QStringLiteral("COM"), QStringLiteral("COM4"));
  EXPECT_EQ(second.ReadString(QStringLiteral("com")), QStringLiteral("COM4"));
}

TEST(RegistryStoreTest, FactoryGivesTheInstalledStores) {
  auto data = std::make_shared<MemoryRegistryData>();
  // Each call makes a new store, but all of them hold the same data, which therefore outlives the
  // store created below.
  SetRegistryStoreFactory([data] { return std::make_unique<MemoryRegistryStore>(data); });
  {
    auto store = CreateRegistryStore();
    ASSERT_TRUE(store->OpenKey(kMain, true));
    store->WriteInteger(QStringLiteral("Vk"), 1000);
  }
  // Takes the test's factory out again, so that later tests in the same process are not given
  // stores on this data.
  SetRegistryStoreFactory({});
  MemoryRegistryStore check(data);
  // Opened without creation, so this succeeds only if the factory's store really wrote into the
  // shared data.
  ASSERT_TRUE(check.OpenKey(kMain, false));
  int vk = 0;
  EXPECT_TRUE(check.ReadInteger(QStringLiteral("Vk"), vk));
  EXPECT_EQ(vk, 1000);
}

}  // namespace
