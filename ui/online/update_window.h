#pragma once
// "Online Update-Check" (TFormUp): the version check against the maker's
// pages and the web elevation lookup. The check fetches BaseUrl +
// "/Sharindex.htm", whose first line carries the marker
// "<!--JVQ-bv:" + build + ":" + version + ":" ...; a build above the running
// program's one lists the page's further lines as news. In elevation mode
// the window is never shown and only answers LookupElevation.

#include "model/elevation_lookup.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class HttpGetter;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The two elevation services: 0 answers XML, 1 (SRTM3) a bare number and
// asks for a user name. Their base addresses and the user name are settings
// (LooseSettings, "Internet" page).
QString ElevationServiceBase(int service);
// The host name of a service, as the point editor captions its items; a
// service without an address is named by its kind.
QString ElevationServiceHost(int service);
// What the settings lack for a service (its address, the user name), as the
// command says it; empty when nothing is missing.
QString ElevationSettingsMissing(int service);
// The request address of a coordinate: latitude and longitude with six
// decimals and a decimal point, and the user name for service 1; empty for
// an unknown service or one without an address.
QString ElevationRequestUrl(int service, double latitude, double longitude);
// The height in an answer's lines (service 0: the first "<meters>" line from
// line 5 on; service 1: line 0); false when none can be read.
bool ReadElevation(int service, const QStringList& lines, int& height);
// The same with 0 for an answer that cannot be read.
int ElevationFromLines(int service, const QStringList& lines);

// The outcome of a version page's lines against the own build number.
struct VersionPageResult {
  bool MarkerFound = false;  // line 0 carries "<!--JVQ-bv:"
  bool BuildValid = false;   // the build field is a whole number
  int Build = 0;
  QString BuildText;
  QString VersionText;
  QStringList News;  // lines 1 .. last
};
VersionPageResult ReadVersionPage(const QStringList& lines);

class TFormUp : public QDialog {
 public:
  static constexpr int ResultHomepage = 1;  // "&Homepage ansurfen"
  static constexpr int ResultClosed = 2;    // the close box
  static constexpr int ResultAbort = 3;     // "&Abbruch"

  explicit TFormUp(QWidget* parent = nullptr);
  ~TFormUp() override;

  QString BaseUrl;
  quint8 ElevationMode = 0;
  // The running program's build number, taken when the window is made.
  int OwnBuildNumber = 0;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormUp&)> hook);

  void FormShow();
  // Runs the version check once per showing (not in elevation mode).
  void FormActivate();
  void BitBtn2Click();
  void ShowIntMes();
  int LookupElevation(quint8 Service, double Latitude, double Longitude);
  // The lookup with the reason why no height came.
  ElevationReply LookupElevationReply(quint8 Service, double Latitude, double Longitude);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Image1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void RunVersionCheck();
  // The window's and the screen's cursor back to the arrow.
  void ArrowCursor();
  void Log(const QString& line);

  HttpGetter* http_ = nullptr;
  bool checked_ = false;
};

// The lookup the program installs at start: each call makes a window in
// elevation mode and asks it.
class WebElevationLookup : public ElevationLookup {
 public:
  int LookupElevation(int Service, double Latitude, double Longitude) override;
  ElevationReply LookupElevationReply(int Service, double Latitude, double Longitude) override;
};
