// The version check and the web elevation lookup against a local HTTP
// server: the outcomes of the version page, the request log, time-out and
// abort, and the heights read from both services.

#include "model/elevation_lookup.h"
#include "model/elevation_settings.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/local_servers.h"
#include "support/options_guard.h"
#include "support/test_paths.h"
#include "ui/online/http_get.h"
#include "ui/online/update_window.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Response = LocalHttpServer::Response;

// Leaves the status, reason and length fields at their defaults, so a test changes just the field
// it is about on the returned value, such as DeclaredLength for a stalled body.
Response Page(const QByteArray& body, const QByteArray& type = "text/html") {
  Response response;
  response.Body = body;
  response.ContentType = type;
  return response;
}

// The window lives only inside RunCheck, so its texts, log and cursors are copied into members
// that a later RunCheck overwrites. The records in main_ and dialogs_ are not reset by RunCheck
// and grow over several runs within one test.
class UpdateWindowTest : public ::testing::Test {
 protected:
  // ElevationSettings is global and is saved before a test changes it. PermanentLine set to true
  // makes the check go to the server without the offline question, and the empty ProxyHost leads
  // to the "Not using proxy" line that begins the log.
  void SetUp() override {
    savedElevation_ = ElevationSettings;
    Options.PermanentLine = true;
    Options.ProxyHost.clear();
    Options.SoundsEnabled = false;
  }
  // The show hook and the time-out are static and would outlive the fixture. The hook refers to
  // this fixture and to arguments of RunCheck, so it must be gone before another test opens the
  // window.
  void TearDown() override {
    TFormUp::SetShowHook({});
    HttpGetter::SetTimeoutForTests(0);
    ElevationSettings = savedElevation_;
  }

  // Runs the check as the opener does, against the server's pages.
  int RunCheck(LocalHttpServer& server, const std::function<void(TFormUp&)>& during = {}) {
    // Build 152 is the dividing line for the pages in these tests: a marker with 152 brings no
    // news, while 200 or 300 counts as a newer version.
    TFormUp window;
    window.OwnBuildNumber = 152;
    window.BaseUrl = server.Base() + QStringLiteral("/tv");
    // The extra step runs before FormActivate, so a timer it starts can fire while the check is
    // waiting for its answer. FormActivate returns when the check has ended, which is why the
    // labels and the log can be read directly after it.
    TFormUp::SetShowHook([&](TFormUp& shown) {
      if (during) during(shown);
      shown.FormActivate();
      label1 = shown.Label1->text();
      label1Left = shown.Label1->x();
      label2 = shown.Label2->text();
      news = shown.Memo1->toPlainText();
      // Split into lines because contains() on a string list compares whole entries: a log line
      // must match exactly, including its spaces.
      log = shown.Memo2->toPlainText().split(QLatin1Char('\n'));
      screenCursors = main_.cursors;
      windowCursor = shown.cursor().shape();
    });
    return window.ShowModal();
  }

  OptionsGuard options_;
  TElevationSettings savedElevation_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QString label1, label2, news;
  int label1Left = 0;
  QStringList log;
  QList<CursorShape> screenCursors;  // what the window did to the screen's cursor
  // Starts as the wait cursor so that an arrow found by a test must have been read from the
  // window.
  Qt::CursorShape windowCursor = Qt::WaitCursor;
};

