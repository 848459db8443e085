/*
 * Builds a PDF document in memory through libharu and hands it out as bytes or as a file. The
 * constructor creates the document, its two fonts and the first page; drawing calls then go to the
 * current page, which NewPage replaces. Errors arrive through OnHaruError in State::status, and
 * from the first one on the drawing methods do nothing, so callers need to check only the result
 * of Finish or WriteFile. Each position is shifted by the margins and flipped against the height
 * of the current page.
 */
#include "render/pdf_page.h"

#include "platform/atomic_file.h"
#include "platform/cp1252.h"

#include <QDateTime>

#include <hpdf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// libharu reports its failures here; the first one is kept. A text cut off
// at the bottom of its box is what the layouts ask for, not a failure.
void OnHaruError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
  if (errorNo == HPDF_PAGE_INSUFFICIENT_SPACE) return;
  auto* status = static_cast<HPDF_STATUS*>(userData);
  if (*status == HPDF_OK) *status = errorNo != HPDF_OK ? errorNo : detailNo;
}

// Windows-1252 bytes for libharu's C strings: a NUL would end the text early.
QByteArray WinAnsi(const QString& text) {
  QByteArray bytes = UnicodeToCp1252(text);
  bytes.replace('\0', ' ');
  return bytes;
}

// libharu wraps only at blanks and stops at a word wider than the box; such
// a word is split where it reaches the box's width.
QByteArray BreakLongWords(HPDF_Page page, const QByteArray& text, double width) {
  // Widths are measured in the font currently set on the page, so the caller has to set font and
  // size first.
  QByteArray result;
  result.reserve(text.size() + 16);
  QByteArray word;
  auto flush = [&]() {
    while (!word.isEmpty() && HPDF_Page_TextWidth(page, word.constData()) > width) {
      // At least one character is taken per piece, so the loop ends even when a single character
      // is wider than the box. With room for 4 equally wide characters, a word of 10 becomes
      // pieces of 4, 4 and 2 with blanks between them.
      qsizetype cut = 1;
      while (cut < word.size() && HPDF_Page_TextWidth(page, word.left(cut + 1).constData()) <= width) ++cut;
      result += word.left(cut);
      result += ' ';
      word.remove(0, cut);
    }
    result += word;
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ') {
      // With no word pending this adds nothing, so runs of blanks keep their length.
      flush();
      result += c;
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to trigger the flush.
  flush();
  return result;
}

}  // namespace

// The libharu side of a PdfPage. The address of status is given to libharu as the error handler's
// user data, so a State must not move while doc exists; it stays on the heap behind state_.
struct PdfPage::State {
  HPDF_STATUS status = HPDF_OK;
  HPDF_Doc doc = nullptr;
  HPDF_Page page = nullptr;
  HPDF_Font regular = nullptr;
  HPDF_Font bold = nullptr;
  double width = kPdfPageWidth;
  double height = kPdfPageHeight;
  int pageCount = 0;
  std::vector<HPDF_Outline> outlines;  // by id - 1

  // False from the first recorded error on, and while there is no page to draw on.
  bool ok() const { return doc && page && status == HPDF_OK; }
  HPDF_Font font(bool isBold) const { return isBold ? bold : regular; }
  void setFill(const QColor& color) {
    HPDF_Page_SetRGBFill(page, HPDF_REAL(color.redF()), HPDF_REAL(color.greenF()), HPDF_REAL(color.blueF()));
  }
  void setStroke(const QColor& color) {
    HPDF_Page_SetRGBStroke(page, HPDF_REAL(color.redF()), HPDF_REAL(color.greenF()), HPDF_REAL(color.blueF()));
  }
};

PdfPage::PdfPage(double marginLeft, double marginTop) : PdfPage(marginLeft, marginTop, kPdfPageWidth, kPdfPageHeight) {}

