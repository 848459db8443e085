#pragma once
// The map view window "GPS-Track (Preview)": the loaded recording's track as
// a painted sketch (TGPSPaint) or as the Leaflet map page, with a small
// altitude profile below, zoom and bound keys, a playback of the ride,
// screenshots and the page's print preview. Shown modally over a filled
// track painter.

#include "mainwindow/mapview/gps_view_keys.h"
#include "mainwindow/mapview/gps_view_page.h"
#include "mainwindow/mapview/gps_view_playback.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class TAltPaint;
class TFormTrailvex;
class TGPSPaint;

using GpsViewPageFactory = std::function<std::unique_ptr<GpsViewPage>(QWidget* parent)>;

class TFormGPSV : public QDialog {
 public:
  // Page: how the map page is made (the web view when empty).
  explicit TFormGPSV(TGPSPaint& painter, GpsViewPageFactory page = {}, QWidget* parent = nullptr);
  ~TFormGPSV() override;

  // ---- Operations --------------------------------------------------------
  void RedrawSketch();
  void DrawDefaultSketch();
  void ResetSketchBounds();
  void EnlargeSketch();
  void ShrinkSketch();
  // False when the bounds could not come closer (nothing drawn then).
  bool NarrowBounds();
  void WidenBounds();
  void ShowMapPage();  // "&OSM Maps"
  void ShowSketch();   // "&TrackSkizze"
  // Starts the page's load; the window goes on while it loads.
  void GenerateMapPage();
  void ZoomIn();             // "+"
  void ZoomOut();            // "-"
  void Default(bool shift);  // "&Vorgabe (*)"
  void Play();               // "Animation abspielen/pausieren"
  void Cancel();             // "&Abbruch"
  void HandleWheel(int delta, Qt::KeyboardModifiers modifiers);
  // The key hook; true when the key was the view's.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  void ToggleMarkerFlag(int bit);  // the three flag buttons
  void SetBackgroundStyle(int style);
  void SetGeoCategories(quint8 categories);  // "Alle aus-/einblenden"
  enum class Screenshot { Bmp, Jpg, Png, Clipboard };
  void SaveScreenshot(Screenshot kind);

  // ---- State -------------------------------------------------------------
  bool PageShown() const { return pageShown_; }
  bool Playing() const { return playing_; }
  int MapIndex() const { return mapIndex_; }
  int Speed() const;
  void SetSpeed(int value);
  const QStringList& TrackPoints() const { return trackPoints_; }
  const QImage& Sketch() const { return sketch_; }
  QString PanelText(int panel) const;
  TGPSPaint& Painter() { return painter_; }
  int PreviewWidth() const { return previewWidth_; }
  SketchAspect Aspect() const { return aspect_; }

  // Waits during a playback in the sketch; the default keeps the window
  // alive in a local event loop. Tests inject a recorder.
  std::function<void(int ms)> SleepHook;

  // Modal showing used by ShowGpsView; tests replace it so nothing blocks.
  static void SetExecHook(std::function<int(TFormGPSV&)> hook);

  // Registry key of the layer index and of the window placement.
  static QString SettingsKey();
  static QString PlacementKey();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void BuildUi();
  void FormShow();
  void ShowSketchPicture();
  void DrawSmallProfile();
  void ReadBoxes();
  void LoadMapIndex();
  void SaveMapIndex();
  void ReadMapMode();
  void PageLoadEnded(bool ok, const QString& error);
  void ToggleTranslucency();
  void PlaybackFinished();
  void ShowPageStep(int q);
  void SetPanel(int panel, const QString& text);
  void CloseView();
  void KeepInFrontOfOwner();
  void BoundsToPainter(const SketchBounds& bounds);
  SketchBounds PainterBounds() const;

  TGPSPaint& painter_;
  // The window the view was opened over: it stays in front of it, but is
  // no child of it (see the constructor).
  QPointer<QWidget> owner_;
  GpsViewPageFactory pageFactory_;
  std::unique_ptr<GpsViewPage> page_;
  std::unique_ptr<TAltPaint> altProfile_;
  MapPagePlayback pagePlayback_;
  QTimer timer1_, tmMapSet_;

  QImage sketch_, profile_;
  QStringList trackPoints_;
  int mapIndex_ = 0;
  int previewWidth_ = 0, previewHeight_ = 0;
  // The size the default sketch is drawn at: the preview size, fitted to
  // the sketch's pane once the window has its place on the screen.
  int sketchWidth_ = 0, sketchHeight_ = 0;
  bool pageShown_ = false, mapSelected_ = false, firstActivation_ = true, shown_ = false;
  bool pseudo3D_ = false, suppressRedraw_ = false, translucent_ = false;
  bool playing_ = false, closed_ = false;
  bool placed_ = false;  // a stored placement was restored
  quint8 savedMarkerFlags_ = 0;
  SketchBounds savedBounds_;
  SketchAspect aspect_;
  int minTrackHeight_ = 566;
  QString tempFolder_;
  QPoint lastMouse_;

  // Widgets (the form's names).
  QWidget* Panel1 = nullptr;
  QWidget* pnlTool = nullptr;
  QWidget* Panel2 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* imgAChart = nullptr;
  QLabel* lblGenMap = nullptr;
  QLabel* lblDistance = nullptr;
  QLabel* lblAscent = nullptr;
  QSlider* TrackBar1 = nullptr;
  QToolButton* RxSpeedButton[6] = {};
  QPushButton* MyBitBtn1 = nullptr;
  QPushButton* btnMap = nullptr;
  QWidget* GroupBox1 = nullptr;
  std::array<QCheckBox*, 6> geoBoxes_{};
  QMenu* PopupMenu4 = nullptr;
  QAction* arrowsItem_ = nullptr;
  QAction* maxAltitudeItem_ = nullptr;
  QAction* translucentItem_ = nullptr;
  QAction* printItem_ = nullptr;
  std::array<QLabel*, 5> panels_{};
};

// Opens the map view over Painter (modal; through the exec hook).
void ShowGpsView(TGPSPaint& painter);

// The map view while it is open (snapshot previews open over it); else null.
QWidget* OpenGpsViewWindow();

// Makes the track readers' and "GPS-Trackskizze" previews open the map view.
void BindMapViewCommands(TFormTrailvex& form);