// The marker is cut at its colons: 200 is the build, which is above 152, and 4.1.200 is the
// version text. The lines after it are the news, joined with plain line feeds and without the last
// line break of the page.
TEST_F(UpdateWindowTest, HigherBuildListsTheNewsWithItsSoundEvenWithSoundsOff) {
  LocalHttpServer server(
      [](const QByteArray&) { return Page("<!--JVQ-bv:200:4.1.200:-->\r\nNeu: Karten\r\nNeu: Export\r\n"); });
  RunCheck(server);
  EXPECT_EQ(server.targets, QList<QByteArray>{"/tv/Sharindex.htm"});
  EXPECT_TRUE(server.requests.value(0).contains("User-Agent: Mozilla/3.0 (compatible)"));
  EXPECT_TRUE(server.requests.value(0).contains("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
  EXPECT_EQ(main_.waves, QList<int>{7});
  // The sound for a new version is played although sounds are off, and the user's option must
  // still be off afterwards.
  EXPECT_FALSE(Options.SoundsEnabled);
  EXPECT_EQ(label1, QStringLiteral("Neue Version erhältlich:"));
  EXPECT_EQ(label1Left, 65);
  EXPECT_EQ(label2, QStringLiteral("Trailvex Version 4.1.200 (bv: 200)"));
  EXPECT_EQ(news, QStringLiteral("Neu: Karten\nNeu: Export"));
  EXPECT_EQ(log.value(0), QStringLiteral("Not using proxy"));
  EXPECT_EQ(log.value(1), QStringLiteral("StatusCode = 200"));
  EXPECT_TRUE(log.contains(QStringLiteral("hdr>Content-Type: text/html")));
}

// 152 is not higher than 152, so the line "alt" from the page is not shown and a fixed sentence
// takes its place. Wave 6 stands for this outcome, wave 7 for a newer build.
TEST_F(UpdateWindowTest, EqualBuildHasNoNews) {
  LocalHttpServer server([](const QByteArray&) { return Page("<!--JVQ-bv:152:4.0.152:-->\nalt\n"); });
  Options.SoundsEnabled = true;
  RunCheck(server);
  EXPECT_EQ(main_.waves, QList<int>{6});
  EXPECT_EQ(label1, QStringLiteral("Keine neue Version verfügbar"));
  // The heading moves with its text: 33 for this sentence, 65 for the one that announces a new
  // version.
  EXPECT_EQ(label1Left, 33);
  EXPECT_EQ(news, QStringLiteral("Derzeit keine Neuerungen..."));
}

// Each row: the page, its content type, the status; all end unreachable.
struct UnreachableCase {
  const char* name;
  QByteArray body;
  QByteArray type;
  int status;
  const char* logLine;  // a line the log must hold
  // The first row expects wave 7 although its heading says unreachable: the higher build has
  // already been announced by the time the missing news decides the heading. In the other rows no
  // sound is expected.
  QList<int> waves;
};

// Status 200 alone is not enough. The content type is compared with its case, so TEXT/html is
// turned down like an octet stream, and both leave their type in the log. A build that is no
// number and a page without a marker fail after a normal 200 line.
TEST_F(UpdateWindowTest, PagesThatEndUnreachable) {
  const UnreachableCase cases[] = {
      {"marker without news", "<!--JVQ-bv:300:4.2.300:-->", "text/html", 200, "StatusCode = 200", {7}},
      {"octet stream",
       "<!--JVQ-bv:300:4.2.300:-->\nx\n",
       "application/octet-stream",
       200,
       "Content type is application/octet-stream",
       {}},
      {"upper-case type", "<!--JVQ-bv:300:4.2.300:-->\nx\n", "TEXT/html", 200, "Content type is TEXT/html", {}},
      {"build abc", "<!--JVQ-bv:abc:4.2.300:-->\nx\n", "text/html", 200, "StatusCode = 200", {}},
      {"no marker", "<html>\nx\n", "text/html", 200, "StatusCode = 200", {}},
      {"not found", "<html>weg</html>", "text/html", 404, "StatusCode   = 404", {}},
  };
  for (const UnreachableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the sounds of the previous row have to go before the list is
    // compared.
    main_.waves.clear();
    LocalHttpServer server([&](const QByteArray&) {
      Response response = Page(c.body, c.type);
      response.Status = c.status;
      response.Reason = c.status == 404 ? "Not Found" : "OK";
      return response;
    });
    RunCheck(server);
    EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
    EXPECT_TRUE(log.contains(QLatin1String(c.logLine))) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main_.waves, c.waves);
  }
  // These lines look at the log and label of the last row, so the 404 case has to stay at the end
  // of the table.
  EXPECT_TRUE(log.contains(QStringLiteral("GET Failed !")));
  EXPECT_TRUE(log.contains(QStringLiteral("ReasonPhrase = Not Found")));
  EXPECT_EQ(label2, QString());
}

// The version from the marker reaches the second label even when the page has no news and the
// heading reports the check as unreachable.
TEST_F(UpdateWindowTest, MarkerWithoutNewsNamesTheVersion) {
  LocalHttpServer server([](const QByteArray&) { return Page("<!--JVQ-bv:300:4.2.300:-->"); });
  RunCheck(server);
  EXPECT_EQ(label2, QStringLiteral("Trailvex Version 4.2.300 (bv: 300)"));
  EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
}

TEST_F(UpdateWindowTest, SilentServerTimesOut) {
  LocalHttpServer server([](const QByteArray&) {
    Response response;
    response.NeverAnswer = true;
    return response;
  });
  // A short time-out ends the wait for a server that accepts the request and stays silent; the log
  // then holds the same failure line as a 404.
  HttpGetter::SetTimeoutForTests(300);
  RunCheck(server);
  EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
  EXPECT_TRUE(log.contains(QStringLiteral("GET Failed !")));
}

TEST_F(UpdateWindowTest, AbortEndsTheWaitingRequest) {
  LocalHttpServer server([](const QByteArray&) {
    Response response;
    response.NeverAnswer = true;
    return response;
  });
  // Starts as true, so the false expected below also proves that the timer ran while the request
  // was open. During the wait BitBtn1 is disabled and BitBtn2 ends the request.
  bool homepageEnabled = true;
  const int result = RunCheck(server, [&](TFormUp& window) {
    QTimer::singleShot(150, &window, [&] {
      homepageEnabled = window.BitBtn1->isEnabled();
      window.BitBtn2->click();
    });
  });
  EXPECT_EQ(result, TFormUp::ResultAbort);
  EXPECT_FALSE(homepageEnabled);
  // Ended by the click, not by the time-out.
  EXPECT_FALSE(log.contains(QStringLiteral("GET Failed !")));
}

// With no permanent line the check stops before the network: the server sees no request, one
// question is put to the user, and the heading still ends as unreachable.
TEST_F(UpdateWindowTest, OfflineShowsTheAdvisorAndAsksNothing) {
  Options.PermanentLine = false;
  LocalHttpServer server([](const QByteArray&) { return Page("x"); });
  RunCheck(server);
  EXPECT_TRUE(server.targets.isEmpty());
  EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.startsWith(QStringLiteral("Es besteht keine Verbindung zum Internet.")));
}

