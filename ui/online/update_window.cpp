/*
 * Does two online jobs with one dialog class: it compares the program's build number with the one
 * on a version page, and it asks a web service for the height of a point. For the check, showing
 * the window leads through FormActivate to RunVersionCheck, which fetches the page, has
 * ReadVersionPage take it apart and fills the labels and memos. For a height, LookupElevationReply
 * builds the address with ElevationRequestUrl and reads the answer with ReadElevation;
 * WebElevationLookup does this with a window it never shows. ElevationMode and checked_ decide
 * whether the check may start, and FormShow has to reset checked_ before each showing.
 */
#include "ui/online/update_window.h"

#include "model/advisor_box.h"
#include "model/elevation_settings.h"
#include "model/maker_libraries.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/program_version.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/modal_run.h"
#include "ui/online/http_get.h"
#include "ui/online/online_state.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// One hook shared by all windows of this class, created at first use. While it is empty the window
// starts its check by itself.
std::function<void(TFormUp&)>& ShowHook() {
  static std::function<void(TFormUp&)> hook;
  return hook;
}

// Six decimals place a point within about 10 cm; fewer would give
// neighbouring samples one height from a point far off their track.
const char* const kServicePaths[] = {"/height.php?lat=%.6f&lng=%.6f", "/srtm3?lat=%.6f&lng=%.6f"};
// The index is the service number, 0 or 1, as in kServicePaths; both tables have to keep the same
// order.
const char* const kServiceKinds[] = {"XML-Höhendienst", "SRTM3-Höhendienst"};

constexpr int kNewVersionSound = 7;
constexpr int kNoNewVersionSound = 6;
const char* const kMarker = "<!--JVQ-bv:";
const char* const kHomePage = "https://www.orvexsoft.de/trailvex";

QString Unreachable() { return QStringLiteral("UpdateCheck nicht erreichbar!"); }

// The two version sounds play even with sounds off; the setting is back
// as it was on every way out.
void PlayVersionSound(int number) {
  const bool saved = Options.SoundsEnabled;
  Options.SoundsEnabled = true;
  PlayWaveResource(number);
  Options.SoundsEnabled = saved;
}

