/*
 * Builds and feeds a narrow panel that shows a face, a heart-rate trace and a speed trace for one
 * rider, or for two in comparison mode. The constructor lays everything out at fixed positions and
 * decides once whether the second rider takes part. From then on ShowValues passes each sample to
 * the traces and texts, and redraws a face only when its number has changed. SetScopesActive
 * starts and stops the traces separately from the values. The face pictures come from one list
 * that is built on first use and shared afterwards.
 */
#include "ui/aniface/form_ani_face.h"

#include "model/options.h"
#include "platform/format_settings.h"
#include "render/artwork_catalog.h"
#include "render/svg_pictures.h"
#include "widgets/trace_control.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int PanelWidth = 140;
constexpr int PanelHeight = 430;
// The margins are even: 5 on the left plus 130 of trace leaves 5 on the right of the 140 wide
// panel.
constexpr int TraceLeft = 5;
constexpr int TraceWidth = 130;
constexpr int TraceHeight = 58;

// Each slot starts as the transparent picture, so a face without a usable catalogue entry draws as
// nothing and the list still has AniFaceCount elements. Keys that are not numbers or lie outside
// 0..6 are skipped; of two entries with the same key the later one wins.
QVector<QImage> BuildFaces() {
  QImage empty(AniFacePictureWidth, AniFacePictureHeight, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it must be cleared before it serves as the template.
  empty.fill(Qt::transparent);
  QVector<QImage> faces(AniFaceCount, empty);
  for (const ArtworkEntry& entry : ArtworkCatalog()) {
    if (entry.List != QLatin1String("AniFace")) continue;
    bool ok = false;
    const int index = entry.Key.toInt(&ok);
    if (!ok || index < 0 || index >= AniFaceCount) continue;
    const QImage icon = RenderListPicture(ArtworkSvg(entry.Source), entry.Color, AniFacePictureWidth);
    QImage face = empty;
    QPainter painter(&face);
    // Centred vertically: an icon 24 high starts at row (34 - 24) / 2 = 5.
    painter.drawImage(0, (AniFacePictureHeight - icon.height()) / 2, icon);
    faces[index] = face;
  }
  return faces;
}

TraceControl* MakeTrace(QWidget* parent, const char* name, int top, const QColor& color, int base) {
  auto* trace = new TraceControl(parent);
  trace->setObjectName(QString::fromLatin1(name));
  trace->setGeometry(TraceLeft, top, TraceWidth, TraceHeight);
  trace->SetColor(Qt::black);
  trace->SetGridColor(QColor(128, 128, 128));
  trace->SetGridSize(10);
  trace->SetBaseLineColor(QColor(192, 192, 192));
  trace->SetPenWidth(1);
  trace->SetInterval(10);
  trace->SetTraceColor(color);
  trace->SetBaseLine(base);
  // Traces are created stopped; the constructor starts those whose rider is shown.
  trace->SetActive(false);
  return trace;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(TraceLeft, top, TraceWidth, 16);
  return label;
}

// The label is 31 high but a picture is 34, so DrawFace cuts off the lowest three rows. An icon 24
// high, centred in rows 5 to 28, still fits completely.
QLabel* MakeFace(QWidget* parent, const char* name, int top) {
  auto* image = new QLabel(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->setGeometry((PanelWidth - AniFacePictureWidth) / 2, top, AniFacePictureWidth, 31);
  return image;
}

// The index is the number in the object name and counts from 1, while the Bevel array counts from
// 0: Bevel[0] is named "Bevel1".
QFrame* MakeBevel(QWidget* parent, int index, int top) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(QStringLiteral("Bevel%1").arg(index));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(2, top, PanelWidth - 4, 3);
  return bevel;
}

QString SpeedText(double speed) { return FormatFloat(QStringLiteral("0.00"), speed) + QStringLiteral(" km/h"); }

// The limit of one million either way keeps the rounded value inside the range of int; infinite
// speeds become 0 like those that are no number.
int RoundedSpeed(double speed) {
  // A speed that is no number would make the trace's position undefined.
  return std::isfinite(speed) ? static_cast<int>(std::lround(qBound(-1e6, speed, 1e6))) : 0;
}

}  // namespace

QVector<QImage> AniFacePictures() {
  static const QVector<QImage> faces = BuildFaces();
  return faces;
}

