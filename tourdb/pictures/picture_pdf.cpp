/*
 * Lays out a list of picture files as a PDF index and writes it under a name that depends on the
 * mode. BuildPicturePdf walks the files and, for each cell, lets waiting events run, reports
 * progress, draws frames and text, adds an outline entry and embeds the picture, which
 * LoadPictureByContent reads and PicturePdfScaled shrinks. Local guard objects hold the wait
 * cursor, the disabled buttons and the watch for Escape until the function returns. Positions
 * count from the inner corner of the page margins.
 */
#include "tourdb/pictures/picture_pdf.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/pictures.h"
#include "platform/imaging.h"
#include "render/pdf_page.h"
#include "tourdb/reports/band_report.h"
#include "tourdb/reports/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace {

PicturePdfProgressMaker& ProgressMaker() {
  static PicturePdfProgressMaker maker;
  return maker;
}

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}

constexpr double kPanelWidth = kPicturePdfPageWidth - 2 * kPicturePdfMargin;    // 536
constexpr double kPanelHeight = kPicturePdfPageHeight - 2 * kPicturePdfMargin;  // 636
// The strip above the cells holds title, rule, subtitle and logo.
constexpr double kGridTop = 60;
constexpr double kPictureWidth = 240;
// Starting 4 points below the cell's top, the box ends at 153 of the cell's 192 points; the
// caption lines take the rest.
constexpr double kPictureHeight = 149;

const QString kCancelText = QStringLiteral("Abbruch -> Finalisiere PDF-Datei... -> Bitte Warten!");

// The label may be deleted while events run, which sets the QPointer to null. repaint draws at
// once, as the event loop gets no turn until the next picture.
void SetLabel(const QPointer<QLabel>& label, const QString& text) {
  if (!label) return;
  label->setText(text);
  label->repaint();
}

// Catches Escape while the document is built; the GUI thread lets events
// through once per picture, so the cancel is seen before the next cell.
class EscapeCatcher : public QObject {
 public:
  explicit EscapeCatcher(QPointer<QLabel> label) : label_(std::move(label)) {
    // Installed on the application, the filter sees the key whichever widget has the focus.
    if (qApp) qApp->installEventFilter(this);
  }
  ~EscapeCatcher() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  bool Cancelled() const { return cancelled_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // Later presses are swallowed as well, but the text is set just once.
      if (!cancelled_) {
        cancelled_ = true;
        SetLabel(label_, kCancelText);
      }
      return true;  // the overview must not close on this Escape
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QLabel> label_;
  bool cancelled_ = false;
};

// The buttons are disabled for the run and enabled again on every way out.
class ButtonsOff {
 public:
  explicit ButtonsOff(const QList<QPointer<QWidget>>& buttons) : buttons_(buttons) {
    for (const auto& b : buttons_)
      if (b) b->setEnabled(false);
  }
  ~ButtonsOff() {
    // Widgets may have gone during the run; their QPointers are null by now.
    for (const auto& b : buttons_)
      if (b) b->setEnabled(true);
  }

 private:
  QList<QPointer<QWidget>> buttons_;
};

}  // namespace

// There is a jump at the limit: 1200 × 800 stays as it is, while 1201 × 800 is divided by 3 and
// becomes 400 × 266 in whole pixels.
int PicturePdfDivisor(int width, int height) {
  if (width <= 1200 && height <= 1200) return 1;
  const int larger = qMax(width, height);
  if (larger <= 1500) return 3;
  if (larger <= 2000) return 4;
  if (larger <= 3000) return 5;
  if (larger <= 4000) return 6;
  return 7;
}

QImage PicturePdfScaled(const QImage& picture) {
  if (picture.isNull()) return picture;
  const int divisor = PicturePdfDivisor(picture.width(), picture.height());
  if (divisor == 1) return picture;
  // qMax saves very flat pictures: 7000 × 3 divided by 7 would otherwise get a height of 0.
  QImage target(qMax(1, picture.width() / divisor), qMax(1, picture.height() / divisor), QImage::Format_RGB32);
  target.fill(Qt::white);
  // When the resampler reports failure, Qt's smooth scaling makes a picture of the same size
  // instead.
  if (!ResampleBitmap(picture, target, QStringLiteral("Lanczos3"), 3.0f))
    return picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return target;
}

QImage LoadPictureByContent(const QString& file) {
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  // A rotation noted in the file's metadata is not applied; the picture appears as its pixels are
  // stored.
  reader.setAutoTransform(false);
  QImage image = reader.read();
  return image;
}

