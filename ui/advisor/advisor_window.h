#pragma once
// "Erste Schritte Assistent" (TFAdvisor): walks a new user through seven
// lessons. A selection of tasks leads to a page of explanation; ">> &Weiter"
// then opens the program's own window for the task, preset for the lesson,
// and the assistant shows "Fertig!". "&Fertig" goes back to the selection.
//
// The assistant keeps no data: every action goes through an AdvisorHost
// that the main window implements (tests drive it with a fake).
//
//   state      buttons                          what the buttons do
//   Selection  "A&ktion ausführen", "&Abbruch"   show the task's page / close (result 1)
//   Page       ">> &Weiter", "&Fertig"          run the page's action / back to selection
//   Done       (Weiter hidden), "&Fertig" bold  back to selection

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

class AdvisorHost {
 public:
  virtual ~AdvisorHost() = default;
  // Lesson 0: the settings dialog on list entry 6 "Verzeichnisse", modal.
  virtual void OpenFolderSettings() {}
  // Lessons 1, 2, 4, 5: the tour database window for advisor step 1 (new
  // record set), 2 (take a tour over), 3 (delete a record set) or 4 (change
  // the current record set), modal.
  virtual void OpenTourDatabase(int advisorStep) {}
  // Lessons 3 and 6: the import command with its open dialog, the sample
  // file of the program's "samples" folder preselected when it exists. True
  // when a tour was imported.
  virtual bool ImportSample(const QString& sampleName) { return false; }
  // Lesson 7: the lines of the loaded recording's coordinate list.
  virtual int CoordinateLineCount() const;
  // Lesson 7: the hand-over of the track to the GPSies service.
  virtual void HandOverToGpsies() {}
  // Lesson 8: the playlist chooser with a proposed file, then the
  // presentation. True when a playlist was chosen.
  virtual bool SelectAndRunPlaylist(const QString& proposedFile) { return false; }
  // Where the window's top-left corner goes (screen coordinates); nothing
  // leaves the window where the system puts it.
  virtual std::optional<QPoint> WindowAnchor() const { return std::nullopt; }
  // The folder whose "samples" sub-folder holds the lessons' files.
  virtual QString ProgramFolder() const;
};

// The samples the lessons use.
inline constexpr const char* kAdvisorImportSample = "Hac4.tur";
inline constexpr const char* kAdvisorGpsSample = "Frankenstein.gpx";
inline constexpr const char* kAdvisorPlaylistSample = "SnapShot_Example.hcp";

class TFAdvisor : public QDialog {
 public:
  static constexpr int ResultOk = 1;  // "&Abbruch" in the selection
  static constexpr int PageCount = 9;

  enum class Stage { Selection, Page, Done };

  explicit TFAdvisor(AdvisorHost& host, QWidget* parent = nullptr);

  // The page on show (0..8).
  quint8 CurrentPage = 0;
  Stage CurrentStage() const { return stage_; }

  // A non-empty Text replaces page 0's text; shows the page's label only
  // (numbers above 8 show none).
  void ShowPage(const QString& text, int page);
  // Hides the pages and shows "Fertig!".
  void ShowDone();
  // Placement, keyboard cues, the preselected task, and without the sample
  // playlist no presentation lesson.
  void FormShow();
  void btnWeiterClick();
  void btnAbortClick();
  // The action of CurrentPage.
  void RunAction();

  int ShowModal();
  // Tests: called with the shown window instead of its event loop; a window
  // still open afterwards is closed with result 0. Under a test's dialog
  // service without a hook the window is not shown (result 0).
  static void SetShowHook(std::function<void(TFAdvisor&)> hook);

  // The page label of a page, and the radio button that leads to a page.
  QLabel* PageLabel(int page) const;
  QRadioButton* TaskButton(int page) const;
  // The page of the checked task.
  int SelectedPage() const;

  QFrame* Panel1 = nullptr;
  QLabel* RTFLabel1 = nullptr;
  QGroupBox* pnRegie = nullptr;  // "Was wollen Sie tun?"
  QWidget* pnlPages = nullptr;
  QRadioButton* RadioButton1 = nullptr;   // "KVQ-Datenverzeichnis zuweisen"
  QRadioButton* RadioButton2 = nullptr;   // "Neue Datensatzdatei anlegen"
  QRadioButton* RadioButton3 = nullptr;   // "Datensatzdatei löschen"
  QRadioButton* RadioButton4 = nullptr;   // "Import && Datenbankübernahme"
  QRadioButton* RadioButton5 = nullptr;   // "Aktuellen Datensatz wechseln"
  QRadioButton* RadioButton6 = nullptr;   // "Trackübergabe an GPSies"
  QRadioButton* RadioButton7 = nullptr;   // "Beispiel TV-Bericht"
  QLabel* lblPresentation = nullptr;      // "Präsentation"
  QLabel* lblPresentationNote = nullptr;  // "(anwenderspezifische Aktion)"
  QLabel* rtfACK = nullptr;               // "Fertig!"
  QPushButton* btnWeiter = nullptr;
  QPushButton* btnAbort = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void BackToSelection();
  void Finish();
  void PreselectFollowingTask();

  AdvisorHost& host_;
  Stage stage_ = Stage::Selection;
  QLabel* pages_[PageCount] = {};
  QRadioButton* tasks_[PageCount] = {};
  bool shown_ = false;
};
