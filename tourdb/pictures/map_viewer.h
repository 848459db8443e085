#pragma once
// The map viewer "Kartenviewer" (TFormBildviewer): the map page's picture in
// a maximized window that zooms, fits, rotates by 90 degrees and takes
// symbols like the page; its changes are saved into the tour's map picture.

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QWidget;
class TSymbolImage;

// The picture turned by 90 degrees into destination (clockwise or not):
// source row y, column x goes to row x, column H-1-y clockwise and to row
// W-1-x, column y otherwise; format and colour table are kept. Pictures of
// 8, 15/16, 24 or 32 bits per pixel; any other format throws
// std::runtime_error("Pixelformat nicht unterstützt") and leaves destination
// alone. True when turned.
bool RotateBitmap90(const QImage& source, QImage& destination, bool clockwise);

class TFormBildviewer : public QDialog {
 public:
  // picture: the page's picture at its unscaled size; mapFile: where "save"
  // writes it. saved receives the picture after each save.
  TFormBildviewer(const QImage& picture, const QString& mapFile, std::function<void(const QImage&)> saved,
                  QWidget* parent = nullptr);
  ~TFormBildviewer() override;

  // Shows the viewer modally (or hands it to the test hook).
  int ShowModal();
  static void SetShowHook(std::function<void(TFormBildviewer&)> hook);

  // Commands.
  void ZoomIn();
  void ZoomOut();
  void Fit();
  void Restore();
  void ProofImageSize();
  bool DropSymbol(const QImage& symbol, const QPoint& viewportPoint);
  // The picture area's drop: a symbol in data dropped at a viewport point;
  // false when data holds none or it was not drawn.
  bool DropData(const QMimeData* data, const QPoint& viewportPoint);
  void Undo();
  bool RotatePicture(int direction);  // 0 counter-clockwise, 1 clockwise
  bool Save();
  void SaveUndoCopy();

  const QImage& Picture() const { return picture_; }
  QSize ShownSize() const;  // size of Image1
  int ChangeCount() const { return changeCount_; }
  bool Rotated() const { return rotated_; }
  bool Scaled() const { return lampTag_ != 0; }

  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton *RxSpeedButton1 = nullptr, *RxSpeedButton2 = nullptr, *RxSpeedButton3 = nullptr,
              *RxSpeedButton4 = nullptr, *RxSpeedButton5 = nullptr, *RxSpeedButton6 = nullptr;
  QLabel* AHMLed1 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* BottomPanel = nullptr;
  QList<TSymbolImage*> Images;  // Image2 .. Image58 in palette order

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetShownSize(const QSize& size);
  void SetLamp(int tag);
  void ShowPicture();
  bool MayClose();

  QImage picture_;
  QImage undo_;
  QString mapFile_;
  std::function<void(const QImage&)> saved_;
  int shownWidth_ = 0, shownHeight_ = 0;
  int changeCount_ = 0;
  bool rotated_ = false;
  int lampTag_ = 0;
  QPoint lastMouse_;
  bool closing_ = false;
};
