#pragma once
// "Profilübersicht" (TFormThumb): many pictures at once as thumbnails — the
// preview pictures of the stored tours (mode 0), their map pictures (1), the
// snapshots of the loaded recording (4), or the JPEG / all pictures of a
// folder (5, 6). The user sorts and resizes them, opens a tour's day entry,
// makes a PDF of all shown pictures, or picks one, whose file the caller
// then uses.
//
// The thumbnails are read in the background (QImageReader at the thumbnail
// size); the results are handed to the GUI thread, which alone touches the
// list.

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QThreadPool;
class QWidget;

// Calls into the rest of the program; each does nothing visible until set.
struct ThumbnailOverviewHooks {
  // After a day entry was laid over the loaded recording: the axis controls
  // are updated and the main window's view is unzoomed.
  std::function<void()> AfterOverlay;
  // The tour database window's user-application command (the outside
  // analysis program).
  std::function<void()> RunOutsideProgram;
};
ThumbnailOverviewHooks& ThumbnailHooks();

class TFormThumb : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;
  static constexpr int ResultAbort = 3;

  explicit TFormThumb(QWidget* parent = nullptr);
  ~TFormThumb() override;

  // Set by the caller before showing.
  int Mode = 0;       // 0 previews, 1 maps, 4 snapshots, 5 folder JPEGs, 6 folder pictures
  QStringList Files;  // when not empty, exactly these entries are shown
  QString Folder;     // modes 5 and 6
  // The chosen file, valid after ResultOk.
  QString SelectedFile;

  int SortOrder = 0;  // 0 name ↑, 1 name ↓, 2 date ↓, 3 date ↑, 4 unsorted
  int ThumbSize = 150;

  // Shows the window modally and returns its result. Tests: the hook runs
  // with the shown, filled window instead of its event loop; a window still
  // open afterwards answers ResultCancel.
  int ShowModal();
  static void SetShowHook(std::function<void(TFormThumb&)> hook);

  // Fills the list from the files or the mode's folder (FormShow).
  void Fill();
  // The shown entries in display order: picture paths and descriptions.
  QStringList ShownFiles() const;
  QStringList ShownDescriptions() const;
  // The thumbnail labels in display order.
  QStringList ShownCaptions() const;
  int Count() const;

  void ApplySortOrder(int order);                                           // the pop-up items
  void SelectRow(int row);                                                  // a click on a thumbnail
  void ActivateSelected(Qt::KeyboardModifiers modifiers = Qt::NoModifier);  // double click
  void ViewDayEntry();                                                      // "Profil Einsehen"
  void MakePdf();                                                           // "&PDF erzeugen"
  void Enlarge();                                                           // + 25
  void Shrink();                                                            // − 25 while above 50
  void Reload(bool withoutBuffer);                                          // F5 / F6

  // Closes with result; writes the stored order and size once.
  void done(int result) override;

  // Waits until every thumbnail has been read and shown (tests, PDF).
  void WaitForThumbnails();
  // The thumbnail picture of a row (null until read; an empty picture for a
  // file that is no picture).
  QImage Thumbnail(int row) const;

  QLabel* Label1 = nullptr;
  QPushButton* FlatButton1 = nullptr;  // "&Abbruch"
  QPushButton* Button1 = nullptr;      // "&PDF erzeugen"
  QListView* ThumbnailList1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Aufsteigend1 = nullptr;
  QAction* Absteigend1 = nullptr;
  QAction* NachDatumabsteigend1 = nullptr;
  QAction* NachDatumaufsteigend1 = nullptr;
  QAction* Unsortiert1 = nullptr;
  QAction* N1 = nullptr;
  QAction* ProfilEinsehen1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry;
  void LoadEntries();
  void Populate();
  void StartLoading();
  void StopLoading();
  void ThumbnailRead(int generation, int row, const QImage& image);
  void UpdateCount();
  void UpdateMarks();
  void UpdateSize();
  void PlaceButtons();
  QString ProfilePathOf(const QString& picture) const;
  QString CountPrefix() const;

  QList<Entry>* entries_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  std::unique_ptr<QThreadPool> pool_;
  std::shared_ptr<std::atomic<bool>> stop_;
  int generation_ = 0;
  int pending_ = 0;
  bool filled_ = false;
  bool reloading_ = false;
  bool closed_ = false;
};
