// The maker's libraries: loading by absolute path from the library folder,
// the version and export checks, the conversion calls and the pictures.

#include "model/maker_libraries.h"

#include "support/fake_dialogs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/test_paths.h"

namespace {

// Set once during static initialisation; SetUp points the library folder here before each test.
const QString kLibraryDir = TestMakerLibraryDir();

// Turns a bare name into the platform's file name, so "Pelno" becomes libPelno.so in the built
// folder. That is the same name MakerLibraryPath derives from "Pelno.dll".
QString BuiltLibrary(const QString& base) {
  return kLibraryDir + QStringLiteral("/lib") + base + QStringLiteral(".so");
}

// The library folder is process-wide state behind SetMakerLibraryFolder. Each test therefore
// starts at the built libraries, may redirect the folder as often as it likes, and leaves an empty
// setting behind through TearDown.
class MakerLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test goes on to build paths below an
    // unusable temporary folder.
    ASSERT_TRUE(temp_.isValid());
    SetMakerLibraryFolder(kLibraryDir);
  }
  void TearDown() override { SetMakerLibraryFolder(QString()); }

  // A folder of its own in which the built library `source` lies under the
  // name of the maker library `as` (e.g. the too-old fixture as "Velkor").
  QString FolderWith(const QString& source, const QString& as) {
    // The counter gives each call a folder of its own, for example libs1-Velkor and then
    // libs2-Velkor. QFile::copy refuses to overwrite, so a shared folder would fail on the second
    // copy of the same name.
    const QString folder = temp_.path() + QStringLiteral("/libs%1-").arg(++folders_) + as;
    QDir().mkpath(folder);
    // EXPECT is used because the ASSERT macros return from the function without a value and so
    // compile only in void functions.
    EXPECT_TRUE(QFile::copy(BuiltLibrary(source), folder + QStringLiteral("/lib") + as + QStringLiteral(".so")));
    return folder;
  }
  // Repeated calls give the same folder, which is fine because nothing is ever put into it and
  // mkpath accepts an existing path.
  QString EmptyFolder() {
    const QString folder = temp_.path() + QStringLiteral("/empty");
    QDir().mkpath(folder);
    return folder;
  }

  // Deletes its folder when the test object is destroyed, taking the copied libraries and written
  // files along.
  QTemporaryDir temp_;
  int folders_ = 0;
};

