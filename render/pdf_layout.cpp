/*
 * Prints a layout onto a fresh PdfPage through the virtual PrintPage, then finishes the document,
 * which is where a drawing failure is reported.
 */
#include "render/pdf_layout.h"

#include "render/pdf_page.h"

#include <QColor>

bool TPdfPageForm::WriteDocument(QByteArray& bytes, QString* error) const {
  PdfPage page(MarginLeft(), MarginTop());
  PrintPage(page);
  return page.Finish(bytes, error);
}

void TFPDF::PrintPage(PdfPage& page) const {
  page.Picture(36, 36, 463, 289, Profile);
  page.Label(6, 342, TourName, 14, true);
  // Governs the heading and its rule only; the text box below is written either way.
  if (RemarksPrinted) {
    page.Label(6, 368, RemarksHeading, 9);
    page.FillRect(6, 383, 523, 1, QColor(192, 192, 192));
  }
  page.TextBox(6, 389, 523, 367, RemarksText, 9, 14);
}
