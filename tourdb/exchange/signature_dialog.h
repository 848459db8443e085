#pragma once
// The signature dialog "TFormSigEin": in entry mode before an export it takes
// author, e-mail address, date, region, comment and an optional author
// picture and writes them into the export's temporary folder; in view mode it
// shows the signature read from an archive.

#include "tourdb/exchange/signature.h"

#include <QDialog>
#include <QImage>
#include <QUrl>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The picture chooser's answer for the author picture.
struct AuthorPictureChoice {
  enum Kind { Cancelled, Chosen, Removed } Result = Cancelled;
  QString File;
};
// The picture chooser in its author-picture mode (caption, start file). It
// belongs to the picture chooser window; until that is installed the choice
// is cancelled and nothing changes.
using AuthorPictureChooser = std::function<AuthorPictureChoice(const QString& caption, const QString& start)>;
void SetAuthorPictureChooser(AuthorPictureChooser chooser);

// The "mailto:" address of an author: the address as the path and the
// subject as the only query item, so that "?" or "&" in the address cannot
// add fields. Invalid (empty) when IsValidEmail refuses the address.
QUrl AuthorMailUrl(const QString& address);

class TFormSigEin : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultAbort = 3;

  explicit TFormSigEin(QWidget* parent = nullptr);

  // Where "Trailvex.sig" and "JVQPic.jpg" are written.
  QString TempFolder;

  // Entry mode; picture enables the author picture button (and the e-mail
  // check).
  void SetEntryMode(bool picture);
  // View mode for the signature of archiveName; info is the count and size
  // text, singleTour switches the region caption; picture may be null.
  void SetViewMode(const TSignature& signature, const QString& archiveName, const QString& info, bool singleTour,
                   const QImage& picture);

  // The fields as a signature.
  TSignature Signature() const;

  // OK: checks the fields, writes the file and closes with OK. False when
  // the dialog stays open.
  bool Button1Click();
  // Leaving the e-mail box in entry mode with the picture button: warns of
  // an address that fails the e-mail test.
  void Edit2Exit();
  // Clicking the e-mail box in view mode opens a mail to the author. True
  // when a mail was asked for; when the desktop then fails to open it, the
  // user is told.
  bool Edit2Click();
  // The picture under the support labels opens the maker's web page (true:
  // asked for).
  bool Image1Click();
  // ">>": the picture chooser; a chosen picture is shown and copied into the
  // temp folder as "JVQPic.jpg", "No" removes it.
  void BtnJPGClick();
  // Takes file as the author picture; false (with the error shown) when it
  // could not be copied.
  bool TakePicture(const QString& file);
  void RemovePicture();
  // Shows picture resampled to 100 x 100 (Lanczos3).
  void ScalePicture(const QImage& picture);
  const QImage& ShownPicture() const { return shown_; }

  int ShowModal();
  static void SetShowHook(std::function<void(TFormSigEin&)> hook);

  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QDateEdit* DateEdit1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* autpic = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* BtnJPG = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSupportLabels(bool visible);
  QImage shown_;
};

// The entry dialog of an export writing into folder; true after OK.
bool RunSignatureEntry(const QString& folder, bool picture);
