#pragma once
// The settings record: every setting of the program and a good part of its
// program-wide state. Fields keep the declaration order of the record.
// (Being completed: the fields below are the ones other units already use.)

#include "model/recording.h"

#include <QString>
#include <array>
#include <cstdint>

struct TOptions {
  QString IndexFileName;
  quint8 PowerOrigin = 0;
  qint8 UtcOffset = 0;
  bool InterpolateSpeed = true;
  double XScale = 10.0;
  double ViewEnd = 0;
  double ViewStart = 0;
  std::array<int32_t, 5> ZoneTime{};
  bool TimeAxis = false;
  QString ProfileFileName;
  QString BaseFolder;
  QString WorkFolder;
  QString ProfileFolder;
  QString PictureFolder;
  QString PreviewFolder;
  QString MapPictureFolder;
  QString KmzFolder;
  QString DefaultAuthor;
  bool RecordingLoaded = false;
  bool Modified = false;
  quint8 DataSourceType = 0;
};

extern TOptions Options;

// Assigns every default of the settings record.
void InitDefaults(TOptions& options);
