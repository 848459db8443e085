#pragma once
// "Polar HRM Rohdaten" (TFormPolarRo): the tours of a Polar raw file
// (".hrz", a zip archive of HRM files) as the maker's library "Ostrel.dll"
// lists them. A tour is read straight from its archive member by the HRM
// reader; it can be loaded or appended to the loaded recording.

#include "mainwindow/rawdata/library_tour_window.h"

#include <QByteArray>

class TFormPolarRo final : public TLibraryTourWindow {
 public:
  explicit TFormPolarRo(QWidget* parent = nullptr);
  ~TFormPolarRo() override;

  // ExtractPolarTour: the selected member, after the zip layer's name check,
  // read into memory and handed to the HRM reader.
  bool ExtractTour() override;

 protected:
  RawTourRow RowOfLine(int index, int count, const QStringList& fields) const override;
  void Forget() override;
};

// The bytes of an HRM member of the archive; false, with nothing read, when
// the name is one the zip layer refuses or the member cannot be read.
bool ReadHrmMember(const QString& archive, const QString& member, QByteArray& data);

// The window while it exists (FormPolarRo); null otherwise.
TFormPolarRo* FormPolarRo();
