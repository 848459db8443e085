// The other accounts of the computer: which are people's accounts, where a
// folder of the current user lies in another home, the check against links
// out of that home, and handing files over to the account.

#include "platform/system_accounts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Replaces the whole content, since WriteOnly truncates, and counts a short write as a failure.
bool WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Uses lstat, so a link answers with its own owner and not its target's. A path that cannot be
// read gives uint(-1), which equals none of the ids compared here.
uint OwnerOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : uint(-1);
}

// Nearly every rejected line fails for a reason of its own: a shell of nologin, false or nothing,
// a user id that is no number, a comment. root has a login shell and is left out all the same, and
// so is nobody with its id 65534. bert stands last to show that the reading goes on after bad
// lines.
TEST(SystemAccounts, OnlyLocalPeopleWithALoginShellAreListed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString passwd = dir.filePath(QStringLiteral("passwd"));
  ASSERT_TRUE(WriteText(passwd,
                        "root:x:0:0:root:/root:/bin/bash\n"
                        "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                        "# a comment\n"
                        "anna:x:1000:1000:Anna,,,:/home/anna:/bin/bash\n"
                        "dienst:x:1001:1001::/var/lib/dienst:/usr/sbin/nologin\n"
                        "gesperrt:x:1002:1002::/home/gesperrt:/bin/false\n"
                        "kaputt:x:zwei:1003::/home/kaputt:/bin/sh\n"
                        "ohneshell:x:1004:1004::/home/ohneshell:\n"
                        "nobody:x:65534:65534:nobody:/nonexistent:/bin/sh\n"
                        "bert:x:1005:100:Bert:/home/bert:/usr/bin/zsh\n"));
  const QList<SystemAccount> people = ListSystemUserAccounts(passwd);
  // Asserted, since the elements are indexed right below.
  ASSERT_EQ(people.size(), 2);
  EXPECT_EQ(people[0].Name, QStringLiteral("anna"));
  EXPECT_EQ(people[0].Uid, 1000u);
  EXPECT_EQ(people[0].Home, QStringLiteral("/home/anna"));
  EXPECT_EQ(people[1].Name, QStringLiteral("bert"));
  EXPECT_EQ(people[1].Gid, 100u);
  EXPECT_TRUE(ListSystemUserAccounts(dir.filePath(QStringLiteral("fehlt"))).isEmpty());
}

// The program's name decides, whatever folder it lies in. An empty or blank field counts as no
// login shell.
TEST(SystemAccounts, LoginShells) {
  const struct {
    const char* Shell;
    bool Login;
  } cases[] = {{"/bin/bash", true},
               {"/usr/bin/fish", true},
               {"/usr/sbin/nologin", false},
               {"/sbin/nologin", false},
               {"/bin/false", false},
               {"", false},
               {"  ", false}};
  for (const auto& c : cases) EXPECT_EQ(IsLoginShell(QLatin1String(c.Shell)), c.Login) << c.Shell;
}

// A path below the current home keeps its relative part; any other path contributes only its last
// folder name, so /daten/share becomes /home/anna/share. The meier row needs the comparison to end
// at a folder boundary: swapping the bare prefix would give /home/annaier/Dokumente.
TEST(SystemAccounts, AFolderBelowTheCurrentHomeLiesAtTheSamePlaceInTheOtherHome) {
  const struct {
    const char* Path;
    const char* Expected;
  } cases[] = {{"/home/me/.local/share", "/home/anna/.local/share"},
               {"/home/me/Documents/", "/home/anna/Documents"},
               {"/home/me", "/home/anna"},
               {"/home/meier/Dokumente", "/home/anna/Dokumente"},  // not below /home/me
               {"/daten/share", "/home/anna/share"}};
  for (const auto& c : cases)
    EXPECT_EQ(AccountCounterpart(QLatin1String(c.Path), QStringLiteral("/home/me"), QStringLiteral("/home/anna")),
              QLatin1String(c.Expected))
        << c.Path;
}

// Only .local exists below the home, so the accepted path shows that parts still to be made do not
// count against it. The refused ones leave the home in three ways: through a link, by lying
// elsewhere, and through "..".
TEST(SystemAccounts, ALinkOutOfTheHomeIsNoSafeFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.filePath(QStringLiteral("anna"));
  const QString outside = dir.filePath(QStringLiteral("anderswo"));
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local")));
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(QFile::link(outside, home + QStringLiteral("/Documents")));
  // The folders made above belong to the effective user, so that is the owner the check has to be
  // asked about.
  const uint me = ::geteuid();
  EXPECT_TRUE(IsSafeAccountFolder(home + QStringLiteral("/.local/share/Orvexsoft/Trailvex/"), home, me));
  EXPECT_FALSE(IsSafeAccountFolder(home + QStringLiteral("/Documents/Trailvex/"), home, me));
  EXPECT_FALSE(IsSafeAccountFolder(outside + QStringLiteral("/Trailvex"), home, me));
  EXPECT_FALSE(IsSafeAccountFolder(home + QStringLiteral("/../anderswo/Trailvex"), home, me));
  // A part that belongs to a third account is no safe way either.
  if (me == 0) {
    // Giving a folder away takes the superuser. The home above still belongs to root, which does
    // not stop the answer for account 4711 from being yes.
    ASSERT_EQ(::lchown(QFile::encodeName(home + QStringLiteral("/.local")).constData(), 4711, 4711), 0);
    EXPECT_FALSE(IsSafeAccountFolder(home + QStringLiteral("/.local/share"), home, 4242));
    EXPECT_TRUE(IsSafeAccountFolder(home + QStringLiteral("/.local/share"), home, 4711));
  }
  // The search goes down from the home: .local is there, share is the first that is not.
  EXPECT_EQ(FirstMissingFolder(home + QStringLiteral("/.local/share/Orvexsoft"), home),
            home + QStringLiteral("/.local/share"));
  // With nothing missing the path itself comes back, so the result alone does not tell whether
  // that folder exists.
  EXPECT_EQ(FirstMissingFolder(home + QStringLiteral("/.local"), home), home + QStringLiteral("/.local"));
}

// The empty part in the list below stands for the root folder itself. The row for the link checks
// the link's own owner, and its target must still belong to user 0, who runs this test.
TEST(SystemAccounts, HandingOverChangesEveryEntryButNotALinksTarget) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs the superuser";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.filePath(QStringLiteral("Trailvex"));
  const QString outside = dir.filePath(QStringLiteral("fremd.txt"));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Datas/datapic")));
  ASSERT_TRUE(WriteText(root + QStringLiteral("/Trailvex.dat"), "u"));
  ASSERT_TRUE(WriteText(root + QStringLiteral("/Datas/datapic/a.jpg"), "j"));
  ASSERT_TRUE(WriteText(outside, "x"));
  ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/Datas/verweis")));
  ASSERT_TRUE(HandOverToAccount(root, 4242, 4343));
  for (const char* part : {"", "/Trailvex.dat", "/Datas", "/Datas/datapic", "/Datas/datapic/a.jpg", "/Datas/verweis"})
    EXPECT_EQ(OwnerOf(root + QLatin1String(part)), 4242u) << part;
  EXPECT_EQ(OwnerOf(outside), 0u);
  EXPECT_FALSE(HandOverToAccount(dir.filePath(QStringLiteral("fehlt")), 4242, 4343));
}

}  // namespace
