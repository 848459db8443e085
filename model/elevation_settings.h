#pragma once
// The web elevation services of the point editor's altitude correction, as
// the "Internet" page of the settings keeps them: the base address of the
// XML service (none built in), of the SRTM3 service, and the user name the
// SRTM3 service asks for. Settings of our own, beside the settings record.

#include <QString>

// The SRTM3 service's address until the user gives another.
inline constexpr const char* DefaultElevationSrtmUrl = "http://api.geonames.org";

struct TElevationSettings {
  QString XmlUrl;
  QString SrtmUrl = QString::fromLatin1(DefaultElevationSrtmUrl);
  QString UserName;
};

extern TElevationSettings ElevationSettings;
