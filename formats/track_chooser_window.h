#pragma once
// The track chooser "GPS basierte Daten importieren" (TFormGPSRo): one tree
// node per listed track under a root node "Tracks", with a check mark each.
// Likely tracks are checked beforehand; "&Importieren" hands back the key of
// every checked track (SelectedTracks) and closes with result 1, any other
// close gives 3.
//
// Node states (the state image of each node): 2 unchecked, 3 checked; 4 and
// 5 are radio-style states this window never assigns (5 counts as checked).

#include "formats/gps_multitrack.h"
#include "formats/gps_track_listing.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormGPSRo : public QDialog {
  Q_OBJECT

 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultAbort = 3;
  static constexpr int StateUnchecked = 2;
  static constexpr int StateChecked = 3;
  static constexpr int StateRadioOff = 4;
  static constexpr int StateRadioOn = 5;

  explicit TFormGPSRo(QWidget* parent = nullptr);
  ~TFormGPSRo() override;

  // Fills the tree from the listed tracks of a file of Kind (GpsFileKind).
  void FillGpsTrackTree(const QList<GpsTrackEntry>& lines, int kind);
  // Shows the window modally (or hands it to the test hook) and returns the
  // result: ResultOk or ResultAbort.
  int ShowModal();

  // Node 0 is the root, node i + 1 the track of line i.
  int NodeCount() const;
  QString NodeText(int node) const;
  int NodeState(int node) const;
  int NodeImage(int node) const;
  // Where the node's state image lies, in the tree's viewport.
  QRect StateImageRect(int node) const;

  // A plain toggle makes the node the only checked one; KeepOthers (Ctrl)
  // adds or removes it alone.
  void ToggleTrackCheck(int node, bool keepOthers);
  // Ctrl+A: every track unchecked when the first one is checked, else every
  // track checked.
  void ToggleAllTracks();

  // The keys of the checked tracks after "&Importieren".
  QStringList SelectedTracks;
  int FileKind = 0;

  // Handlers of the window's controls.
  void FlatButton1Click();
  void FlatButton2Click();
  void AlleSelektieren1Click();
  void alledeselektieren1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  QTreeWidgetItem* Node(int node) const;
  void SetState(QTreeWidgetItem* item, int state);
  void SetAll(bool checked);
  void PlaceBelowPageBar();

  QList<GpsTrackEntry> trackLines_;
  QFrame* panel1_ = nullptr;
  QLabel* label1_ = nullptr;
  QTreeWidget* treeView1_ = nullptr;
  QMenu* popupMenu1_ = nullptr;
  QFrame* panel3_ = nullptr;
  QPushButton* flatButton1_ = nullptr;
  QPushButton* flatButton2_ = nullptr;
};

// Tests answer the chooser through this hook instead of a modal loop: it gets
// the shown window and acts as the user would (clicks, keys). A window still
// open afterwards is closed as with "S&chließen". Null restores the modal
// window.
using TrackChooserHook = std::function<void(TFormGPSRo& form)>;
void SetTrackChooserHook(TrackChooserHook hook);

// Which tracks of a file of Kind the window checks before the user acts:
// the last one, every "ACTIVE LOG", and the one before a checked track of
// the same date and start time. One flag per line.
QList<bool> PreselectedGpsTracks(const QList<GpsTrackEntry>& lines, int kind);

// With On, the chooser is answered with its preselection as "&Importieren"
// would, without making the window (the fuzzers choose thousands of times a
// second); the hook is not called then. Off restores the window.
void SetTrackChooserTakesPreselection(bool on);

// The warning for a file of more tracks than a recording holds samples.
QString TooManyTracksText(const QString& fileName);

// The dispatcher's track choice: lists the tracks of Lines for RequestedKind
// (DetectedKind gets the kind the listing found). Without any track it
// returns true with SelectedTracks empty. A file of more tracks than a
// recording holds samples is refused with a warning (false, SelectedTracks
// empty), without the window. Otherwise the chooser is shown: OK
// gives true with SelectedTracks the chosen keys; any other close gives false
// with SelectedTracks empty (the user cancelled knowingly: no failure
// message follows).
bool SelectGpsTracks(GpsLines& Lines, int RequestedKind, QStringList& SelectedTracks, int& DetectedKind,
                     const QString& FileName);
