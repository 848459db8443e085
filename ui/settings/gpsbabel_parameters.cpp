/*
 * Turns a device, the wanted data and a port into GPSBabel arguments. The device number is an
 * index into one table that supplies the names for the list, the format names and the erase
 * permission, so reordering the table changes all three together. Numbers outside the table give
 * an empty format name and no permission to erase.
 */
#include "ui/settings/gpsbabel_parameters.h"

#include <array>

namespace {

struct Device {
  const char* Name;
  const char* Format;
  bool EraseAllowed;
};

constexpr std::array<Device, 7> kDevices = {{
    {"Garmin serial/USB protocol", " garmin", false},
    {"Magellan serial protocol", " magellan", false},
    {"GlobalSat DG-100/BT-335", " dg-100", true},
    {"Holux M-241 (MTK based)", " m241", true},
    {"MTK Logger (iBlue 747,...)", " mtk", true},
    {"NaviGPS GT-11/BGT-11", " navilink", false},
    {"Wintec WBT-100/200 GPS", " wbt", true},
}};

bool IsDevice(int device) { return device >= 0 && device < int(kDevices.size()); }

}  // namespace

QStringList GpsBabelDeviceNames() {
  QStringList names;
  for (const Device& device : kDevices) names << QString::fromLatin1(device.Name);
  return names;
}

QString GpsBabelFormatName(int device) {
  return IsDevice(device) ? QString::fromLatin1(kDevices[device].Format) : QString();
}

bool GpsBabelEraseAllowed(int device) { return IsDevice(device) && kDevices[device].EraseAllowed; }

QString GpsBabelParameters(const GpsBabelChoice& choice) {
  QString text;
  if (choice.Waypoints) text += QStringLiteral(" -w");
  if (choice.Tracks) text += QStringLiteral(" -t");
  text += QStringLiteral(" -i") + GpsBabelFormatName(choice.Device);
  // The option belongs to the input format, so it must follow the name without a blank. Device 2
  // with tracks only, erasing and port "COM3" gives " -t -i dg-100,erase=1 -f com3: -o gpx".
  if (choice.Erase) text += QStringLiteral(",erase=1");
  if (choice.Usb) {
    text += QStringLiteral(" -f usb:");
  } else if (choice.Port.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
    text += QStringLiteral(" -f com") + choice.Port.mid(3) + QLatin1Char(':');
  } else {
    text += QStringLiteral(" -f ") + choice.Port;
  }
  text += QStringLiteral(" -o gpx");
  return text;
}