TEST_F(UpdateWindowTest, BusyCursorEndsWithTheCheck) {
  // The opener's hourglass is the screen's cursor: every way the check ends
  // gives the arrow back while the window stays open.
  const struct {
    const char* name;
    bool online;
    int status;
  } cases[] = {{"new version", true, 200}, {"page missing", true, 404}, {"offline", false, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options.PermanentLine = c.online;
    // Emptied before the hourglass is set, so the hourglass is the first entry of this row. A
    // window that left the cursor alone would leave it as the last entry too, and the check for
    // Default would fail.
    main_.cursors.clear();
    LocalHttpServer server([&](const QByteArray&) {
      Response response = Page("<!--JVQ-bv:300:4.2.300:-->\nNeu\n");
      response.Status = c.status;
      return response;
    });
    MainWindow().SetCursor(CursorShape::Hourglass);
    RunCheck(server);
    ASSERT_FALSE(screenCursors.isEmpty());
    EXPECT_EQ(screenCursors.last(), CursorShape::Default);
    EXPECT_EQ(windowCursor, Qt::ArrowCursor);
  }
}

TEST_F(UpdateWindowTest, AnswerBeyondTheLimitIsNotRead) {
  // A page far beyond the limit, once with its length declared and once as a
  // stream that only ends when the connection closes.
  const QByteArray huge = "<!--JVQ-bv:300:4.2.300:-->\n" + QByteArray(3 * 1024 * 1024, 'x') + "\n";
  // The body is 3 * 1024 * 1024 = 3145728 bytes, three times the 1024 KB named in the log. A
  // declared length gives the size away in the header, while a stream shows it only as the bytes
  // arrive, so both ways need a run.
  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared ? "declared length" : "stream");
    LocalHttpServer server([&](const QByteArray&) {
      Response response = Page(huge);
      response.NoContentLength = !declared;
      return response;
    });
    RunCheck(server);
    EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
    // The marker stands in the first line of the page, yet the version label stays empty: nothing
    // from an answer that is too long is used, not even the part that fits.
    EXPECT_EQ(label2, QString());
    EXPECT_EQ(news, QString());
    EXPECT_TRUE(log.contains(QStringLiteral("GET Failed !")));
    EXPECT_TRUE(log.contains(QStringLiteral("ReasonPhrase = Antwort zu groß (mehr als 1024 KB)")))
        << log.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(UpdateWindowTest, LongNewsPageBelowTheLimitIsShownWhole) {
  QByteArray page = "<!--JVQ-bv:300:4.2.300:-->\n";
  QStringList lines;
  for (int i = 0; i < 20000; ++i) lines << QStringLiteral("Neuerung %1: schneller und schöner").arg(i);
  page += lines.join(QLatin1Char('\n')).toUtf8() + "\n";
  // The 20000 lines come to roughly 769000 bytes of UTF-8, below the limit of 1024 KB. If the
  // limit is lowered under that, this stops the test here instead of letting it fail later with a
  // misleading heading.
  ASSERT_LT(page.size(), kHttpMaxBodyBytes);
  LocalHttpServer server([&](const QByteArray&) { return Page(page, "text/plain; charset=utf-8"); });
  RunCheck(server);
  EXPECT_EQ(label1, QStringLiteral("Neue Version erhältlich:"));
  EXPECT_EQ(news, lines.join(QLatin1Char('\n')));
}

TEST_F(UpdateWindowTest, NewsAreReadInTheirCharacterSet) {
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it shows
  // which set was used. The fallback for undeclared text is UTF-8 if the bytes are valid,
  // otherwise Windows-1252. The literal for "Grüße" is split because the "e" would be taken as
  // another hex digit of \xdf.
  const struct {
    const char* name;
    QByteArray type;
    QByteArray news;
    QString expected;
  } cases[] = {
      {"declared Windows-1252", "text/html; charset=windows-1252", "M\xfcnchen \x80 5", QStringLiteral("München € 5")},
      {"declared Latin-1, quoted", "text/html; Charset=\"ISO-8859-1\"",
       "Gr\xfc\xdf"
       "e",
       QStringLiteral("Grüße")},
      {"declared UTF-8", "text/html;charset=UTF-8", "M\xc3\xbcnchen", QStringLiteral("München")},
      {"none, valid UTF-8", "text/html", "M\xc3\xbcnchen \xe2\x82\xac", QStringLiteral("München €")},
      {"none, not UTF-8", "text/html", "M\xfcnchen \x80", QStringLiteral("München €")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server([&](const QByteArray&) { return Page("<!--JVQ-bv:300:4.2.300:-->\r\n" + c.news, c.type); });
    RunCheck(server);
    EXPECT_EQ(news, c.expected);
  }
  // A lone 0xE4 is an unfinished UTF-8 sequence, so without a declared character set it is read as
  // Windows-1252 and gives "ä".
  EXPECT_EQ(BodyText("\xe4", QStringLiteral("text/plain")), QStringLiteral("ä"));
}

TEST_F(UpdateWindowTest, TimeOutAfterTheHeadersIsAFailure) {
  // The head and a few bytes come, the rest never does.
  LocalHttpServer server([](const QByteArray&) {
    Response response = Page("<!--JVQ-bv:300:4.2.300:-->\n");
    // The body has 27 bytes but the header promises 5000, so the client keeps waiting after a
    // valid head with status 200.
    response.DeclaredLength = 5000;
    return response;
  });
  QStringList warnings;
  // The message handler is a plain function pointer, so its lambda cannot capture the local list
  // and reaches it through this static pointer.
  static QStringList* captured = nullptr;
  captured = &warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (captured) *captured << text;
      });
  HttpGetter::SetTimeoutForTests(3000);
  RunCheck(server);
  // The former handler comes back before the pointer is cleared and before the list goes out of
  // scope, so no message can be written to a list that is gone.
  qInstallMessageHandler(previous);
  captured = nullptr;
  EXPECT_EQ(server.targets.size(), 1);
  EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
  EXPECT_TRUE(log.contains(QStringLiteral("GET Failed !")));
  EXPECT_TRUE(log.contains(QStringLiteral("ReasonPhrase = Zeitüberschreitung")))
      << log.join(QLatin1Char('|')).toStdString();
  // The head did arrive with 200, but the log must not report success for a page that was never
  // completed. The single request counted above shows that the time-out is not followed by a
  // second try.
  EXPECT_FALSE(log.contains(QStringLiteral("StatusCode = 200")));
  EXPECT_FALSE(log.contains(QStringLiteral("ReasonPhrase = OK")));
  for (const QString& warning : warnings)
    EXPECT_FALSE(warning.contains(QStringLiteral("abort"), Qt::CaseInsensitive)) << warning.toStdString();
}

