#pragma once
// The page "Karte" of the tour database window: the tour's map picture
// ("M" + profile name + ".jpg" in the map picture folder), marked with
// symbols dragged from a palette onto it, one undo level, saved, printed,
// unlinked, handed to an outside image editor, copied and opened in the map
// viewer; the map name and ISBN notes of the loaded tour; the PDF of the
// page.

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QEvent;
class QMimeData;
class QPushButton;
class QScrollArea;
class SymbolImageList;
class TFormTourenDaten;

// ---- Pure parts --------------------------------------------------------------------

inline constexpr int kMapStretchWidth = 529;
inline constexpr int kMapStretchHeight = 405;
inline constexpr int kMapSymbolSetCount = 4;
inline constexpr int kMapSymbolsPerSet = 16;

// Where a symbol dropped at a point of the picture area's viewport is drawn
// (its top-left corner in picture pixels): drops at x -2 .. 497 and y
// 0 .. 388 are drawn at the point plus the scroll position, others nowhere.
std::optional<QPoint> MapDropPosition(const QPoint& viewportPoint, const QPoint& scroll);
// A copy of picture with symbol drawn with its top-left corner at topLeft
// (the symbol's transparent pixels let the map through).
QImage StampSymbol(const QImage& picture, const QImage& symbol, const QPoint& topLeft);
// The 16 images of a palette set 0..3: set 0 icons 0..15 of the built-in
// list, set 1 icons 16..31, set 2 icons 32..41 then user symbols 0..5, set 3
// user symbols 6..21 (null images where there is none).
QVector<QImage> MapSymbolSet(int set, const QVector<QImage>& builtIn, const SymbolImageList& user);
// A picture as a JPEG at quality 90 (lower when writing fails), written
// atomically. False when nothing was written.
bool SaveMapJpeg(const QImage& picture, const QString& file);
// The two note lines of a profile file for the map page: the 6th and 7th
// lines after the first "***" line for a file version above 8, else empty.
// Nullopt when the file cannot be read.
std::optional<std::pair<QString, QString>> ReadMapNotes(const QString& profilePath);

// The drag of a symbol: its picture travels as PNG under this type.
inline constexpr const char* kSymbolMimeType = "application/x-trailvex-symbol";
QMimeData* SymbolMimeData(const QImage& symbol);
QImage SymbolFromMime(const QMimeData* data);
// A viewport's share of a symbol drag: accepts DragEnter/DragMove carrying a
// symbol and hands a dropped symbol to Drop with its viewport position. True
// when the event was taken.
bool TakeSymbolDragEvent(QEvent* event, const std::function<void(const QMimeData*, const QPoint&)>& drop);

// A palette image: a left-button press drags its symbol. canDrag is asked
// first (false: no drag).
class TSymbolImage : public QLabel {
 public:
  explicit TSymbolImage(QWidget* parent = nullptr);
  void SetSymbol(const QImage& symbol);
  const QImage& Symbol() const { return symbol_; }
  std::function<bool()> CanDrag;
  std::function<void()> DragStarted;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage symbol_;
};

// ---- Calls out of the page ----------------------------------------------------------

struct MapPageHooks {
  // The picture chooser in its map mode ("Karten-JPG auswählen", folder
  // tree at PictureFolder): the chosen JPG file, empty when cancelled.
  // Unset: nothing is chosen.
  std::function<QString()> ChooseMapPicture;
  // The main window prints the page in its map-page mode (title, "Karte",
  // the map picture); unset: nothing is printed.
  std::function<bool(const QString& title, const QImage& map)> PrintMapPage;
  // The main window's chart tab index (0: profile view).
  std::function<int()> ChartTabIndex;
  // Brings the main window and this window to the front.
  std::function<void()> RaiseWindows;
};
MapPageHooks& MapPage();

// ---- The page ------------------------------------------------------------------------

class TMapPage : public QWidget {
 public:
  explicit TMapPage(TFormTourenDaten& window, QWidget* parent = nullptr);
  ~TMapPage() override;

  // The tour the page shows: the browser's while MapPictureChanged, else the
  // loaded one.
  QString PageTour() const;
  QString PageMapFile() const;

  // Commands.
  void ToggleSize();  // Bildgreanpassen1Click
  bool Unscaled() const { return unscaled_; }
  void SetUnscaled(bool unscaled);
  void ShowSymbolSet(int set);
  void NextSymbolSet();
  void PreviousSymbolSet();
  int SymbolSet() const { return symbolSet_; }
  // pdrag: a symbol dropped at a viewport point; true when drawn.
  bool DropSymbol(const QImage& symbol, const QPoint& viewportPoint);
  // The picture area's drop: a symbol in data dropped at a viewport point;
  // false when data holds none or it was not drawn.
  bool DropData(const QMimeData* data, const QPoint& viewportPoint);
  void Undo();
  bool Save();
  bool DeleteLink();
  void CopyPicture();
  bool RunImageEditor();
  bool Print();
  void LeaveMapName();
  bool LeaveIsbn();
  void MapButClick(const QString& profileName);
  bool LinkMapPictureFile();
  void OpenViewer();
  QString CreatePdf(int mode);

  // The picture shown and loading it.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  bool LoadPicture(const QString& file);
  void EnterPage();
  void ReloadLoadedTour();
  void LeavePage();
  // The tab rule of the window's opening: shown only while the main window's
  // map command is enabled and the tour's map picture exists.
  bool TabWanted() const;

  QScrollArea* ScrollBox1 = nullptr;
  QLabel* KartenPic = nullptr;
  QLabel *Label106 = nullptr, *Label102 = nullptr;
  QList<TSymbolImage*> Images;  // Image40 .. Image55
  QPushButton *RxSpeedButton2 = nullptr, *RxSpeedButton3 = nullptr;
  QLineEdit *Edit34 = nullptr, *Edit35 = nullptr;
  QPushButton *BitBtn8 = nullptr, *BitBtn7 = nullptr, *BitBtn9 = nullptr, *Speedbutton1 = nullptr, *BitBtn10 = nullptr,
              *BitBtn12 = nullptr, *FlatButton5 = nullptr, *FlatButton7 = nullptr, *BitBtn5 = nullptr,
              *Button2 = nullptr;
  QMenu *PopupMenu6 = nullptr, *PopupMenu7 = nullptr;
  QString KmzBaseName;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void ShowPictureNow();
  void ShowSizeLabel();
  QPoint ScrollPosition() const;

  TFormTourenDaten& window_;
  QImage picture_;
  QImage undo_;
  bool unscaled_ = true;
  int symbolSet_ = 0;
  QPoint lastMouse_;
  QString acceptedName_, acceptedIsbn_;
  QString browserTour_;
};

// The page as the window's map page.
QWidget* CreateMapPage(TFormTourenDaten& window);