PdfPage::PdfPage(double marginLeft, double marginTop, double pageWidth, double pageHeight)
    : state_(std::make_unique<State>()), marginLeft_(marginLeft), marginTop_(marginTop) {
  State& s = *state_;
  s.doc = HPDF_New(OnHaruError, &s.status);
  if (!s.doc) {
    // There is no document to go on with; the code is set by hand so that Finish has something to
    // report.
    s.status = HPDF_FAILD_TO_ALLOC_MEM;
    return;
  }
  HPDF_SetCompressionMode(s.doc, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(s.doc, HPDF_INFO_CREATOR, "Trailvex");
  const QDateTime now = QDateTime::currentDateTime();
  const int offset = now.offsetFromUtc();
  HPDF_Date date{};
  date.year = now.date().year();
  date.month = now.date().month();
  date.day = now.date().day();
  date.hour = now.time().hour();
  date.minutes = now.time().minute();
  date.seconds = now.time().second();
  // The sign goes into ind, so the hours and minutes are taken from the absolute offset: -12600
  // seconds give '-', 3 and 30.
  date.ind = offset > 0 ? '+' : offset < 0 ? '-' : 'Z';
  date.off_hour = std::abs(offset) / 3600;
  date.off_minutes = (std::abs(offset) % 3600) / 60;
  HPDF_SetInfoDateAttr(s.doc, HPDF_INFO_CREATION_DATE, date);

  // Fonts belong to the document and serve all its pages; HPDF_Free releases them with it.
  s.regular = HPDF_GetFont(s.doc, "Helvetica", "WinAnsiEncoding");
  s.bold = HPDF_GetFont(s.doc, "Helvetica-Bold", "WinAnsiEncoding");
  // Adds no page if an error was recorded above; the opening view is then skipped as well.
  NewPage(pageWidth, pageHeight);
  // The viewer opens the page at its top-left corner at 100 %.
  if (s.page) SetOpenActionXYZ(-marginLeft_, -marginTop_, 1);
}

void PdfPage::NewPage(double pageWidth, double pageHeight) {
  State& s = *state_;
  // Cannot use ok() here: the constructor's call comes before there is a page.
  if (!s.doc || s.status != HPDF_OK) return;
  HPDF_Page page = HPDF_AddPage(s.doc);
  if (!page) return;
  // Page and size change together, and only once libharu has delivered the page, because the
  // drawing methods compute y from s.height. The margins stay the same for all pages.
  s.page = page;
  s.width = pageWidth;
  s.height = pageHeight;
  ++s.pageCount;
  HPDF_Page_SetWidth(s.page, HPDF_REAL(pageWidth));
  HPDF_Page_SetHeight(s.page, HPDF_REAL(pageHeight));
}

int PdfPage::PageCount() const { return state_->pageCount; }
double PdfPage::PageWidth() const { return state_->width; }
double PdfPage::PageHeight() const { return state_->height; }

void PdfPage::SetOpenActionXYZ(double left, double top, double zoom) {
  State& s = *state_;
  if (!s.ok()) return;
  if (HPDF_Destination destination = HPDF_Page_CreateDestination(s.page)) {
    // Positions left of or above the page are clamped to its edge. With a top margin of 32 on a
    // page 842 high, top = 100 gives y = 842 - 132 = 710; the constructor passes the negated
    // margins and so gets the corner (0, 842).
    HPDF_Destination_SetXYZ(destination, HPDF_REAL(std::max(0.0, marginLeft_ + left)),
                            HPDF_REAL(s.height - std::max(0.0, marginTop_ + top)), HPDF_REAL(zoom));
    HPDF_SetOpenAction(s.doc, destination);
  }
}

int PdfPage::AddOutline(int parent, const QString& title, bool opened) {
  State& s = *state_;
  if (!s.doc || s.status != HPDF_OK) return -1;
  HPDF_Outline parentOutline = nullptr;
  // Ids start at 1. kOutlineRoot and ids that were never given out leave the parent null, which
  // puts the outline at the top level.
  if (parent > 0 && size_t(parent) <= s.outlines.size()) parentOutline = s.outlines[size_t(parent) - 1];
  const QByteArray bytes = WinAnsi(title);
  // The encoder has to match the Windows-1252 bytes that WinAnsi produces.
  HPDF_Encoder encoder = HPDF_GetEncoder(s.doc, "WinAnsiEncoding");
  HPDF_Outline outline = HPDF_CreateOutline(s.doc, parentOutline, bytes.constData(), encoder);
  if (!outline) return -1;
  HPDF_Outline_SetOpened(outline, opened ? HPDF_TRUE : HPDF_FALSE);
  s.outlines.push_back(outline);
  // The size after the push is the new id, so 0 stays free for kOutlineRoot.
  return int(s.outlines.size());
}

void PdfPage::SetOutlineXYZ(int outline, double left, double top, double zoom) {
  State& s = *state_;
  // The -1 of a failed AddOutline is ignored here, so its result can be passed on unchecked.
  if (!s.ok() || outline < 1 || size_t(outline) > s.outlines.size()) return;
  // The destination is bound to the current page: call this after NewPage for the target page and
  // before the next one.
  if (HPDF_Destination destination = HPDF_Page_CreateDestination(s.page)) {
    HPDF_Destination_SetXYZ(destination, HPDF_REAL(std::max(0.0, marginLeft_ + left)),
                            HPDF_REAL(s.height - std::max(0.0, marginTop_ + top)), HPDF_REAL(zoom));
    HPDF_Outline_SetDestination(s.outlines[size_t(outline) - 1], destination);
  }
}

void PdfPage::SetOutlineFitR(int outline, double x, double y, double width, double height) {
  State& s = *state_;
  if (!s.ok() || outline < 1 || size_t(outline) > s.outlines.size()) return;
  if (HPDF_Destination destination = HPDF_Page_CreateDestination(s.page)) {
    const double left = marginLeft_ + x;
    // The rectangle's lower edge, counted from the page's bottom: height 842, margin 32, y = 102
    // and a box 289 high give 419, and an upper edge of 708.
    const double bottom = s.height - marginTop_ - y - height;
    HPDF_Destination_SetFitR(destination, HPDF_REAL(left), HPDF_REAL(bottom), HPDF_REAL(left + width),
                             HPDF_REAL(bottom + height));
    HPDF_Outline_SetDestination(s.outlines[size_t(outline) - 1], destination);
  }
}

void PdfPage::SetPageMode(PageMode mode) {
  State& s = *state_;
  if (!s.doc) return;
  switch (mode) {
    case PageMode::None:
      HPDF_SetPageMode(s.doc, HPDF_PAGE_MODE_USE_NONE);
      break;
    case PageMode::Outlines:
      HPDF_SetPageMode(s.doc, HPDF_PAGE_MODE_USE_OUTLINE);
      break;
    case PageMode::Thumbs:
      HPDF_SetPageMode(s.doc, HPDF_PAGE_MODE_USE_THUMBS);
      break;
    case PageMode::FullScreen:
      HPDF_SetPageMode(s.doc, HPDF_PAGE_MODE_FULL_SCREEN);
      break;
  }
}

void PdfPage::SetPageLayout(PageLayout layout) {
  State& s = *state_;
  if (!s.doc) return;
  switch (layout) {
    case PageLayout::Single:
      HPDF_SetPageLayout(s.doc, HPDF_PAGE_LAYOUT_SINGLE);
      break;
    case PageLayout::OneColumn:
      HPDF_SetPageLayout(s.doc, HPDF_PAGE_LAYOUT_ONE_COLUMN);
      break;
    case PageLayout::TwoColumnLeft:
      HPDF_SetPageLayout(s.doc, HPDF_PAGE_LAYOUT_TWO_COLUMN_LEFT);
      break;
    case PageLayout::TwoColumnRight:
      HPDF_SetPageLayout(s.doc, HPDF_PAGE_LAYOUT_TWO_COLUMN_RIGHT);
      break;
  }
}

bool PdfPage::WriteFile(const QString& path, QString* error) {
  QByteArray bytes;
  // The document is completed in memory first, so a failure in it leaves the file at path
  // untouched.
  if (!Finish(bytes, error)) return false;
  return WriteFileAtomically(path, bytes, error);
}

PdfPage::~PdfPage() {
  // Runs before state_ is destroyed, so the status that libharu points to still exists during the
  // release.
  if (state_->doc) HPDF_Free(state_->doc);
}

void PdfPage::Label(double x, double y, const QString& text, double size, bool bold, const QColor& color) {
  State& s = *state_;
  if (!s.ok() || text.isEmpty()) return;
  HPDF_Font font = s.font(bold);
  // TextOut places the baseline, while y names the top of the text, so the baseline is lowered by
  // the ascent, given in thousandths of the font size: 700 at size 10 makes 7 points.
  const double ascent = HPDF_Font_GetAscent(font) * size / 1000.0;
  const QByteArray bytes = WinAnsi(text);
  HPDF_Page_BeginText(s.page);
  HPDF_Page_SetFontAndSize(s.page, font, HPDF_REAL(size));
  // Text is painted in the fill colour, which FillRect changes too, so it is set for each label.
  s.setFill(color);
  HPDF_Page_TextOut(s.page, HPDF_REAL(marginLeft_ + x), HPDF_REAL(s.height - marginTop_ - y - ascent),
                    bytes.constData());
  HPDF_Page_EndText(s.page);
}

void PdfPage::LabelRight(double x, double y, double width, const QString& text, double size, bool bold,
                         const QColor& color) {
  if (!state_->ok() || text.isEmpty()) return;
  // A text wider than the field sticks out to the left: x = 82 and width = 63 put a text of 40
  // points at 105, one of 70 at 75.
  Label(x + width - TextWidth(text, size, bold), y, text, size, bold, color);
}

void PdfPage::TextBox(double x, double y, double width, double height, const QString& text, double size,
                      double leading) {
  State& s = *state_;
  if (!s.ok() || text.isEmpty()) return;
  // Needed before BreakLongWords, which measures with the page's current font.
  HPDF_Page_SetFontAndSize(s.page, s.regular, HPDF_REAL(size));
  const QByteArray bytes = BreakLongWords(s.page, WinAnsi(text), width);
  const double left = marginLeft_ + x;
  const double top = s.height - marginTop_ - y;
  HPDF_Page_BeginText(s.page);
  HPDF_Page_SetFontAndSize(s.page, s.regular, HPDF_REAL(size));
  HPDF_Page_SetTextLeading(s.page, HPDF_REAL(leading));
  s.setFill(Qt::black);
  // When the text does not fit, libharu reports HPDF_PAGE_INSUFFICIENT_SPACE, which OnHaruError
  // ignores, so the page stays usable.
  HPDF_Page_TextRect(s.page, HPDF_REAL(left), HPDF_REAL(top), HPDF_REAL(left + width), HPDF_REAL(top - height),
                     bytes.constData(), HPDF_TALIGN_LEFT, nullptr);
  HPDF_Page_EndText(s.page);
}

void PdfPage::FillRect(double x, double y, double width, double height, const QColor& color) {
  State& s = *state_;
  if (!s.ok()) return;
  s.setFill(color);
  // PDF rectangles start at their lower left corner, hence the subtracted height.
  HPDF_Page_Rectangle(s.page, HPDF_REAL(marginLeft_ + x), HPDF_REAL(s.height - marginTop_ - y - height),
                      HPDF_REAL(width), HPDF_REAL(height));
  HPDF_Page_Fill(s.page);
}

void PdfPage::FrameRect(double x, double y, double width, double height, const QColor& color) {
  State& s = *state_;
  if (!s.ok()) return;
  s.setStroke(color);
  HPDF_Page_SetLineWidth(s.page, 1);
  HPDF_Page_Rectangle(s.page, HPDF_REAL(marginLeft_ + x), HPDF_REAL(s.height - marginTop_ - y - height),
                      HPDF_REAL(width), HPDF_REAL(height));
  HPDF_Page_Stroke(s.page);
}

void PdfPage::Picture(double x, double y, double width, double height, const QImage& picture) {
  State& s = *state_;
  if (!s.ok() || picture.isNull()) return;
  // The picture's pixels as 24-bit RGB rows without padding.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  // QImage pads its rows to multiples of 4 bytes, so they are copied one by one: 187 pixels take
  // 561 bytes here but 564 in the QImage.
  const int rowBytes = rgb.width() * 3;
  std::vector<HPDF_BYTE> pixels(size_t(rowBytes) * size_t(rgb.height()));
  for (int row = 0; row < rgb.height(); ++row)
    std::memcpy(pixels.data() + size_t(row) * size_t(rowBytes), rgb.constScanLine(row), size_t(rowBytes));
  HPDF_Image image = HPDF_LoadRawImageFromMem(s.doc, pixels.data(), HPDF_UINT(rgb.width()), HPDF_UINT(rgb.height()),
                                              HPDF_CS_DEVICE_RGB, 8);
  if (!image) return;
  HPDF_Page_DrawImage(s.page, image, HPDF_REAL(marginLeft_ + x), HPDF_REAL(s.height - marginTop_ - y - height),
                      HPDF_REAL(width), HPDF_REAL(height));
}

double PdfPage::TextWidth(const QString& text, double size, bool bold) {
  State& s = *state_;
  if (!s.ok()) return 0;
  // Changes the page's current font; Label and TextBox set their own before writing.
  HPDF_Page_SetFontAndSize(s.page, s.font(bold), HPDF_REAL(size));
  return HPDF_Page_TextWidth(s.page, WinAnsi(text).constData());
}

bool PdfPage::Finish(QByteArray& bytes, QString* error) {
  bytes.clear();
  State& s = *state_;
  if (s.ok()) {
    // Saves into libharu's memory stream; the reset moves reading back to its start.
    HPDF_SaveToStream(s.doc);
    HPDF_ResetStream(s.doc);
    while (s.status == HPDF_OK) {
      HPDF_BYTE buffer[8192];
      // Capacity on the way in, number of bytes read on the way out.
      HPDF_UINT32 size = sizeof(buffer);
      HPDF_ReadFromStream(s.doc, buffer, &size);
      if (size == 0) break;
      // Appended before the loop tests the status again, because the read that meets the end can
      // still deliver data: 20000 bytes arrive as 8192, 8192 and 3616.
      bytes.append(reinterpret_cast<const char*>(buffer), qsizetype(size));
    }
    // Reading to the stream's end is reported as an error code, not a failure.
    if (s.status == HPDF_STREAM_EOF) s.status = HPDF_OK;
  }
  if (s.ok() && !bytes.isEmpty()) return true;
  bytes.clear();
  // Four hexadecimal digits, so status 4121 reads 0x1019. If nothing was recorded but there is no
  // output, HPDF_INVALID_DOCUMENT stands in.
  if (error)
    *error = QStringLiteral("PDF-Bibliothek meldet Fehler 0x%1")
                 .arg(uint(s.status != HPDF_OK ? s.status : HPDF_INVALID_DOCUMENT), 4, 16, QLatin1Char('0'));
  return false;
}
