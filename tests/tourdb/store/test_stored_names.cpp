/*
 * Checks that IsSafeStoredName accepts plain file names with blanks, umlauts or several dots and
 * refuses empty or dots-only names, path separators, drive prefixes and control characters.
 */
#include "tourdb/store/stored_names.h"

#include <gtest/gtest.h>

TEST(StoredNames, KeepsNamesWithBlanksAndUmlauts) {
  for (const char* name : {"Berge.dat", "Touren 2009.dat", "Über die Alpen.kvq", "I53Runde.kvq", "a.b.kvq"})
    EXPECT_TRUE(IsSafeStoredName(QString::fromUtf8(name))) << name;
}

TEST(StoredNames, RefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"", "..", ".", "...", "../x.dat", "..\\Trailvex.dat", "a/b.kvq", "a\\b.kvq", "C:x.kvq",
                           "/etc/passwd", "x\ny.dat", "tab\there.kvq"})
    EXPECT_FALSE(IsSafeStoredName(QString::fromUtf8(name))) << name;
}