// Text before the marker is allowed. The first colon ends the marker name, the second the build
// 153, the third the version 4.0.153, and ":a:b" is ignored. Without a third colon the build is
// still valid but the version text stays empty.
TEST(VersionPage, CutAtTheFirstThreeColons) {
  const VersionPageResult page =
      ReadVersionPage({QStringLiteral("x<!--JVQ-bv:153:4.0.153:a:b-->"), QStringLiteral("n")});
  EXPECT_TRUE(page.MarkerFound);
  EXPECT_EQ(page.Build, 153);
  EXPECT_EQ(page.VersionText, QStringLiteral("4.0.153"));
  EXPECT_EQ(page.News, QStringList{QStringLiteral("n")});
  const VersionPageResult short_ = ReadVersionPage({QStringLiteral("<!--JVQ-bv:153:4.0.153")});
  EXPECT_TRUE(short_.BuildValid);
  EXPECT_EQ(short_.Build, 153);
  EXPECT_EQ(short_.VersionText, QString());
}

// ---- Elevation lookup ---------------------------------------------------------------

class ElevationLookupTest : public UpdateWindowTest {
 protected:
  // The base class saves the settings first; setting the user name earlier would make TearDown
  // restore "kunde" as if it had been there before.
  void SetUp() override {
    UpdateWindowTest::SetUp();
    ElevationSettings.UserName = QStringLiteral("kunde");
  }
  // One test installs a lookup that lives on its own stack, so the global pointer is taken out
  // here before another test can use it.
  void TearDown() override {
    SetElevationLookup(nullptr);
    UpdateWindowTest::TearDown();
  }
  static void SetBase(int service, const QString& base) {
    (service == 0 ? ElevationSettings.XmlUrl : ElevationSettings.SrtmUrl) = base;
  }
  // Gives just the number, in which a failure looks like a height of 0 and a missing connection
  // like kElevationOffline. Reply is the one to use when a test has to tell a failure from sea
  // level.
  int Lookup(int service, const QString& base, double lat, double lon) {
    SetBase(service, base);
    TFormUp window;
    window.ElevationMode = 1;
    return window.LookupElevation(static_cast<quint8>(service), lat, lon);
  }
  ElevationReply Reply(int service, const QString& base, double lat, double lon) {
    SetBase(service, base);
    TFormUp window;
    window.ElevationMode = 1;
    return window.LookupElevationReply(static_cast<quint8>(service), lat, lon);
  }
};

