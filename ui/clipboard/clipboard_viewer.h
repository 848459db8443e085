#pragma once
// "Zwischenablage-Viewer" (TZwischenablage): what the clipboard holds, a
// picture or a text, in a free-standing window beside the program. Pictures
// can be zoomed, fitted, brought back to their starting size and dragged
// with the mouse; texts show read-only with "Alles markieren" and
// "Kopieren". The clipboard is read each time the window is shown.

#include <QWidget>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

class TZwischenablage : public QWidget {
 public:
  explicit TZwischenablage(QWidget* parent = nullptr);

  // Chosen by the opener before the window shows: the text view instead of
  // the picture.
  bool TextMode = false;

  // Shows the window without waiting. A hidden window first takes the
  // clipboard's content (FormShow); a shown one only comes to the front.
  void ShowViewer();
  // Takes the clipboard's text or picture and stores the starting size.
  void FormShow();

  // The tool buttons' work.
  void FitPicture();          // "A": the picture fills the window
  void RestoreStartSize();    // "D"
  void FitWindow();           // "F": the window fits the picture
  void ToggleMaximized();     // "M"
  void ZoomIn();              // "+": × 1.1
  void ZoomOut();             // "-": × 1 / 1.1
  void SetOnTop(bool onTop);  // writes ClipboardViewMode 1 / 0
  void ToggleTransparency();  // opacity 190 or 255 of 255
  // Starts the configured image editor; false (with the error message) when
  // it cannot be started.
  bool StartImageEditor();

  QSize PictureSize() const;
  int StartWidth = 0;
  int StartHeight = 0;
  bool Transparent() const { return transparent_; }

  QPlainTextEdit* RichEdit1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* Panel2 = nullptr;
  QToolButton* RxSpeedButton1 = nullptr;   // fit picture (A)
  QToolButton* RxSpeedButton2 = nullptr;   // starting size (D)
  QToolButton* RxSpeedButton5 = nullptr;   // fit window (F)
  QToolButton* RxSpeedButton6 = nullptr;   // maximise / restore (M)
  QToolButton* RxSpeedButton3 = nullptr;   // zoom in (+)
  QToolButton* RxSpeedButton4 = nullptr;   // zoom out (-)
  QToolButton* RxSpeedButton7 = nullptr;   // on top
  QToolButton* RxSpeedButton8 = nullptr;   // in the background
  QToolButton* RxSpeedButton9 = nullptr;   // transparency
  QToolButton* RxSpeedButton10 = nullptr;  // image editor

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetPictureSize(const QSize& size);
  void ShowOnTopState(bool onTop);
  QPoint ClientPosition(const QPoint& globalPosition) const;

  bool transparent_ = false;
  QPoint dragLast_;
};

// A picture side scaled by factor and rounded as the program rounds.
int ZoomedSide(int side, double factor);
