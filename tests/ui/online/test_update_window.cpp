// The version check and the web elevation lookup against a local HTTP
// server: the outcomes of the version page, the request log, time-out and
// abort, and the heights read from both services.

#include "model/elevation_lookup.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/local_servers.h"
#include "support/options_guard.h"
#include "ui/online/http_get.h"
#include "ui/online/update_window.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Response = LocalHttpServer::Response;

Response Page(const QByteArray& body, const QByteArray& type = "text/html") {
  Response response;
  response.Body = body;
  response.ContentType = type;
  return response;
}

class UpdateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options.PermanentLine = true;
    Options.ProxyHost.clear();
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    TFormUp::SetShowHook({});
    HttpGetter::SetTimeoutForTests(0);
  }

  // Runs the check as the opener does, against the server's pages.
  int RunCheck(LocalHttpServer& server, const std::function<void(TFormUp&)>& during = {}) {
    TFormUp window;
    window.OwnBuildNumber = 152;
    window.BaseUrl = server.Base() + QStringLiteral("/tv");
    TFormUp::SetShowHook([&](TFormUp& shown) {
      if (during) during(shown);
      shown.FormActivate();
      label1 = shown.Label1->text();
      label1Left = shown.Label1->x();
      label2 = shown.Label2->text();
      news = shown.Memo1->toPlainText();
      log = shown.Memo2->toPlainText().split(QLatin1Char('\n'));
    });
    return window.ShowModal();
  }

  OptionsGuard options_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QString label1, label2, news;
  int label1Left = 0;
  QStringList log;
};

TEST_F(UpdateWindowTest, HigherBuildListsTheNewsWithItsSoundEvenWithSoundsOff) {
  LocalHttpServer server(
      [](const QByteArray&) { return Page("<!--JVQ-bv:200:4.1.200:-->\r\nNeu: Karten\r\nNeu: Export\r\n"); });
  RunCheck(server);
  EXPECT_EQ(server.targets, QList<QByteArray>{"/tv/Sharindex.htm"});
  EXPECT_TRUE(server.requests.value(0).contains("User-Agent: Mozilla/3.0 (compatible)"));
  EXPECT_TRUE(server.requests.value(0).contains("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
  EXPECT_EQ(main_.waves, QList<int>{7});
  EXPECT_FALSE(Options.SoundsEnabled);
  EXPECT_EQ(label1, QStringLiteral("Neue Version erhältlich:"));
  EXPECT_EQ(label1Left, 65);
  EXPECT_EQ(label2, QStringLiteral("Trailvex Version 4.1.200 (bv: 200)"));
  EXPECT_EQ(news, QStringLiteral("Neu: Karten\nNeu: Export"));
  EXPECT_EQ(log.value(0), QStringLiteral("Not using proxy"));
  EXPECT_EQ(log.value(1), QStringLiteral("StatusCode = 200"));
  EXPECT_TRUE(log.contains(QStringLiteral("hdr>Content-Type: text/html")));
}

TEST_F(UpdateWindowTest, EqualBuildHasNoNews) {
  LocalHttpServer server([](const QByteArray&) { return Page("<!--JVQ-bv:152:4.0.152:-->\nalt\n"); });
  Options.SoundsEnabled = true;
  RunCheck(server);
  EXPECT_EQ(main_.waves, QList<int>{6});
  EXPECT_EQ(label1, QStringLiteral("Keine neue Version verfügbar"));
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
  QList<int> waves;
};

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
  EXPECT_TRUE(log.contains(QStringLiteral("GET Failed !")));
  EXPECT_TRUE(log.contains(QStringLiteral("ReasonPhrase = Not Found")));
  EXPECT_EQ(label2, QString());
}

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
  bool homepageEnabled = true;
  QElapsedTimer clock;
  clock.start();
  const int result = RunCheck(server, [&](TFormUp& window) {
    QTimer::singleShot(150, &window, [&] {
      homepageEnabled = window.BitBtn1->isEnabled();
      window.BitBtn2->click();
    });
  });
  EXPECT_EQ(result, TFormUp::ResultAbort);
  EXPECT_FALSE(homepageEnabled);
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(UpdateWindowTest, OfflineShowsTheAdvisorAndAsksNothing) {
  Options.PermanentLine = false;
  LocalHttpServer server([](const QByteArray&) { return Page("x"); });
  RunCheck(server);
  EXPECT_TRUE(server.targets.isEmpty());
  EXPECT_EQ(label1, QStringLiteral("UpdateCheck nicht erreichbar!"));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.startsWith(QStringLiteral("Es besteht keine Verbindung zum Internet.")));
}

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
  void TearDown() override {
    SetElevationServiceBaseForTests(0, {});
    SetElevationServiceBaseForTests(1, {});
    SetElevationLookup(nullptr);
    UpdateWindowTest::TearDown();
  }
  int Lookup(int service, const QString& base, double lat, double lon) {
    SetElevationServiceBaseForTests(service, base);
    TFormUp window;
    window.ElevationMode = 1;
    return window.LookupElevation(static_cast<quint8>(service), lat, lon);
  }
};