// lineIndex counts from zero: 5 puts five filler lines in front, so the given line becomes the
// sixth of the answer.
QByteArray XmlAnswer(const QByteArray& metersLine, int lineIndex) {
  QByteArray body;
  for (int i = 0; i < lineIndex; ++i) body += "<line" + QByteArray::number(i) + "/>\n";
  return body + metersLine + "\n</height>\n";
}

// Index 4 is the fifth line and is passed over, so its 523 gives 0; index 7 shows that later lines
// are searched as well. The tag may be indented and in capitals, but 523.4 is not a whole number
// and gives 0.
TEST_F(ElevationLookupTest, ServiceZeroReadsMetersFromTheSixthLineOn) {
  const struct {
    QByteArray line;
    int index;
    int expected;
  } cases[] = {
      {"<meters>523</meters>", 5, 523},
      {"<meters>523.4</meters>", 5, 0},
      {"  <METERS>-12</METERS>", 7, -12},
      {"<meters>523</meters>", 4, 0},
  };
  for (const auto& c : cases) {
    LocalHttpServer server([&](const QByteArray&) { return Page(XmlAnswer(c.line, c.index), "application/xml"); });
    EXPECT_EQ(Lookup(0, server.Base(), 47.987654, 7.5), c.expected) << c.line.constData() << " " << c.index;
    // Compares the complete request list, so it also shows that an answer without a usable height
    // is not asked for again. Coordinates go out with six decimals and a point.
    EXPECT_EQ(server.targets, QList<QByteArray>{"/height.php?lat=47.987654&lng=7.500000"});
  }
  LocalHttpServer htmlServer([&](const QByteArray&) { return Page(XmlAnswer("<meters>523</meters>", 5)); });
  EXPECT_EQ(Lookup(0, htmlServer.Base(), 1, 2), 0);
}

