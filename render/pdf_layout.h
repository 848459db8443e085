#pragma once
// The PDF page layouts of the program: one A4 page that holds the profile
// picture, the tour name and a remarks block. TPdfPageForm is what every
// layout shares (the fields its caller fills, and the writing of the page as
// the only page of a document); TFPDF is the plain layout. The report layout
// is TFPDFRep (pdf_report_layout.h).
//
// A form lives for one document: its caller makes it, fills it, has it
// write the document and drops it.

#include <QByteArray>
#include <QImage>
#include <QString>

class PdfPage;

class TPdfPageForm {
 public:
  virtual ~TPdfPageForm() = default;

  // Filled by the caller before the document is written.
  QString TourName;             // PRLabel1
  QString RemarksHeading;       // PRLabel2
  bool RemarksPrinted = false;  // PRLabel2 and its rule line are printed
  QString RemarksText;          // PRText1
  QImage Profile;               // PRImage1: the profile picture

  // The page as the only page of a PDF document. False (with the reason in
  // error) when the document could not be made; bytes stays empty then.
  bool WriteDocument(QByteArray& bytes, QString* error = nullptr) const;

 protected:
  // Where the layout panel starts on the page.
  virtual double MarginLeft() const = 0;
  virtual double MarginTop() const = 0;
  virtual void PrintPage(PdfPage& page) const = 0;
};

// The plain layout: margins of 32 points at the top and the left.
class TFPDF : public TPdfPageForm {
 protected:
  double MarginLeft() const override { return 32; }
  double MarginTop() const override { return 32; }
  void PrintPage(PdfPage& page) const override;
};