// Blanks around the number are allowed: " 12 " gives 12. "12.5" and an empty text give false, and
// value is then 0.
bool WholeNumber(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

// The service paths begin with "/", so slashes at the end of the setting are taken off to leave
// just one at the joint. An unknown service number gives an empty text, as do the other functions
// here that take it.
QString ElevationServiceBase(int service) {
  if (service < 0 || service > 1) return {};
  QString base = (service == 0 ? ElevationSettings.XmlUrl : ElevationSettings.SrtmUrl).trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

// QUrl finds no host in an address typed without its scheme, so such a setting is named by the
// kind of service, just like an empty one.
QString ElevationServiceHost(int service) {
  if (service < 0 || service > 1) return {};
  const QString host = QUrl(ElevationServiceBase(service)).host();
  if (!host.isEmpty()) return host;
  return QString::fromUtf8(kServiceKinds[service]) + QStringLiteral(" (keine Adresse)");
}

// An empty result means that nothing is missing, but it also comes back for an unknown service
// number; LookupElevationReply catches that case by the empty address. Only service 1 needs a user
// name.
QString ElevationSettingsMissing(int service) {
  if (service < 0 || service > 1) return {};
  // "ihn" stands for the user name. The address is feminine in German, which is why its message
  // has a sentence of its own with "sie".
  const QString where = QStringLiteral("\r\rBitte tragen Sie ihn in den Einstellungen auf der Seite \"Internet\" ein.");
  if (QUrl(ElevationServiceBase(service)).host().isEmpty())
    return QStringLiteral("Für den ") + QString::fromUtf8(kServiceKinds[service]) +
           QStringLiteral(" ist keine Adresse eingetragen.") +
           QStringLiteral("\r\rBitte tragen Sie sie in den Einstellungen auf der Seite \"Internet\" ein.");
  if (service == 1 && ElevationSettings.UserName.trimmed().isEmpty())
    return QStringLiteral("Der Höhendienst ") + ElevationServiceHost(service) +
           QStringLiteral(" verlangt einen Benutzernamen, es ist aber keiner eingetragen.") + where;
  return {};
}

// The base is put in front of the formatted path and is not part of the format, so a percent sign
// in the setting does no harm. The user name is percent-encoded: "a&b" becomes "a%26b", as a bare
// "&" would start a new parameter. A latitude of 48.1 is sent as 48.100000.
QString ElevationRequestUrl(int service, double latitude, double longitude) {
  if (service < 0 || service > 1) return {};
  const QString base = ElevationServiceBase(service);
  if (base.isEmpty()) return {};
  // Always a decimal point, whatever the program's separator.
  QString address = base + QString::asprintf(kServicePaths[service], latitude, longitude);
  if (service == 1)
    address += QStringLiteral("&username=") +
               QString::fromLatin1(QUrl::toPercentEncoding(ElevationSettings.UserName.trimmed()));
  return address;
}

// For service 0 the first five lines are skipped, and the first later line with the tag decides,
// even if its number cannot be read. "<METERS>519</METERS>" is put in lower case, cut after its
// first ">" to "519</meters>" and then before "<" to "519". The tag must therefore be the first
// one on its line. Service 1 has to give a whole number on its first line. height is 0 whenever
// the result is false.
bool ReadElevation(int service, const QStringList& lines, int& height) {
  height = 0;
  if (service == 0) {
    for (int i = 5; i < lines.size(); ++i) {
      QString line = lines[i].toLower();
      if (!line.contains(QStringLiteral("<meters>"))) continue;
      line.remove(0, line.indexOf(QLatin1Char('>')) + 1);
      const int end = line.indexOf(QLatin1Char('<'));
      if (end >= 0) line.truncate(end);
      return WholeNumber(line, height);
    }
    return false;
  }
  if (service == 1 && !lines.isEmpty()) return WholeNumber(lines[0], height);
  return false;
}

// A result of 0 can be a real height at sea level or an unreadable answer; ReadElevation tells the
// two apart.
int ElevationFromLines(int service, const QStringList& lines) {
  int height = 0;
  return ReadElevation(service, lines, height) ? height : 0;
}

// The marker must stand in the first line, or the result comes back with MarkerFound false.
// value() gives an empty text for a field that is not there, so a line with too few fields ends
// with BuildValid false instead of an access beyond the list. The lines after the first are the
// news.
VersionPageResult ReadVersionPage(const QStringList& lines) {
  VersionPageResult result;
  if (lines.isEmpty() || !lines[0].contains(QLatin1String(kMarker))) return result;
  result.MarkerFound = true;
  const QStringList fields = SplitFields(3, QLatin1Char(':'), lines[0]);
  result.BuildText = fields.value(1);
  result.VersionText = fields.value(2);
  result.BuildValid = WholeNumber(result.BuildText, result.Build);
  result.News = lines.mid(1);
  return result;
}

// All widgets get this window as parent, so Qt deletes them with it. They are placed by fixed
// coordinates, which is why the window's size is fixed too.
TFormUp::TFormUp(QWidget* parent) : QDialog(parent), http_(new HttpGetter(this)) {
  setObjectName(QStringLiteral("FormUp"));
  setWindowTitle(QStringLiteral("Online Update-Check"));
  // CustomizeWindowHint switches off the usual title bar buttons; only the title and the close
  // button named here remain.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(463, 460);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(47, 54, 60));
  setPalette(colours);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 463, 60);
  Image1->setScaledContents(true);
  Image1->setStyleSheet(QStringLiteral("background-color: rgb(30, 90, 140);"));
  // The program's banner, stretched over the top (the colour above stays
  // where the resource library is missing).
  const QImage banner = QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER")));
  if (!banner.isNull()) Image1->setPixmap(QPixmap::fromImage(banner));

  Label1 = new QLabel(QStringLiteral("Versionscheck...Wait a second"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-family: Arial; font-size: 27px;"));
  Label1->setGeometry(31, 68, 420, 34);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  Label2->setGeometry(31, 106, 420, 20);
  Label3 = new QLabel(QStringLiteral("Neuerungen:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setStyleSheet(QStringLiteral("color: white;"));
  Label3->setGeometry(12, 130, 200, 18);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setStyleSheet(QStringLiteral("background-color: silver;"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setGeometry(12, 150, 439, 150);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setStyleSheet(QStringLiteral("background-color: white;"));
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setGeometry(12, 308, 439, 100);

  BitBtn1 = new QPushButton(QStringLiteral("&Homepage ansurfen"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QLatin1String(kHomePage));
  BitBtn1->setGeometry(12, 420, 200, 28);
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // As the default button it also answers the Enter key, which therefore stops a running request.
  BitBtn2->setDefault(true);
  BitBtn2->setGeometry(251, 420, 200, 28);
  // The button only closes the window with ResultHomepage; the page itself is not opened here.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ResultHomepage); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  // 0 stands for the version check, 1 for a window used just to look up heights, where
  // FormActivate does nothing.
  ElevationMode = 0;
  OwnBuildNumber = BuildNumber();
}

TFormUp::~TFormUp() = default;

void TFormUp::SetShowHook(std::function<void(TFormUp&)> hook) { ShowHook() = std::move(hook); }

// FormShow runs first because it clears checked_, which showEvent reads as soon as the window
// appears.
int TFormUp::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultClosed); });
}

// Prepares a new showing: the old result is dropped and the check may run once more. The wait
// cursor set here stays until RunVersionCheck calls ArrowCursor, so each of its ways out has to do
// that.
void TFormUp::FormShow() {
  CentreOverMainWindow(*this);
  setResult(0);
  checked_ = false;
  setCursor(Qt::WaitCursor);
}

// With a hook set no check starts by itself; the hook has to call FormActivate. The timer is bound
// to this window, so it does not fire once the window is gone. Two show events in a row may set
// two timers, but checked_ lets only the first one through.
void TFormUp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The check starts once the window is on the screen.
  if (!checked_ && !ShowHook()) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Escape and the close button end here, "&Abbruch" in BitBtn2Click with a result of its own. Both
// abort the request first: RunVersionCheck may still be waiting in Get further down the stack and
// returns only when that ends.
void TFormUp::reject() {
  http_->Abort();
  done(ResultClosed);
}

void TFormUp::BitBtn2Click() {
  http_->Abort();
  done(ResultAbort);
}

void TFormUp::FormActivate() {
  if (ElevationMode == 1 || checked_) return;
  // Set before the check runs, because RunVersionCheck lets events through and a second call could
  // otherwise start another check in the middle of the first.
  checked_ = true;
  RunVersionCheck();
}

void TFormUp::ArrowCursor() {
  unsetCursor();
  // The opener's hourglass is the screen's cursor; left on, it would stay
  // over the window until it closes.
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormUp::Log(const QString& line) { Memo2->appendPlainText(line); }

void TFormUp::ShowIntMes() {
  Label1->setText(Unreachable());
  TMassi().Execute(QStringLiteral("Es besteht keine Verbindung zum Internet.\r\rStellen Sie bitte erst eine "
                                  "Verbindung zum Internet her, bevor Sie von dieser Funktion Gebrauch machen."),
                   false);
}

void TFormUp::RunVersionCheck() {
  // Lets the window paint itself before the work that may keep it waiting.
  QCoreApplication::processEvents();
  const QUrl url(BaseUrl + QStringLiteral("/Sharindex.htm"));
  if (!ComputerIsOnline()) {
    ArrowCursor();
    ShowIntMes();
    return;
  }

  // While the request waits only "&Abbruch" stays usable.
  BitBtn1->setEnabled(false);
  Log(HttpGetter::ProxyLogLine());
  const HttpAnswer answer = http_->Get(url);
  // Enabled again before the answer is looked at, so that no way out leaves the button grey.
  BitBtn1->setEnabled(true);
  // After an abort the window has already been closed by reject or BitBtn2Click, so nothing more
  // is written to it.
  if (answer.Aborted) {
    ArrowCursor();
    return;
  }
  // A failed request does not return here. It goes on with no lines, so ReadVersionPage finds no
  // marker, Memo1 gets no text and the title changes to the unreachable message at the end.
  if (!answer.Ok) {
    Log(QStringLiteral("GET Failed !"));
    Log(QStringLiteral("StatusCode   = ") + QString::number(answer.StatusCode));
    Log(QStringLiteral("ReasonPhrase = ") + answer.ReasonPhrase);
  }
  Log(QStringLiteral("StatusCode = ") + QString::number(answer.StatusCode));
  for (const QString& header : answer.HeaderLines) Log(QStringLiteral("hdr>") + header);

  QStringList lines;
  if (answer.Ok) {
    // Only a body of a text type is split into lines; for another type the log names it and the
    // check goes on as if the page were empty.
    if (answer.ContentType.left(5) == QLatin1String("text/"))
      lines = BodyLines(answer.Body, answer.ContentType);
    else
      Log(QStringLiteral("Content type is ") + answer.ContentType);
  }

  const VersionPageResult page = ReadVersionPage(lines);
  // A build field that is no whole number ends the check as unreachable.
  if (page.MarkerFound && page.BuildValid) {
    // Only a higher number counts as new: with an own build of 412, a page with 413 reports a new
    // version and one with 412 does not.
    if (page.Build > OwnBuildNumber) {
      PlayVersionSound(kNewVersionSound);
      // All lines at once: a long page is laid out once, not line by line.
      if (!page.News.isEmpty()) Memo1->appendPlainText(page.News.join(QLatin1Char('\n')));
      // Appending text can leave the view at its end; the news should be read from the top.
      Memo1->moveCursor(QTextCursor::Start);
      Memo1->verticalScrollBar()->setValue(0);
      Label1->move(65, Label1->y());
      Label1->setText(QStringLiteral("Neue Version erhältlich:"));
      Label2->setText(QStringLiteral("Trailvex Version ") + page.VersionText + QStringLiteral(" (bv: ") +
                      page.BuildText + QLatin1Char(')'));
    } else {
      PlayVersionSound(kNoNewVersionSound);
      Label1->setText(QStringLiteral("Keine neue Version verfügbar"));
      Label1->move(33, Label1->y());
      Memo1->appendPlainText(QStringLiteral("Derzeit keine Neuerungen..."));
    }
    ArrowCursor();
    QCoreApplication::processEvents();
  }
  if (Memo1->document()->isEmpty()) Label1->setText(Unreachable());
  ArrowCursor();
}

// Gives the height alone and drops the reason of a failure; kElevationOffline is the value that
// marks a missing connection.
int TFormUp::LookupElevation(quint8 Service, double Latitude, double Longitude) {
  return LookupElevationReply(Service, Latitude, Longitude).Height;
}

// An empty Failure in the reply means that the height was read. The checks run from the outside
// in: connection, settings, server, status, content type and last the text, and the first one that
// fails gives the reason.
ElevationReply TFormUp::LookupElevationReply(quint8 Service, double Latitude, double Longitude) {
  ElevationReply reply;
  const QString address = ElevationRequestUrl(Service, Latitude, Longitude);
  if (!ComputerIsOnline()) {
    unsetCursor();
    ShowIntMes();
    reply.Height = kElevationOffline;
    reply.Offline = true;
    reply.Failure = QStringLiteral("keine Verbindung zum Internet");
    return reply;
  }
  // A service the settings leave without address or user name is not asked.
  reply.Failure = ElevationSettingsMissing(Service);
  // Missing settings have been reported by now, so an address that is still empty can only come
  // from an unknown service number.
  if (reply.Failure.isEmpty() && address.isEmpty()) reply.Failure = QStringLiteral("Unbekannter Höhendienst");
  if (!reply.Failure.isEmpty()) return reply;
  HttpAnswer answer;
  bool reached = false;
  // At most three attempts, repeated only for failures that may pass, such as a refused connection
  // or an error status. reached gathers over all attempts: if the first brings status 500 and the
  // next two find no server, the service does not count as offline.
  for (int attempt = 0; attempt < 3; ++attempt) {
    answer = http_->Get(QUrl(address));
    reached = reached || answer.Reached || answer.TimedOut || answer.TooLarge;
    // A stalled or flooding service is not asked again: one time-out is
    // enough.
    if (answer.Ok || answer.TimedOut || answer.TooLarge || answer.Aborted) break;
  }
  // No server behind the address at all counts as offline, so that nothing
  // is written for the row.
  if (!reached) {
    reply.Height = kElevationOffline;
    reply.Offline = true;
    reply.Failure = answer.ReasonPhrase;
    return reply;
  }
  if (!answer.Ok) {
    // Only an answer that really came has a status worth showing, as in "Antwort: 404 Not Found";
    // after a time-out the reason stands alone.
    reply.Failure = answer.Reached ? QStringLiteral("Antwort: ") + QString::number(answer.StatusCode) +
                                         QLatin1Char(' ') + answer.ReasonPhrase
                                   : answer.ReasonPhrase;
    return reply;
  }
  if (answer.ContentType.isEmpty()) {
    reply.Failure = QStringLiteral("Antwort ohne Inhaltstyp");
    return reply;
  }
  // Service 0 has to answer with exactly this type, in upper or lower case; for service 1 any type
  // that is not empty will do.
  if (Service == 0 && answer.ContentType.toLower() != QLatin1String("application/xml")) {
    reply.Failure = QStringLiteral("Unerwarteter Inhaltstyp \"") + answer.ContentType + QLatin1Char('"');
    return reply;
  }
  const QStringList lines = BodyLines(answer.Body, answer.ContentType);
  // An answer without a height is often an error page, so its beginning goes into the reason: line
  // breaks and runs of blanks become single blanks, and after 80 characters the text is cut and
  // "..." added.
  if (!ReadElevation(Service, lines, reply.Height)) {
    reply.Height = 0;
    QString start = lines.join(QLatin1Char(' ')).simplified();
    if (start.size() > 80) start = start.left(80) + QStringLiteral("...");
    reply.Failure = start.isEmpty() ? QStringLiteral("Leere Antwort")
                                    : QStringLiteral("Antwort ohne Höhe: \"") + start + QLatin1Char('"');
  }
  return reply;
}

int WebElevationLookup::LookupElevation(int Service, double Latitude, double Longitude) {
  return LookupElevationReply(Service, Latitude, Longitude).Height;
}

// The window lives only for this one lookup and is never shown; it lends its HTTP object and its
// offline message. Mode 1 makes sure that no version check can start from it.
ElevationReply WebElevationLookup::LookupElevationReply(int Service, double Latitude, double Longitude) {
  TFormUp window;
  window.ElevationMode = 1;
  return window.LookupElevationReply(static_cast<quint8>(Service), Latitude, Longitude);
}
