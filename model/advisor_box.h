#pragma once
// The advisor ("Ratgeber"): a friendlier message window with a picture, a
// heading and a read-only text whose web addresses can be clicked; it gives
// advice (OK) and asks yes/no questions.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;

// Answers of TMassi::Execute.
inline constexpr std::uint8_t kAdvisorOk = 1;      // OK or Yes
inline constexpr std::uint8_t kAdvisorEscape = 2;  // closed with Escape
inline constexpr std::uint8_t kAdvisorNo = 3;      // No
inline constexpr std::uint8_t kAdvisorOther = 0;   // any other way of closing

// The text of the window split into lines at every CR only; line feeds stay
// inside their line. An empty text is one empty line.
QStringList SplitAdvisorLines(const QString& Text);

// Opens a clicked address with the desktop, but only http and https: a text
// could carry a "file:" link that would start a local program. True when the
// address was handed on.
bool OpenAdvisorLink(const QUrl& url);

// The advisor window. Its modal results are those of the dialog's buttons.
class TAssi : public QDialog {
  Q_OBJECT
 public:
  enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6, mrNo = 7 };

  explicit TAssi(QWidget* parent = nullptr);

  // The lines as they were added to the text body.
  const QStringList& Lines() const { return lines_; }
  void AddLine(const QString& line);

  // Without YesNo only Button1 shows, and Escape answers it.
  void SetYesNo(bool yesNo);
  // 0 keeps the designed height.
  void SetFormHeight(int height);

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QFrame* Panel2 = nullptr;
  QTextBrowser* Memo1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Escape();

  QStringList lines_;
  bool yesNo_ = true;
};

// The component: keeps the look of the advisor and shows it modally.
class TMassi {
 public:
  TMassi();

  // Shows Text (lines split at CR) with an OK button, or "&Ja"/"&Nein" with
  // YesNo. Returns kAdvisorOk, kAdvisorEscape, kAdvisorNo or kAdvisorOther.
  // While a service other than the program's own dialogs is installed (tests,
  // headless runs), the question goes through Dialogs().ask instead.
  std::uint8_t Execute(const QString& Text, bool YesNo);

  // Assigning the glyph copies it and takes its top-left pixel as the
  // transparent colour.
  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_; }

  QColor TransparentColor = QColor(255, 255, 255);
  QString HintText = QStringLiteral("Mit folgender Hilfestellung kann ich dienen:");
  QFont HintFont;
  // Window height; 0 keeps the window's own height.
  int FormHeight = 0;

 private:
  QImage glyph_;
};