// Service one reports a place without data as -32768. The direct lookup hands that number on, and
// LookupElevationOrZero turns it into 0 so that it does not end up as a height.
TEST_F(ElevationLookupTest, ServiceOneNoDataBecomesZeroThroughTheInstalledLookup) {
  LocalHttpServer server([](const QByteArray&) { return Page("-32768\r\n", "text/plain"); });
  EXPECT_EQ(Lookup(1, server.Base(), 47.987654, 7.5), -32768);
  EXPECT_EQ(server.targets.value(0), QByteArray("/srtm3?lat=47.987654&lng=7.500000&username=kunde"));
  WebElevationLookup lookup;
  SetElevationLookup(&lookup);
  EXPECT_EQ(LookupElevationOrZero(1, 47.987654, 7.5), 0);
  LocalHttpServer good([](const QByteArray&) { return Page("412\n", "text/plain"); });
  SetBase(1, good.Base());
  EXPECT_EQ(LookupElevationOrZero(1, 47.5, 7.5), 412);
}

TEST_F(ElevationLookupTest, RetriesUpToThreeTimes) {
  int calls = 0;
  LocalHttpServer server([&](const QByteArray&) {
    Response response = Page("377\n", "text/plain");
    // The first two requests get a 500 and the third the height. The error answers carry 377 in
    // their body too, so the 0 expected further down also shows that the body of a failed answer
    // is not taken as a height.
    if (++calls < 3) response.Status = 500, response.Reason = "Error";
    return response;
  });
  EXPECT_EQ(Lookup(1, server.Base(), 1, 2), 377);
  EXPECT_EQ(calls, 3);
  // The next three requests count to -9, -8 and -7, all below 3, so each of them fails and the
  // tries are used up.
  calls = -10;
  EXPECT_EQ(Lookup(1, server.Base(), 1, 2), 0);  // three failures
}

