#pragma once
// One A4 page (596 × 842 points) of a PDF document written with libharu, in
// the coordinates of a page layout: positions in points from the top-left
// corner of the layout panel, which sits at the page's margins. libharu
// counts y upwards from the bottom edge; this class turns the layout's
// top-down positions into its coordinates (y = 842 − top margin − y − height).
//
// Texts are written in the standard Helvetica (Arial's metrics) with the
// WinAnsiEncoding encoder, fed Windows-1252 bytes, so that umlauts, "ß" and
// "ø" come out right. The whole document is Flate-compressed; its creator is
// "Trailvex".
//
// A failure inside libharu is remembered; Finish() reports it and gives no
// bytes then.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

inline constexpr double kPdfPageWidth = 596;
inline constexpr double kPdfPageHeight = 842;

class PdfPage {
 public:
  // marginLeft, marginTop: where the layout panel starts on the page.
  PdfPage(double marginLeft, double marginTop);
  // The first page of the size pageWidth × pageHeight points.
  PdfPage(double marginLeft, double marginTop, double pageWidth, double pageHeight);
  ~PdfPage();
  PdfPage(const PdfPage&) = delete;
  PdfPage& operator=(const PdfPage&) = delete;

  // A text whose top-left corner is at (x, y), in Helvetica (bold) of size
  // points and colour.
  void Label(double x, double y, const QString& text, double size, bool bold = false, const QColor& color = Qt::black);
  // A text right-aligned in the field of width starting at x.
  void LabelRight(double x, double y, double width, const QString& text, double size, bool bold = false,
                  const QColor& color = Qt::black);
  // A text wrapped at word boundaries into the box; what does not fit is cut
  // off at the box's bottom. leading: the distance of the lines.
  void TextBox(double x, double y, double width, double height, const QString& text, double size, double leading);
  // A filled rectangle (the layouts' bars and rule lines).
  void FillRect(double x, double y, double width, double height, const QColor& color);
  // A rectangle's outline, one point wide.
  void FrameRect(double x, double y, double width, double height, const QColor& color);
  // picture stretched into the box; a null picture is left out.
  void Picture(double x, double y, double width, double height, const QImage& picture);

  // The page's width of text in points, as Label() would write it.
  double TextWidth(const QString& text, double size, bool bold = false);

  // Starts a further page of that size; all drawing goes onto it from now.
  void NewPage(double pageWidth, double pageHeight);
  int PageCount() const;
  // The size of the current page in points.
  double PageWidth() const;
  double PageHeight() const;

  // The viewer opens the document on the current page with (left, top) of
  // the layout at its top-left corner, at zoom (1 = 100 %).
  void SetOpenActionXYZ(double left, double top, double zoom);

  // Outlines (bookmarks). parent: an id returned before, or kOutlineRoot.
  // Answers the new outline's id, or -1 when libharu refused it.
  static constexpr int kOutlineRoot = 0;
  int AddOutline(int parent, const QString& title, bool opened);
  // The outline points at the current page: (left, top) of the layout at the
  // view's top-left corner at zoom, or the rectangle fitted into the view.
  void SetOutlineXYZ(int outline, double left, double top, double zoom);
  void SetOutlineFitR(int outline, double x, double y, double width, double height);

  // How the viewer shows the document when opening it.
  enum class PageMode { None, Outlines, Thumbs, FullScreen };
  enum class PageLayout { Single, OneColumn, TwoColumnLeft, TwoColumnRight };
  void SetPageMode(PageMode mode);
  void SetPageLayout(PageLayout layout);

  // Finish() written atomically into path (a half-written file never stays).
  bool WriteFile(const QString& path, QString* error);

  // Saves the document. False (with libharu's error code in error) when
  // anything failed on the way; bytes stays empty then.
  bool Finish(QByteArray& bytes, QString* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
  double marginLeft_;
  double marginTop_;
};
