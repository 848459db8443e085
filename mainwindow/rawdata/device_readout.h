#pragma once
// The device read-out ("Gerät Einlesen..."): the Ciclosport dialogs of
// "Fenwa.dll" (classic and HAC5), the Polar read-out of "Ostrel.dll" and the
// GPS transfer through the outside tool. A read memory image goes on to the
// raw-data import.

#include "mainwindow/rawdata/raw_data_host.h"

#include <QDate>
#include <QString>
#include <Qt>
#include <functional>

class RawDataImport;

// The message that stops a read-out for this "Fenwa.dll" version (-1 missing,
// -32 without "GetVers"); empty when the version will do.
QString FenwaVersionError(int version);

// The way a read-out takes for a usable "Fenwa.dll" version. From 110 on, Alt
// selects the HAC5 dialog, else the setting HMode decides (0 HAC5, 1 classic,
// 2 Polar, 3 GPS tool, 4 askTransferMode, other values classic); before 110
// always the classic dialog.
DeviceReadoutWay ChooseDeviceReadoutWay(int fenwaVersion, bool altHeld, int hMode,
                                        const std::function<DeviceReadoutWay()>& askTransferMode);

// The check value the Fenwa dialogs get: the date as the number yyyymmdd.
int DeviceCheckValue(const QDate& date);

class DeviceReadout {
 public:
  DeviceReadout(RawDataHost& host, RawDataImport& import, RawDataState& state);

  // Interfaceeinlesen1Click with the modifier keys held at the click.
  void Interfaceeinlesen1Click(Qt::KeyboardModifiers modifiers);

  // The classic ("ShowDialog") or HAC5 ("ShowDialogH5") dialog; a read device
  // goes to the Ciclo import. True when the device was read.
  bool RunFenwaDialog(bool hac5);
  // ReadPolarDevice: the raw file "Ostrel.dll" wrote; empty when nothing was
  // read or an error was shown.
  QString ReadPolarDevice();

 private:
  RawDataHost& host_;
  RawDataImport& import_;
  RawDataState& state_;
};
