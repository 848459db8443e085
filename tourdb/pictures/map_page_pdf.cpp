/*
 * Lays out the tour's map and height profile on a PDF page and delivers the result.
 * CreateMapPagePdf gets a file name, creates its folder and calls WriteMapPagePdf, which shrinks
 * the map through MapPdfPicture before placing it. Only a successful write goes on to mailing or
 * opening. The hooks object is the one state kept between calls, and SendFile has to be set in it
 * before mode 1 can mail.
 */
#include "tourdb/pictures/map_page_pdf.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "render/pdf_page.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/report_preview.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include <stdexcept>

QSize MapPdfPictureSize(const QSize& map) {
  if (map.width() <= 1200 && map.height() <= 1200) return map;
  // One divisor serves both sides, so the proportions hold apart from rounding down: 2400 x 1000
  // is divided by 3 and gives 800 x 333. The result is not capped at 1200, as a width of 5000
  // still gives 1666.
  const int f = map.width() <= 2000 && map.height() <= 2000 ? 2 : 3;
  return QSize(map.width() / f, map.height() / f);
}

QImage MapPdfPicture(const QImage& map) {
  if (map.isNull()) return {};
  const QSize size = MapPdfPictureSize(map.size());
  if (size == map.size()) return map.convertToFormat(QImage::Format_RGB888);
  QImage scaled(size, QImage::Format_RGB32);
  scaled.fill(Qt::white);
  // A false return and a runtime_error both fall through to Qt's own smooth scaling, so a failed
  // resampling still yields a picture of the same size.
  try {
    if (ResampleBitmap(map, scaled, ResampleFilter::Lanczos, 3.0f)) return scaled;
  } catch (const std::runtime_error&) {
  }
  return map.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString MapPdfSignLine() {
  return QStringLiteral("ZuvEvev ") + QStringLiteral("Trailvex - Tourenkarte vom ") +
         QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

bool WriteMapPagePdf(const QString& file, const QString& title, const QImage& map, const QImage& profile,
                     QString* error) {
  PdfPage page(32, 32);
  page.Label(12, 12, title, 16, true);
  page.Label(12, 42, QStringLiteral("Karte"), 12);
  page.Picture(12, 66, 511, 319, MapPdfPicture(map));
  page.Label(12, 402, QStringLiteral("Höhenprofil"), 12);
  page.Picture(36, 426, 463, 289, profile);
  page.FillRect(12, 744, 508, 1, QColor(128, 128, 128));
  page.Label(12, 750, MapPdfSignLine(), 10);
  return page.WriteFile(file, error);
}

MapPdfHooks& MapPagePdfHooks() {
  static MapPdfHooks hooks;
  return hooks;
}

QString CreateMapPagePdf(int mode, const QImage& map, const QImage& profile, const QString& title) {
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::Hourglass);
  // Stays empty until the write succeeds, so callers get the same empty result for a missing file
  // name and a failed write.
  QString written;
  const QString file = ReportPdfFileName(1, Options.ProfileFileName);
  if (!file.isEmpty()) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString error;
    if (WriteMapPagePdf(file, title, map, profile, &error)) {
      written = file;
      window.ProcessEvents();
      if (mode == 1) {
        if (MapPagePdfHooks().SendFile) MapPagePdfHooks().SendFile(file);
      } else if (Options.HtmlStartBrowser) {
        OpenWrittenFile(file);
      }
    } else {
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Die PDF-Datei konnte nicht geschrieben werden.\r") + error);
    }
  }
  // Reached after success and failure alike; the database window may not exist, hence the null
  // check before its progress bar is reset.
  window.IniGraph();
  if (TFormTourenDaten* database = TFormTourenDaten::Current()) database->ProgressBar1->setValue(0);
  window.SetCursor(CursorShape::Default);
  return written;
}
