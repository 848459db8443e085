#pragma once
// The "Moodmeter" panel (TFormAniFace) that sits over the main window's values
// bar while a ride animation or a presentation runs: per rider an effort face,
// a running heart-rate trace and a speed trace with the current values as
// text. The second rider's half is shown only with a comparison overlay.

#include <QImage>
#include <QVector>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class TraceControl;

// The effort faces 0..6 (0 a long level stretch, 1 easy, 2..6 climbing ever
// harder), drawn once from the icon sets; an index without a face in the
// catalogue is a fully transparent picture.
inline constexpr int AniFaceCount = 7;
inline constexpr int AniFacePictureWidth = 24;
inline constexpr int AniFacePictureHeight = 34;
QVector<QImage> AniFacePictures();

class TFormAniFace : public QWidget {
 public:
  // Parent: the values bar the panel covers (its size is taken).
  // PresentationActive: whether a presentation runs; the traces are then
  // left as they are.
  explicit TFormAniFace(QWidget* parent, std::function<bool()> presentationActive = {});

  // The current sample: heart rate (its low byte is taken), face number and
  // speed in km/h of both riders; the comparison values count only with a
  // comparison overlay.
  void ShowValues(int pulse, int face, int comparePulse, int compareFace, double speed, double compareSpeed);
  // Starts or stops the traces; nothing while a presentation runs.
  void SetScopesActive(bool active);

  quint8 LastFace = 1;
  quint8 LastCompareFace = 1;

  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  TraceControl* Scope1 = nullptr;
  QLabel* LPuls = nullptr;
  TraceControl* Scope3 = nullptr;
  QLabel* LKMH = nullptr;
  QLabel* Image2 = nullptr;
  TraceControl* Scope2 = nullptr;
  QLabel* Label2 = nullptr;
  TraceControl* Scope4 = nullptr;
  QLabel* Label3 = nullptr;
  QFrame* Bevel[6] = {};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DrawFace(QLabel* target, int face);

  bool compare_ = false;
  std::function<bool()> presentationActive_;
};
