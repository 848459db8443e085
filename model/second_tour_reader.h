#pragma once
// Reads the second tour of a concatenation or merge from a profile file into
// CompareRecording: every sample channel, the time of day as elapsed seconds,
// the coordinates, and from the summary the moving time, the average moving
// speed and the duration. Reading never writes past CompareRecording.

#include <QString>

struct SecondTour {
  enum class Status {
    Ok,
    Missing,     // no such file (reported)
    WrongMagic,  // not a profile file (reported)
    Refused,     // versions 200..250 (reported)
    BadData,     // unreadable, a number that is no number (reported)
    TooLong,     // more sample lines than room (the caller reports)
  };
  Status status = Status::BadData;
  int rulesVersion = 0;
  int sampleCount = 0;          // also left in CompareLastSample
  bool hasCoordinates = false;  // the first sample carries a position
  int startClock = 0;           // time of day of the first sample, seconds
  bool hasMovingTime = false;   // versions 3 and up
  QString movingTime;
  double movingSpeed = 0;
  QString duration;
};

// Allocates CompareRecording afresh (zero-filled), sets CompareLastSample to
// the samples read. More than `room` sample lines end the read with TooLong.
SecondTour ReadSecondTour(const QString& FileName, int room);
