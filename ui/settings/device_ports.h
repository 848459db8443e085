#pragma once
// The port lists of the device and GPS pages: the system's serial ports (as
// device paths, "/dev/ttyUSB0"), the USB devices that the maker's device
// library reports ("USB1"...), and the manual port entry.

#include <QString>
#include <QStringList>
#include <functional>

// The system's serial ports, sorted. Tests install their own list; an empty
// function restores the enumeration of the system.
QStringList SystemSerialPorts();
void SetSerialPortLister(std::function<QStringList()> lister);

// The USB entries of the device library ("Fenwa.dll"), top first: "USB" and
// the device number for each device whose description names a serial
// adapter of the maker. deviceCount tells how many devices the library
// reported (0 when it or its export is missing).
QStringList UsbPortEntries(int* deviceCount = nullptr);

// A manual port entry as the list takes it: the number typed with "COM" in
// front ("7" gives "COM7"); text that is no integer counts as 1. Empty for an
// empty entry.
QString ManualPortName(const QString& entry);