QByteArray XmlAnswer(const QByteArray& metersLine, int lineIndex) {
  QByteArray body;
  for (int i = 0; i < lineIndex; ++i) body += "<line" + QByteArray::number(i) + "/>\n";
  return body + metersLine + "\n</height>\n";
}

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
    EXPECT_EQ(server.targets, QList<QByteArray>{"/height.php?lat=47.99&lng=7.50"});
  }
  LocalHttpServer htmlServer([&](const QByteArray&) { return Page(XmlAnswer("<meters>523</meters>", 5)); });
  EXPECT_EQ(Lookup(0, htmlServer.Base(), 1, 2), 0);
}

TEST_F(ElevationLookupTest, ServiceOneNoDataBecomesZeroThroughTheInstalledLookup) {
  LocalHttpServer server([](const QByteArray&) { return Page("-32768\r\n", "text/plain"); });
  EXPECT_EQ(Lookup(1, server.Base(), 47.987654, 7.5), -32768);
  EXPECT_EQ(server.targets.value(0), QByteArray("/srtm3?lat=47.99&lng=7.50"));
  WebElevationLookup lookup;
  SetElevationLookup(&lookup);
  EXPECT_EQ(LookupElevationOrZero(1, 47.987654, 7.5), 0);
  LocalHttpServer good([](const QByteArray&) { return Page("412\n", "text/plain"); });
  SetElevationServiceBaseForTests(1, good.Base());
  EXPECT_EQ(LookupElevationOrZero(1, 47.5, 7.5), 412);
}

TEST_F(ElevationLookupTest, RetriesUpToThreeTimes) {
  int calls = 0;
  LocalHttpServer server([&](const QByteArray&) {
    Response response = Page("377\n", "text/plain");
    if (++calls < 3) response.Status = 500, response.Reason = "Error";
    return response;
  });
  EXPECT_EQ(Lookup(1, server.Base(), 1, 2), 377);
  EXPECT_EQ(calls, 3);
  calls = -10;
  EXPECT_EQ(Lookup(1, server.Base(), 1, 2), 0);  // three failures
}

TEST_F(ElevationLookupTest, NoServerOrOfflineGivesTheOfflineValue) {
  const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(RefusedLocalPort());
  EXPECT_EQ(Lookup(1, refused, 47.5, 7.5), kElevationOffline);
  EXPECT_EQ(Lookup(0, refused, 47.5, 7.5), kElevationOffline);
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  Options.PermanentLine = false;
  LocalHttpServer server([](const QByteArray&) { return Page("5\n", "text/plain"); });
  EXPECT_EQ(Lookup(1, server.Base(), 47.5, 7.5), kElevationOffline);
  EXPECT_TRUE(server.targets.isEmpty());
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

}  // namespace
