#pragma once
// The GPSBabel parameter generator of the GPS page: from a device, the data
// wanted and the port, the parameters that the GPS transfer runs GPSBabel
// with (the transfer itself puts "-p" "" in front and the target file after).

#include <QString>
#include <QStringList>

// The devices of the generator's box, in its order.
QStringList GpsBabelDeviceNames();
// GPSBabel's format name of a device (" garmin" ...); empty for no device.
QString GpsBabelFormatName(int device);
// Whether the device may erase its memory after the download.
bool GpsBabelEraseAllowed(int device);

struct GpsBabelChoice {
  bool Waypoints = true;
  bool Tracks = true;
  int Device = 0;
  bool Erase = false;  // ticked and allowed for the device
  bool Usb = true;
  QString Port;  // "COM3" (a setting from Windows) or a device path
};

// " -w -t -i m241,erase=1 -f com3: -o gpx" and the like, with a leading blank.
// A "COMn" port goes out as "comn:", a serial device of this system as its
// path, which is what GPSBabel takes here.
QString GpsBabelParameters(const GpsBabelChoice& choice);