TEST_F(ElevationLookupTest, NoServerOrOfflineGivesTheOfflineValue) {
  const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(RefusedLocalPort());
  EXPECT_EQ(Lookup(1, refused, 47.5, 7.5), kElevationOffline);
  EXPECT_EQ(Lookup(0, refused, 47.5, 7.5), kElevationOffline);
  // Has to be checked before PermanentLine is switched off: a refused connection gives the offline
  // value silently, while being offline by the settings asks one question and sends no request.
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  Options.PermanentLine = false;
  LocalHttpServer server([](const QByteArray&) { return Page("5\n", "text/plain"); });
  EXPECT_EQ(Lookup(1, server.Base(), 47.5, 7.5), kElevationOffline);
  EXPECT_TRUE(server.targets.isEmpty());
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

// Height is 0 in all these rows, so only Failure tells them from a place at sea level. The text
// quotes the service's own words where it sent some, and otherwise names the empty answer, the
// content type or the missing height. A plain 412 without a content type is turned down as well.
TEST_F(ElevationLookupTest, AnswersWithoutAHeightAreFailuresNotZero) {
  const struct {
    const char* name;
    int service;
    QByteArray body;
    QByteArray type;
    const char* reason;
  } cases[] = {
      {"error text", 1, "ERR: user account not enabled to use the free webservice\n", "text/plain",
       "ERR: user account"},
      {"garbage", 1, "<html><body>Wartung</body></html>\n", "text/html", "Wartung"},
      {"nothing", 1, "", "text/plain", "Leere Antwort"},
      {"no type", 1, "412\n", "", "Inhaltstyp"},
      {"xml without meters", 0, XmlAnswer("<height>523</height>", 5), "application/xml", "Antwort ohne Höhe"},
      {"xml as html", 0, XmlAnswer("<meters>523</meters>", 5), "text/html", "Inhaltstyp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server([&](const QByteArray&) { return Page(c.body, c.type); });
    const ElevationReply reply = Reply(c.service, server.Base(), 47.5, 7.5);
    EXPECT_FALSE(reply.Offline);
    EXPECT_EQ(reply.Height, 0);
    EXPECT_TRUE(reply.Failure.contains(QString::fromUtf8(c.reason))) << reply.Failure.toStdString();
  }
  LocalHttpServer good([](const QByteArray&) { return Page("412\n", "text/plain"); });
  const ElevationReply height = Reply(1, good.Base(), 47.5, 7.5);
  EXPECT_EQ(height.Height, 412);
  EXPECT_TRUE(height.Failure.isEmpty());
}

// The two bytes "41" would pass for a height, but 100 were announced, so the cut answer must not
// be used. Unlike a status 500, which is tried three times, a stall costs one request.
TEST_F(ElevationLookupTest, StallAfterTheHeadersIsAskedOnce) {
  LocalHttpServer server([](const QByteArray&) {
    Response response = Page("41", "text/plain");
    response.DeclaredLength = 100;
    return response;
  });
  HttpGetter::SetTimeoutForTests(3000);
  const ElevationReply reply = Reply(1, server.Base(), 47.5, 7.5);
  EXPECT_EQ(server.targets.size(), 1);
  EXPECT_FALSE(reply.Offline);
  EXPECT_EQ(reply.Height, 0);
  EXPECT_TRUE(reply.Failure.contains(QStringLiteral("Zeitüberschreitung"))) << reply.Failure.toStdString();
}

// The address ends in a slash, yet the request has a single one before "srtm3". The user name is
// encoded as UTF-8: the space becomes %20 and "ü" becomes %C3%BC.
TEST_F(ElevationLookupTest, AddressAndUserNameAreSettings) {
  ElevationSettings.SrtmUrl = QStringLiteral("http://hoehe.example.org/");
  ElevationSettings.XmlUrl.clear();
  EXPECT_EQ(ElevationServiceHost(1), QStringLiteral("hoehe.example.org"));
  EXPECT_EQ(ElevationServiceHost(0), QStringLiteral("XML-Höhendienst (keine Adresse)"));
  ElevationSettings.UserName = QStringLiteral("Max Mü");
  EXPECT_EQ(ElevationRequestUrl(1, 47.987654, 7.5),
            QStringLiteral("http://hoehe.example.org/srtm3?lat=47.987654&lng=7.500000&username=Max%20M%C3%BC"));
  // Neighbouring samples are asked for their own places.
  EXPECT_EQ(ElevationRequestUrl(1, 51.0542, 13.8324),
            QStringLiteral("http://hoehe.example.org/srtm3?lat=51.054200&lng=13.832400&username=Max%20M%C3%BC"));
  // This place differs from the one above by 0.0004 degrees of latitude, about 44 metres. With
  // fewer decimals, neighbouring samples could fall together on one request.
  EXPECT_EQ(ElevationRequestUrl(1, 51.0546, 13.8329),
            QStringLiteral("http://hoehe.example.org/srtm3?lat=51.054600&lng=13.832900&username=Max%20M%C3%BC"));
  EXPECT_EQ(ElevationRequestUrl(1, -33.8688, -151.2093),
            QStringLiteral("http://hoehe.example.org/srtm3?lat=-33.868800&lng=-151.209300&username=Max%20M%C3%BC"));
  EXPECT_EQ(ElevationSettingsMissing(1), QString());
  EXPECT_TRUE(ElevationSettingsMissing(0).startsWith(QStringLiteral("Für den XML-Höhendienst ist keine Adresse")));
  // A name made of spaces counts as missing. Reply then fills in a working address, so the user
  // name is the one thing lacking, and the request is still not sent.
  ElevationSettings.UserName = QStringLiteral("  ");
  EXPECT_TRUE(ElevationSettingsMissing(1).startsWith(
      QStringLiteral("Der Höhendienst hoehe.example.org verlangt einen Benutzernamen")));
  // Nothing is asked of a service the settings leave incomplete.
  LocalHttpServer server([](const QByteArray&) { return Page("5\n", "text/plain"); });
  const ElevationReply reply = Reply(1, server.Base(), 47.5, 7.5);
  EXPECT_TRUE(server.targets.isEmpty());
  EXPECT_TRUE(reply.Failure.contains(QStringLiteral("Benutzernamen")));
}

}  // namespace

// The stretched banner at the top is the program's own banner picture, not
// an empty strip of colour.
TEST(UpdateWindowLookTest, TheTopShowsTheProgramsBanner) {
  // The banner is loaded while this folder is set. The inner block closes the window before the
  // folder is reset at the end, so the other tests start without it.
  SetMakerLibraryFolder(TestMakerLibraryDir());
  {
    TFormUp window;
    const QImage shown = window.Image1->pixmap().toImage();
    const QImage banner = QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER")));
    ASSERT_FALSE(banner.isNull());
    ASSERT_FALSE(shown.isNull());
    // The label holds the picture in its own size and stretches it when drawing, so the pixmap has
    // to match the resource and not the width of the window.
    EXPECT_EQ(shown.size(), banner.size());
    EXPECT_TRUE(window.Image1->hasScaledContents());
  }
  SetMakerLibraryFolder(QString());
}