// A cell is 536 / 2 = 268 wide and (636 - 60) / 3 = 192 high. Index 3 is column 1, row 1, so it
// starts at X = 268, Y = 252.
PicturePdfCell PicturePdfCellRect(int index) {
  const double width = kPanelWidth / 2;
  const double height = (kPanelHeight - kGridTop) / 3;
  PicturePdfCell cell;
  cell.X = (index % 2) * width;
  cell.Y = kGridTop + (index / 2) * height;
  cell.Width = width;
  cell.Height = height;
  return cell;
}

PicturePdfCell PicturePdfPictureBox(int index) {
  const PicturePdfCell cell = PicturePdfCellRect(index);
  PicturePdfCell box;
  // Centred across the cell: (268 - 240) / 2 = 14 points stay free on both sides.
  box.X = cell.X + (cell.Width - kPictureWidth) / 2;
  box.Y = cell.Y + 4;
  box.Width = kPictureWidth;
  box.Height = kPictureHeight;
  return box;
}

void SetPicturePdfProgressMaker(PicturePdfProgressMaker maker) { ProgressMaker() = std::move(maker); }
void SetPicturePdfStepHook(std::function<void(int)> hook) { StepHook() = std::move(hook); }

PicturePdfResult BuildPicturePdf(const QStringList& files, const QStringList& descriptions, const QString& name,
                                 int mode, const PicturePdfControls& controls) {
  PicturePdfResult result;
  QString subtitle;
  QString file;
  switch (mode) {
    case 0:
      subtitle = QStringLiteral("(Profilpreviews)");
      file = ReportPdfFileName(4, QStringLiteral("PPreviews.pdf"));
      break;
    case 1:
      subtitle = QStringLiteral("(Kartenübersicht)");
      file = ReportPdfFileName(4, QStringLiteral("Maps.pdf"));
      break;
    case 4:
      subtitle = QStringLiteral("(Snapshots KVQ-Datei: ") + name + QLatin1Char(')');
      file = ReportPdfFileName(3, Options.ProfileFileName);
      break;
    default:
      subtitle = QStringLiteral("(Bilder: ") + name + QLatin1Char(')');
      file = ReportPdfFileName(4, QStringLiteral("Pictures.pdf"));
      break;
  }
  // Left before anything on screen changes. Target stays empty, which tells the caller that no
  // document was attempted.
  if (files.isEmpty() || file.isEmpty()) return result;
  result.Target = file;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each return below. Destruction runs in reverse order: the Escape filter
  // goes first, then the buttons come back, then the cursor.
  struct CursorBack {
    ~CursorBack() { QApplication::restoreOverrideCursor(); }
  } cursorBack;
  ButtonsOff buttonsOff(controls.Buttons);
  EscapeCatcher escape(controls.CountLabel);
  SetLabel(controls.CountLabel, QStringLiteral("Generiere PDF-Datei..."));

  std::unique_ptr<ScanProgressWindow> progress;
  const QImage logo = ReportLogo();
  const int n = int(files.size());

  PdfPage pdf(kPicturePdfMargin, kPicturePdfMargin, kPicturePdfPageWidth, kPicturePdfPageHeight);
  pdf.SetPageMode(PdfPage::PageMode::Outlines);
  pdf.SetPageLayout(PdfPage::PageLayout::OneColumn);

  int index = 0;
  int page = 0;
  while (index < n && !escape.Cancelled()) {
    ++page;
    // The first page comes with the PdfPage object, so a new one is begun from the second on.
    if (page > 1) pdf.NewPage(kPicturePdfPageWidth, kPicturePdfPageHeight);
    if (page == 1 && ProgressMaker()) {
      progress = ProgressMaker()(controls.Owner);
      if (progress) progress->Show();
    }
    // Header: title, rule, subtitle and the logo at the right.
    pdf.Label(0, 0, QStringLiteral("Bilderindex"), 24, true);
    pdf.FillRect(0, 32, kPanelWidth, 1, Qt::black);
    pdf.Label(0, 38, subtitle, 10);
    if (!logo.isNull()) {
      // The logo is scaled to 24 points of height: 200 × 100 pixels become 48 wide and start at
      // 536 - 48 = 488.
      const double logoHeight = 24;
      const double logoWidth = logoHeight * logo.width() / qMax(1, logo.height());
      pdf.Picture(kPanelWidth - logoWidth, 2, logoWidth, logoHeight, logo);
    }
    const int pageOutline = pdf.AddOutline(PdfPage::kOutlineRoot, QStringLiteral("Seite %1").arg(page), true);
    // Coordinates start inside the margins, so minus one margin each way reaches the corner of the
    // sheet.
    pdf.SetOutlineXYZ(pageOutline, -kPicturePdfMargin, -kPicturePdfMargin, 1);

    for (int cellIndex = 0; cellIndex < 6; ++cellIndex) {
      // cellIndex counts within the page, index through all files; index moves on only after a
      // cell was filled.
      if (escape.Cancelled() || index >= n) continue;  // the cell stays blank
      if (StepHook()) StepHook()(index);
      // This is where a waiting Escape reaches the catcher. The check right after it saves reading
      // one more picture.
      QCoreApplication::processEvents();
      if (escape.Cancelled()) continue;

      SetLabel(controls.CountLabel, QStringLiteral("PDF-Fortschritt: %1/%2").arg(index + 1).arg(n));
      // Runs from 0 to 100: with 5 files index 2 gives 50, with 9 files index 1 gives 12.5 and so
      // 12. A single file counts as 100, since n - 1 would divide by zero.
      if (progress) {
        // Rounded half to even, as every rounding of the program.
        const int position = n == 1 ? 100 : int(std::nearbyint(index * 100.0 / (n - 1)));
        progress->Step(position, QString::number(position) + QStringLiteral(" %"), QStringLiteral("PDF-Generierung..."),
                       QStringLiteral("%1/%2").arg(index + 1).arg(n));
      }

      const QString path = files.at(index);
      const QFileInfo info(path);
      const PicturePdfCell cell = PicturePdfCellRect(cellIndex);
      const PicturePdfCell box = PicturePdfPictureBox(cellIndex);
      QString caption = info.fileName();
      QString outlineTitle = info.fileName();
      double captionY = box.Y + box.Height + 4;
      double sizeY = captionY + 15;
      if (mode == 4) {
        // "12,5;14:03" becomes "S1 (12,5 km / 14:03 Uhr)" for the first file. Without a semicolon
        // the whole text is the distance, and value gives an empty text when the list is too
        // short.
        const QString description = descriptions.value(index);
        const qsizetype semicolon = description.indexOf(QLatin1Char(';'));
        const QString distance = semicolon < 0 ? description : description.left(semicolon);
        const QString time = semicolon < 0 ? QString() : description.mid(semicolon + 1);
        caption = QStringLiteral("S%1 (%2 km / %3 Uhr)").arg(index + 1).arg(distance, time);
        pdf.Label(cell.X + 10, captionY + 14, QStringLiteral("Datei: ") + info.fileName(), 12);
        // The extra line with the file name pushes the size line down.
        sizeY = captionY + 28;
      } else {
        captionY += 1;
      }
      pdf.FrameRect(cell.X + 2, cell.Y + 1, cell.Width - 4, cell.Height - 2, Qt::black);
      pdf.FrameRect(box.X - 1, box.Y - 1, box.Width + 2, box.Height + 2, Qt::gray);
      pdf.Label(cell.X + 10, captionY, caption, 12, true);
      // Whole kilobytes, cut off: a file of 1023 bytes shows 0.
      const qint64 kb = info.exists() ? info.size() / 1024 : 0;
      pdf.Label(cell.X + 10, sizeY, QStringLiteral("Dateigröße: %1 KB").arg(kb), 10);

      const int child = pdf.AddOutline(pageOutline, outlineTitle, false);
      pdf.SetOutlineFitR(child, cell.X, cell.Y, cell.Width, cell.Height);

      // A picture that cannot be read leaves its cell without a picture.
      const QImage picture = PicturePdfScaled(LoadPictureByContent(path));
      if (!picture.isNull()) {
        // Fits the picture into the box in proportion. The box has a ratio of about 1.61; 400 ×
        // 300 pixels have 1.33, so the height stays 149, the width becomes about 199 and the rest
        // is split left and right.
        double w = box.Width, h = box.Height;
        const double aspect = double(picture.width()) / picture.height();
        if (aspect > w / h)
          h = w / aspect;
        else
          w = h * aspect;
        pdf.Picture(box.X + (box.Width - w) / 2, box.Y + (box.Height - h) / 2, w, h, picture);
        ++result.Embedded;
      }
      // Counted for unreadable files too, so Placed can exceed Embedded.
      ++index;
      ++result.Placed;
    }
  }
  result.Cancelled = escape.Cancelled();
  result.Pages = pdf.PageCount();
  if (!result.Cancelled) SetLabel(controls.CountLabel, QStringLiteral("Finalisiere PDF-Datei... -> Bitte Warten!"));

  QString error;
  if (!pdf.WriteFile(file, &error)) {
    // File stays empty while Target is set; this pair tells the caller that writing failed.
    result.Error = error;
    return result;
  }
  result.File = file;
  // Removes the progress window before the document is opened, instead of at the return.
  progress.reset();
  if (Options.HtmlStartBrowser) OpenWrittenFile(file);
  return result;
}
