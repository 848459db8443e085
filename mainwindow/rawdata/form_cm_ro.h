#pragma once
// "CM8.x Rohdaten" (TFormCMRo): the tours of a CM 8.x raw memory file
// (".daz") as the maker's library "Kvarn.dll" lists them. A tour is extracted
// by the library into a CM file, which the CM file reader loads; it can be
// loaded, appended to the loaded recording or merged into it.

#include "mainwindow/rawdata/library_tour_window.h"

class TFormCMRo final : public TLibraryTourWindow {
 public:
  explicit TFormCMRo(QWidget* parent = nullptr);
  ~TFormCMRo() override;

  // ExtractCMTour: the library writes the selected tour as a CM file, which
  // is read and then deleted (its folder too when nothing else is left in it).
  bool ExtractTour() override;

  QAction* selektierteTourzusammenfhren1 = nullptr;

 protected:
  RawTourRow RowOfLine(int index, int count, const QStringList& fields) const override;
  void Forget() override;
};

// The window while it exists (FormCMRo); null otherwise.
TFormCMRo* FormCMRo();