TFormAniFace::TFormAniFace(QWidget* parent, std::function<bool()> presentationActive)
    : QWidget(parent), presentationActive_(std::move(presentationActive)) {
  setObjectName(QStringLiteral("FormAniFace"));
  setAutoFillBackground(true);
  // The panel covers the values bar it sits in.
  if (parent)
    setGeometry(parent->rect());
  else
    resize(PanelWidth, PanelHeight);
  // Read once here: a later change of the option does not affect this panel, because which parts
  // are hidden is also settled in the constructor.
  compare_ = Options.CompareMode;

  // The second rider's traces and texts sit exactly 200 below the first rider's, for example
  // Scope1 at 57 and Scope2 at 257. Moving one half means moving the other.
  Label1 = MakeLabel(this, "Label1", QStringLiteral("Moodmeter"), 2);
  Label1->setAlignment(Qt::AlignHCenter);
  QPalette navy = Label1->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  Label1->setPalette(navy);
  Bevel[0] = MakeBevel(this, 1, 19);
  Image1 = MakeFace(this, "Image1", 24);
  Scope1 = MakeTrace(this, "Scope1", 57, QColor(255, 0, 0), 20);
  LPuls = MakeLabel(this, "LPuls", QStringLiteral("0 P/min"), 116);
  Scope3 = MakeTrace(this, "Scope3", 134, QColor(255, 255, 0), 50);
  LKMH = MakeLabel(this, "LKMH", QStringLiteral("0 km/h"), 193);
  Bevel[1] = MakeBevel(this, 2, 211);
  Bevel[2] = MakeBevel(this, 3, 214);
  Image2 = MakeFace(this, "Image2", 219);
  Bevel[3] = MakeBevel(this, 4, 252);
  Scope2 = MakeTrace(this, "Scope2", 257, QColor(255, 0, 0), 20);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("0 P/min"), 316);
  Scope4 = MakeTrace(this, "Scope4", 334, QColor(255, 255, 0), 50);
  Label3 = MakeLabel(this, "Label3", QStringLiteral("0 km/h"), 393);
  Bevel[4] = MakeBevel(this, 5, 411);
  Bevel[5] = MakeBevel(this, 6, 425);

  // Face 1 matches the initial LastFace and LastCompareFace. The two must agree, since ShowValues
  // skips drawing when the number equals the stored one.
  DrawFace(Image1, 1);
  Scope1->SetActive(true);
  Scope3->SetActive(true);
  if (compare_) {
    DrawFace(Image2, 1);
    Scope2->SetActive(true);
    Scope4->SetActive(true);
  } else {
    for (QWidget* part : {static_cast<QWidget*>(Scope2), static_cast<QWidget*>(Scope4), static_cast<QWidget*>(Label2),
                          static_cast<QWidget*>(Label3), static_cast<QWidget*>(Bevel[3]),
                          static_cast<QWidget*>(Bevel[4]), static_cast<QWidget*>(Bevel[5])})
      part->hide();
  }
}

void TFormAniFace::showEvent(QShowEvent* event) {
  // Over the values it covers, without taking the focus.
  raise();
  QWidget::showEvent(event);
}

// Composes the face on a fresh pixmap of the label's size, because the pictures have a transparent
// background. A number outside the list leaves just the background. The repaint is immediate, so
// the new face does not wait for the event loop.
void TFormAniFace::DrawFace(QLabel* target, int face) {
  const QVector<QImage> faces = AniFacePictures();
  QPixmap picture(target->size());
  // The image list's background is the button face colour.
  picture.fill(palette().color(QPalette::Button));
  if (face >= 0 && face < faces.size()) {
    QPainter painter(&picture);
    painter.drawImage(0, 0, faces.at(face));
  }
  target->setPixmap(picture);
  target->repaint();
}

void TFormAniFace::ShowValues(int pulse, int face, int comparePulse, int compareFace, double speed,
                              double compareSpeed) {
  // Just the low byte counts, so 300 would show as 44. The trace gets the distance from 100: a
  // pulse of 150 is drawn at 50, one of 80 at -20.
  const int heartRate = pulse & 0xFF;
  Scope1->SetPosition(heartRate - 100);
  Scope3->SetPosition(RoundedSpeed(speed));
  LPuls->setText(QString::number(heartRate) + QStringLiteral(" P/min"));
  LKMH->setText(SpeedText(speed));
  // The number is compared and stored as a byte: -1 becomes 255, which lies outside the list and
  // clears the face.
  if (quint8(face) != LastFace) {
    LastFace = quint8(face);
    DrawFace(Image1, LastFace);
  }
  if (!compare_) return;
  const int compareHeartRate = comparePulse & 0xFF;
  Scope2->SetPosition(compareHeartRate - 100);
  Scope4->SetPosition(RoundedSpeed(compareSpeed));
  Label2->setText(QString::number(compareHeartRate) + QStringLiteral(" P/min"));
  Label3->setText(SpeedText(compareSpeed));
  if (quint8(compareFace) != LastCompareFace) {
    LastCompareFace = quint8(compareFace);
    DrawFace(Image2, LastCompareFace);
  }
}

void TFormAniFace::SetScopesActive(bool active) {
  // The callback may be empty, and calling an empty std::function throws, so it is tested first.
  if (presentationActive_ && presentationActive_()) return;
  Scope1->SetActive(active);
  Scope3->SetActive(active);
  if (!compare_) return;
  Scope2->SetActive(active);
  Scope4->SetActive(active);
}
