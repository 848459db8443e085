#pragma once
// Names of record sets and profile files that come from stored data (the
// index file, tour records, an imported archive, another installation) are
// joined onto the data folders. Such a name may hold blanks and umlauts, but
// never anything that leads out of its folder.

#include <QString>

// False for an empty name, a name holding "/" or "\", a drive colon, a
// control character or "..", and a name made only of dots.
bool IsSafeStoredName(const QString& Name);