// Three kinds of answer are pinned: the library's own number, -32 when the library loads but has
// no version export, and -1 when no library is found, which includes an empty name.
TEST_F(MakerLibrariesTest, GetDllVersionTellsMissingLibraryFromMissingExport) {
  struct Case {
    const char* library;
    int version;
  } const cases[] = {
      {"Pelno.dll", 150},
      {"Velkor.dll", 107},
      {"VELKOR.DLL", 107},  // found in any case, as on the
                            // system it came from
      {"TestOldVersion.dll", 100},
      {"TestNoVersion.dll", -32},
      {"Missing.dll", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDllVersion(QString::fromLatin1(c.library)), c.version) << c.library;
}

TEST_F(MakerLibrariesTest, OnlyTheLibraryFolderIsSearched) {
  // A too-old library planted elsewhere under the right name is never used,
  // whatever folder the caller names.
  const QString planted = FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Pelno"));
  // The planted copy would answer 100, so 150 proves that the directory part of the caller's name
  // was dropped.
  EXPECT_EQ(GetDllVersion(planted + QStringLiteral("/Pelno.dll")), 150);
  EXPECT_EQ(MakerLibraryPath(QStringLiteral("C:\\Programme\\Pelno.dll")),
            QDir(kLibraryDir).absolutePath() + QStringLiteral("/libPelno.so"));

  // Only moving the library folder itself brings the planted copy into play, and the answer
  // changes from 150 to 100.
  SetMakerLibraryFolder(planted);
  EXPECT_EQ(GetDllVersion(QStringLiteral("Pelno.dll")), 100);
  // The two successful lookups before this must not linger: once the folder holds no library, the
  // answer has to fall to -1.
  SetMakerLibraryFolder(EmptyFolder());
  EXPECT_EQ(GetDllVersion(QStringLiteral("Pelno.dll")), -1);
}

TEST_F(MakerLibrariesTest, StartCheckOfTheResourceLibrary) {
  // The folders are built while the table is initialised, so all of them exist before the loop
  // first switches the library folder.
  struct Case {
    QString folder;
    bool passes;
    QString message;
  } const cases[] = {
      {kLibraryDir, true, QString()},
      {EmptyFolder(), false, QStringLiteral("Pelno.dll konnte nicht geladen werden!")},
      {FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Pelno")), false,
       QStringLiteral("Falsche Pelno.dll (Version) installiert!")},
      // A library without "GetVers" passes.
      {FolderWith(QStringLiteral("TestNoVersion"), QStringLiteral("Pelno")), true, QString()},
  };
  for (const Case& c : cases) {
    SetMakerLibraryFolder(c.folder);
    // Preset so that a passing check is seen to clear the text: the expected message is then
    // empty, not "untouched".
    QString message = QStringLiteral("untouched");
    EXPECT_EQ(CheckResourceLibraryAtStart(&message), c.passes) << qPrintable(c.folder);
    EXPECT_EQ(message, c.message) << qPrintable(c.folder);
    // The check must not leave the library loaded in the global, whether it passed or not.
    EXPECT_EQ(ResourceLibrary, nullptr);
  }
}

TEST_F(MakerLibrariesTest, ShippedLibrariesOfferWhatTheProgramBinds) {
  struct Case {
    const char* library;
    std::vector<const char*> exports;
  } const cases[] = {
      {"Pelno.dll", {"GetVers", "GetResourceData"}},
      {"Velkor.dll", {"GetVers", "ConvertMVU", "newformat", "ConvertYearData", "ConvertYearData2", "ConvertYearData3"}},
      {"Fenwa.dll", {"GetVers", "ShowDialog", "ShowDialogH5", "GetNumberOfUSBDevices", "GetDeviceDescription"}},
      {"Ostrel.dll", {"GetVers", "GetVersion", "ImportPolar", "GetPolarList"}},
      {"Kvarn.dll", {"GetVers", "GetCMList", "GetCMFileFromRawData"}},
      {"Zunder.dll", {"GetVers", "ProveAccount"}},
  };
  for (const Case& c : cases) {
    MakerLibrary library(QString::fromLatin1(c.library));
    // Fatal, because resolving names in a library that did not load would only add one follow-up
    // failure per export.
    ASSERT_TRUE(library.IsLoaded()) << c.library;
    for (const char* name : c.exports) EXPECT_NE(library.Resolve(name), nullptr) << c.library << " " << name;
    // The counter-check: Resolve must be able to answer null, otherwise the loop above would prove
    // nothing.
    EXPECT_EQ(library.Resolve("NoSuchExport"), nullptr);
  }
  // Each version passes the check its callers make.
  EXPECT_GT(GetDllVersion(QStringLiteral("Pelno.dll")), 100);
  // The bounds differ by library. Velkor answers 107 and sits exactly on its bound here, while
  // Pelno must lie above 100, since the start check refuses a Pelno that answers exactly 100.
  EXPECT_GE(GetDllVersion(QStringLiteral("Velkor.dll")), 107);
  EXPECT_GE(GetDllVersion(QStringLiteral("Fenwa.dll")), 104);
  MakerLibrary ostrel(QStringLiteral("Ostrel.dll"));
  // Ostrel is asked through its export "GetVersion" instead of "GetVers", though both have the
  // same signature.
  EXPECT_GE(ostrel.ResolveAs<GetVersProc>("GetVersion")(), 100);
}

// The code 32 covers every way of not reaching an export: an unknown name, an empty name, a
// library without the export and no library at all. Callers cannot tell these apart by the result.
TEST_F(MakerLibrariesTest, CallHelperDllExportAnswers32WhenLibraryOrExportIsMissing) {
  const QString folder = temp_.path();
  EXPECT_EQ(CallHelperDllExport(QStringLiteral("a"), QString(), folder, QStringLiteral("NoSuchExport")), 32);
  EXPECT_EQ(CallHelperDllExport(QStringLiteral("a"), QString(), folder, QString()), 32);

  // Here the library loads under the right name but lacks "newformat", so the failure comes from
  // resolving and not from loading.
  SetMakerLibraryFolder(FolderWith(QStringLiteral("TestNoVersion"), QStringLiteral("Velkor")));
  EXPECT_EQ(CallHelperDllExport(QStringLiteral("a"), QString(), folder, QStringLiteral("newformat")), 32);

  SetMakerLibraryFolder(EmptyFolder());
  EXPECT_EQ(CallHelperDllExport(QStringLiteral("a"), QString(), folder, QStringLiteral("newformat")), 32);
}

// The fixture's export writes the texts it received to "newformat.called" in the folder it was
// given. The file thus proves both that the call took place and what was passed.
TEST_F(MakerLibrariesTest, CallHelperDllExportPassesTheTextsAndIgnoresTheAnswer) {
  SetMakerLibraryFolder(FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Velkor")));
  // The fixture's exports answer 7; the wrapper reports 0 after the call.
  const QString folder = temp_.path() + QStringLiteral("/Übersicht");
  // The umlaut sends the folder name through the file system encoding, which is why the expected
  // text below is built with QFile::encodeName.
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_EQ(CallHelperDllExport(QStringLiteral("Touren.kvq"), QString(), folder, QStringLiteral("newformat")), 0);
  // An empty text goes as a null pointer; the folder arrives as a usable path.
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/newformat.called")),
            QByteArray("Touren.kvq\n(null)\n") + QFile::encodeName(folder) + "\n");
}

TEST_F(MakerLibrariesTest, ShippedConversionLeavesOldFilesAsTheyAre) {
  // The old layouts are unknown: callers detect the failed conversion by
  // reading the file again, so it must be left untouched.
  const QString users = temp_.path() + QStringLiteral("/Users.dat");
  const QByteArray old("JVQUser001 old layout");
  ASSERT_TRUE(WriteFile(users, old));
  // The 0 says only that an export was found and called; it says nothing about whether the file
  // was converted.
  EXPECT_EQ(CallHelperDllExport(QString(), QString(), temp_.path(), QStringLiteral("ConvertMVU")), 0);
  EXPECT_EQ(ConvertYearDataFile(QStringLiteral("Users.dat"), QStringLiteral("Users.bak"), temp_.path(), 0), 0);
  EXPECT_EQ(ReadAll(users), old);
  // Users.dat must also remain the only file, so not even the named backup Users.bak may appear.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::Files), QStringList{QStringLiteral("Users.dat")});
}

// With variant 0 the file size decides: exactly 42801 bytes selects ConvertYearData3, while one
// byte less, one byte more or no file selects ConvertYearData. Variants 1 and 2 are fixed choices,
// shown by sizes that would otherwise point elsewhere. Variant 3 has no export, and its name is
// empty.
TEST_F(MakerLibrariesTest, YearDataExportDependsOnVariantAndSize) {
  struct Case {
    int size;  // -1: no file
    int variant;
    const char* exportName;
  } const cases[] = {
      {42801, 0, "ConvertYearData3"},
      {42800, 0, "ConvertYearData"},
      {42802, 0, "ConvertYearData"},
      {-1, 0, "ConvertYearData"},
      {42801, 1, "ConvertYearData2"},
      {100, 2, "ConvertYearData3"},
      {42801, 3, ""},
  };
  const QString folder = temp_.path();
  for (const Case& c : cases) {
    // A case without a file uses the name jahr0.dat, which is never written because no case has
    // size 0. Adding such a case would disturb the one with -1.
    const QString name = QStringLiteral("jahr%1.dat").arg(c.size < 0 ? 0 : c.size);
    if (c.size >= 0) {
      ASSERT_TRUE(WriteFile(folder + QLatin1Char('/') + name, QByteArray(c.size, 'x')));
    }
    EXPECT_EQ(YearDataExportName(name, folder, c.variant), QString::fromLatin1(c.exportName))
        << c.size << " " << c.variant;
  }
  // The folder may come without the trailing separator or with one.
  EXPECT_EQ(YearDataExportName(QStringLiteral("jahr42801.dat"), folder + QLatin1Char('/'), 0),
            QStringLiteral("ConvertYearData3"));
  // An empty export name ends in the same 32 as an export that cannot be found.
  EXPECT_EQ(ConvertYearDataFile(QStringLiteral("jahr42801.dat"), QStringLiteral("jahr.bak"), folder, 3), 32);
}

TEST_F(MakerLibrariesTest, ConvertYearDataFileCallsTheChosenExport) {
  SetMakerLibraryFolder(FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Velkor")));
  const QString folder = temp_.path() + QStringLiteral("/year");
  // The size is what matters, not the content: 42801 bytes with variant 0 must lead to
  // ConvertYearData3. The test does not create the "year" folder itself and relies on WriteFile
  // for it.
  ASSERT_TRUE(WriteFile(folder + QStringLiteral("/2008.dat"), QByteArray(42801, '\0')));
  EXPECT_EQ(ConvertYearDataFile(QStringLiteral("2008.dat"), QStringLiteral("2008.bak"), folder, 0), 0);
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/ConvertYearData3.called")),
            QByteArray("2008.dat\n2008.bak\n") + QFile::encodeName(folder) + "\n");
  // The neighbouring export must not have run as well, as it would have left its own marker file.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ConvertYearData.called")));
}

TEST_F(MakerLibrariesTest, CheckConversionLibraryShowsWhyItStops) {
  const QString prefix = QStringLiteral("Programm kann nicht ausgeführt werden!\r\r");
  const QString tooOld =
      prefix + QStringLiteral("VELKOR.DLL zu alt! - Bitte aktuelle VELKOR.DLL (Ver. 1.06) installieren.");
  const QString missing =
      prefix + QStringLiteral("VELKOR.DLL nicht vorhanden! - Bitte aktuelle VELKOR.DLL (Ver. 1.06) installieren.");
  struct Case {
    QString folder;
    bool passes;
    QString message;
  } const cases[] = {
      {kLibraryDir, true, QString()},
      {FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Velkor")), false, tooOld},
      {FolderWith(QStringLiteral("TestNoVersion"), QStringLiteral("Velkor")), false, missing},
      // Only a missing export counts as "nicht vorhanden"; every other value
      // below 105, -1 for a missing library included, is "zu alt".
      {EmptyFolder(), false, tooOld},
  };
  for (const Case& c : cases) {
    // A new fake for each case keeps the message count separate; a shared one would still hold the
    // previous case's message.
    FakeDialogService dialogs;
    SetMakerLibraryFolder(c.folder);
    EXPECT_EQ(CheckConversionLibrary(), c.passes) << qPrintable(c.folder);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(dialogs.messages.isEmpty());
    } else {
      // Fatal, because the next lines index the first message.
      ASSERT_EQ(dialogs.messages.size(), 1);
      EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
      EXPECT_EQ(dialogs.messages[0].text, c.message);
    }
  }
}

TEST_F(MakerLibrariesTest, BitmapsAreThereUnderTheirNames) {
  const char* const names[] = {"PREW",   "STAR",   "REPLOGO", "SPL",     "LAYER",   "LAYER2",
                               "LAYER3", "LAYER4", "LAYER5",  "GREEN16", "RED16",   "GREEN255",
                               "RED255", "UHR",    "CAMERA",  "SMILI",   "UNSMILI", "SHB"};
  for (const char* name : names) EXPECT_FALSE(LoadResourceBitmap(QString::fromLatin1(name)).isNull()) << name;

  // Star and lamps are drawn by their callers with silver as the transparent colour.
  const QImage star = LoadResourceBitmap(QStringLiteral("star"));
  // The picture was asked for in lower case, so this also shows that names match in any case. The
  // size is checked first because the pixels read below must lie inside the image.
  ASSERT_EQ(star.size(), QSize(12, 12));
  EXPECT_EQ(star.pixelColor(0, 0), QColor(192, 192, 192));
  EXPECT_NE(star.pixelColor(6, 6), QColor(192, 192, 192));
  for (const char* lamp : {"GREEN16", "RED16", "GREEN255", "RED255"}) {
    const QImage image = LoadResourceBitmap(QString::fromLatin1(lamp));
    EXPECT_EQ(image.size(), QSize(13, 13)) << lamp;
    // The lower left corner: the image is 13 pixels high, so 12 is its last row.
    EXPECT_EQ(image.pixelColor(0, 12), QColor(192, 192, 192)) << lamp;
  }
  EXPECT_TRUE(LoadResourceBitmap(QStringLiteral("NOPE")).isNull());
  EXPECT_TRUE(LoadResourceBitmap(QString()).isNull());
  EXPECT_TRUE(LoadResourceBitmap(QStringLiteral("BANNER")).isNull());  // raw data, no bitmap
  // Loading pictures must not leave the resource library open in the global.
  EXPECT_EQ(ResourceLibrary, nullptr);
}

TEST_F(MakerLibrariesTest, JpegDataIsHandedOutAsItIs) {
  for (const char* name : {"BANNER", "FLOGO"}) {
    const QByteArray data = LoadResourceJpeg(QString::fromLatin1(name));
    // More than four bytes, so that the two-byte markers checked at either end cannot overlap.
    ASSERT_GT(data.size(), 4) << name;
    // A JPEG stream starts with FF D8 and ends with FF D9; finding both shows that the data was
    // neither cut off nor padded.
    EXPECT_TRUE(data.startsWith("\xFF\xD8")) << name;
    EXPECT_TRUE(data.endsWith("\xFF\xD9")) << name;
    EXPECT_FALSE(QImage::fromData(data, "JPEG").isNull()) << name;
  }
  // The two loaders keep their kinds apart: a bitmap's name gives no JPEG data, just as "BANNER"
  // gives no bitmap.
  EXPECT_TRUE(LoadResourceJpeg(QStringLiteral("STAR")).isEmpty());
  EXPECT_TRUE(LoadResourceJpeg(QStringLiteral("NOPE")).isEmpty());
}

TEST_F(MakerLibrariesTest, PicturesNeedTheResourceLibrary) {
  SetMakerLibraryFolder(EmptyFolder());
  EXPECT_TRUE(LoadResourceBitmap(QStringLiteral("STAR")).isNull());
  EXPECT_TRUE(LoadResourceJpeg(QStringLiteral("BANNER")).isEmpty());
  // A resource library without the picture export gives no pictures either.
  SetMakerLibraryFolder(FolderWith(QStringLiteral("TestOldVersion"), QStringLiteral("Pelno")));
  EXPECT_TRUE(LoadResourceBitmap(QStringLiteral("STAR")).isNull());
}

}  // namespace
