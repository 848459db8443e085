/*
 * Collects the port names that the settings pages offer. Serial ports come from Qt's enumeration
 * or from an installed replacement function, USB entries from the maker's library, whose exports
 * are looked up anew at each call. A missing export is no error: the result is then an empty list.
 */
#include "ui/settings/device_ports.h"

#include "model/maker_libraries.h"

#include <QSerialPortInfo>
#include <array>

namespace {

// A static inside the function is built on first use, so the setter works even during the start-up
// of other files.
std::function<QStringList()>& Lister() {
  static std::function<QStringList()> lister;
  return lister;
}

using GetNumberOfUsbDevicesProc = int (*)();
using GetDeviceDescriptionProc = int (*)(int index, char* buffer);

constexpr int kDescriptionLength = 256;

bool IsMakerSerialAdapter(const QString& description) {
  return description == QLatin1String("FT232R USB UART") || description == QLatin1String("USB <-> Serial") ||
         description == QLatin1String("CICLOSPORT");
}

}  // namespace

QStringList SystemSerialPorts() {
  if (Lister()) return Lister()();
  QStringList ports;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) ports << port.systemLocation();
  ports.sort();
  return ports;
}

void SetSerialPortLister(std::function<QStringList()> lister) { Lister() = std::move(lister); }

QStringList UsbPortEntries(int* deviceCount) {
  if (deviceCount) *deviceCount = 0;
  QStringList entries;
  MakerLibrary library(QStringLiteral("Fenwa.dll"));
  const auto count = library.ResolveAs<GetNumberOfUsbDevicesProc>("GetNumberOfUSBDevices");
  if (!count) return entries;
  const int n = count();
  if (n <= 0) return entries;
  if (deviceCount) *deviceCount = n;
  const auto describe = library.ResolveAs<GetDeviceDescriptionProc>("GetDeviceDescription");
  // From the last device to the first, each put on top: "USB1" ends first.
  for (int k = n; k >= 1; --k) {
    // One byte more than the library's 256, so the terminator set below fits behind a full-length
    // description.
    std::array<char, kDescriptionLength + 1> buffer{};
    // The library counts from 0, the entries from 1: index 0 becomes "USB1". Without this export
    // the buffer stays empty and no device matches.
    if (describe) describe(k - 1, buffer.data());
    buffer[kDescriptionLength] = '\0';
    if (IsMakerSerialAdapter(QString::fromLocal8Bit(buffer.data())))
      entries.prepend(QStringLiteral("USB") + QString::number(k));
  }
  return entries;
}

QString ManualPortName(const QString& entry) {
  if (entry.isEmpty()) return {};
  bool isNumber = false;
  const int number = entry.toInt(&isNumber);
  // Converting the number back to text normalises it: "07" becomes "COM7".
  QString port = QString::number(isNumber ? number : 1);
  if (!port.toUpper().contains(QLatin1String("COM"))) port.prepend(QStringLiteral("COM"));
  return port;
}
