// The web altitude correction against a local elevation server: the step q,
// the ramp between lookups, a short last stretch, an unreachable server,
// Escape, a cell that is no number, and the rows at 0 m only.

#include "analysis/pointeditor/altitude_correction.h"
#include "analysis/pointeditor/online_point_commands.h"
#include "model/elevation_lookup.h"
#include "model/elevation_settings.h"
#include "point_editor_test.h"
#include "support/local_servers.h"
#include "ui/online/http_get.h"
#include "ui/online/update_window.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QUrlQuery>
#include <QWidget>

#include <functional>
#include <map>

namespace {

// Runs the altitude correction through real HTTP requests and compares the rows asked for, the
// altitude column and the dialog texts. OpenTrack hides each row number in a latitude and the
// handler built by Serve decodes it again, so a test can answer per row and check the order in
// rows. A test has to open the track, settle the consent (clear the pending flag or queue an
// answer) and set the service address before it calls Run. Lookup, settings, pause and time-out
// are global, so SetUp and TearDown bracket each test with them.
class AltitudeCorrectionTest : public PointEditorTest {
 protected:
  void SetUp() override {
    PointEditorTest::SetUp();
    Options.PermanentLine = true;
    SetElevationPauseForTests(0);
    SetElevationLookup(&lookup_);
    savedElevation_ = ElevationSettings;
    // A run without a user name is refused before anything is asked, so every test needs one
    // unless it checks that refusal.
    ElevationSettings.UserName = QStringLiteral("kunde");
  }
  // The global lookup pointer has to be cleared here, because lookup_ is destroyed with the
  // fixture. The time-out is reset after every test, though a single one changes it, so that its
  // value cannot reach the tests that follow.
  void TearDown() override {
    SetElevationLookup(nullptr);
    ElevationSettings = savedElevation_;
    HttpGetter::SetTimeoutForTests(0);
    SetElevationPauseForTests(-1);
    PointEditorTest::TearDown();
  }

  // n samples at these altitudes; sample i lies at latitude 47 + (i + 1) / 100,
  // so that the request names its row.
  PointEditorState OpenTrack(const std::vector<int>& altitudes) {
    LoadAltitudes(altitudes);
    // Sample 0 is row 1 and gets latitude 47.01, sample 1 is row 2 with 47.02, and so on.
    for (std::size_t i = 0; i < altitudes.size(); ++i)
      GPSCoordList.Append(47.0 + double(i + 1) / 100.0, 7.5, altitudes[i]);
    // Opening comes last, since the state is prepared from the samples and points loaded above.
    return Open();
  }

  // A GeoNames server answering height(row) for the row of the request.
  std::unique_ptr<LocalHttpServer> Serve(std::function<int(int row)> height) {
    // The handler runs long after Serve has returned, so it holds its own copy of height; rows is
    // reached through the fixture, which outlives the server.
    auto server = std::make_unique<LocalHttpServer>([this, height](const QByteArray& target) {
      const QUrlQuery query(QUrl(QString::fromLatin1(target)).query());
      // Latitude 47.06 less 47, times 100, may come out a little beside 6 in floating point.
      // Rounding gives the row all the same, where truncation could give the row before.
      const int row = qRound((query.queryItemValue(QStringLiteral("lat")).toDouble() - 47.0) * 100.0);
      rows << row;
      LocalHttpServer::Response response;
      response.ContentType = "text/plain";
      response.Body = QByteArray::number(height(row)) + "\n";
      return response;
    });
    // The settings now point at this server, so the caller must keep the returned pointer until
    // its run is over.
    ElevationSettings.SrtmUrl = server->Base();
    return server;
  }

  // By default a row with an altitude other than 0 is left alone; allRows includes those too. The
  // tests expect true once rows were corrected, even if the run then broke off, and false if it
  // ended before the first.
  bool Run(PointEditorState& state, bool allRows = false) {
    return OnlinePointCommands().CorrectAltitudes(state, allRows, 1);
  }

  WebElevationLookup lookup_;
  TElevationSettings savedElevation_;
  QList<int> rows;  // the rows looked up, in order
};

// The argument is the index of the last sample, one less than the number of rows: 51 rows give 50
// and still step 2, 52 rows give 51 and step 5. Each pair of neighbouring cases holds the upper
// bound of one step and the first value of the next.
TEST(ElevationStep, ByLastSample) {
  const std::map<int, int> cases = {{0, 1},    {10, 1},    {11, 2},    {50, 2},    {51, 5},   {500, 5},
                                    {501, 10}, {1500, 10}, {1501, 20}, {3500, 20}, {3501, 25}};
  for (const auto& [lastSample, q] : cases) EXPECT_EQ(ElevationLookupStep(lastSample), q) << lastSample;
}

TEST_F(AltitudeCorrectionTest, EveryFifthRowIsLookedUpAndTheRowsBetweenRamp) {
  PointEditorState state = OpenTrack(std::vector<int>(56, 0));  // LastSample 55: q = 5
  // Row 1 gives 100 and row 6 150; the others a steady climb beyond.
  auto server = Serve([](int row) { return row == 1 ? 100 : row == 6 ? 150 : 100 + 10 * (row - 1); });
  // A freshly opened state still has its consent pending, so the run asks first and takes this
  // answer.
  dialogs.answers << DialogAnswer::Yes;
  ASSERT_TRUE(Run(state));
  EXPECT_EQ(rows.mid(0, 3), (QList<int>{1, 6, 11}));
  // Rows 1, 6, 11 and so on up to 56 make 55 / 5 + 1 = 12 lookups.
  EXPECT_EQ(rows.size(), 12);
  // From 100 in row 1 to 150 in row 6 the ramp adds 50 / 5 = 10 per row.
  EXPECT_EQ(Column(state, ColAltitude).mid(0, 6), (QStringList{"100", "110", "120", "130", "140", "150"}));
  EXPECT_EQ(state.Table.Cell(56, ColAltitude), QStringLiteral("650"));
  // The corrected altitude must reach the track line as well as the table. Its text from the third
  // field on is the altitude: row 3 has 100 + 2 * 10 = 120.
  EXPECT_EQ(state.Table.TrackLine(3).section(QLatin1Char(';'), 2), QStringLiteral("120"));
  EXPECT_TRUE(state.Modified);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(
      dialogs.questions[0].text.startsWith(QStringLiteral("Diese Funktion basiert auf dem 127.0.0.1 Webservice.")));

  // Agreed once: the next run asks nothing.
  rows.clear();
  // The first run left no row at 0 m, so this one needs allRows to have anything to look up.
  ASSERT_TRUE(Run(state, true));
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(rows.size(), 12);
}

TEST_F(AltitudeCorrectionTest, ShortLastStretchLeavesTheRowLookedUpBefore) {
  // Rows 51 and 54 are only 3 apart, so the ramp there has to divide by 3 and not by q: (900 -
  // 600) / 3 = 100 per row. Dividing by 5 would give 660 in row 52.
  PointEditorState state = OpenTrack(std::vector<int>(54, 0));  // q = 5, last lookups at rows 51 and 54
  state.ElevationConsentPending = false;
  auto server = Serve([](int row) { return row == 54 ? 900 : 600; });
  ASSERT_TRUE(Run(state));
  EXPECT_EQ(rows.mid(rows.size() - 2), (QList<int>{51, 54}));
  EXPECT_EQ(Column(state, ColAltitude).mid(49), (QStringList{"600", "600", "700", "800", "900"}));  // rows 50 .. 54
}

TEST_F(AltitudeCorrectionTest, UnreachableFirstRequestChangesNothingAndSaysSo) {
  PointEditorState state = OpenTrack({0, 0, 0, 0});
  state.ElevationConsentPending = false;
  // Copies from before the run, to show that the track lines stay untouched along with the table.
  const QStringList lines = {state.Table.TrackLine(1), state.Table.TrackLine(4)};
  ElevationSettings.SrtmUrl = QStringLiteral("http://127.0.0.1:%1").arg(RefusedLocalPort());
  EXPECT_FALSE(Run(state));
  EXPECT_EQ(Column(state, ColAltitude), (QStringList{"0", "0", "0", "0"}));
  EXPECT_EQ((QStringList{state.Table.TrackLine(1), state.Table.TrackLine(4)}), lines);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Der Höhendienst 127.0.0.1 konnte nicht erreicht werden (Verbindung abgelehnt).\r\r"
                           "Die Höhenkorrektur wurde in Zeile 1 beendet; es wurde keine Höhe geändert."));
}

// A service that goes away during the run (its server stops, or the proxy
// in between does): the run ends at the first row it cannot ask, keeps the
// rows corrected so far and says how many they are.
TEST_F(AltitudeCorrectionTest, ServiceLostDuringTheRunKeepsTheRowsDoneAndCountsThem) {
  const quint16 closedPort = RefusedLocalPort();
  // Both ways leave the server object running and only redirect the next request to a port that
  // refuses connections.
  const struct {
    const char* name;
    std::function<void()> loseService;
  } cases[] = {
      {"server down", [&] { ElevationSettings.SrtmUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort); }},
      {"proxy unreachable",
       [&] {
         Options.ProxyHost = QStringLiteral("127.0.0.1");
         Options.ProxyPort = closedPort;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    rows.clear();
    // Each pass has to start with a direct connection; the address changed by the first case is
    // set anew by Serve.
    Options.ProxyHost.clear();
    // Row 3 already has the 120 m the server will answer. It is asked for but not changed, which
    // is why the message counts 2 rows although three were answered.
    PointEditorState state = OpenTrack({0, 0, 120, 0, 0});  // q = 1
    state.ElevationConsentPending = false;
    auto server = Serve([&](int row) {
      if (row == 3) c.loseService();  // answered, but nothing behind the next request
      return row == 3 ? 120 : 300 + row;
    });
    EXPECT_TRUE(Run(state, true));
    EXPECT_EQ(rows, (QList<int>{1, 2, 3}));
    EXPECT_EQ(Column(state, ColAltitude), (QStringList{"301", "302", "120", "0", "0"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    // The reason in the brackets depends on how the service was lost, so only the text before and
    // after it is compared.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Höhendienst 127.0.0.1 konnte nicht erreicht werden (")))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QStringLiteral(").\r\rDie Höhenkorrektur wurde in Zeile 4 beendet; "
                                     "bis dahin wurden die Höhen von 2 Zeilen geändert.")))
        << text.toStdString();
  }
}

TEST_F(AltitudeCorrectionTest, EscapeStopsBeforeTheNextRow) {
  PointEditorState state = OpenTrack(std::vector<int>(8, 0));  // q = 1
  state.ElevationConsentPending = false;
  QWidget focus;
  auto server = Serve([&](int row) {
    // The key press is posted, not sent: it waits in the queue while row 3 is answered, so that
    // row is still written and the run ends before row 4. The queue takes ownership of the event,
    // hence the plain new.
    if (row == 3) QCoreApplication::postEvent(&focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return 200 + row;
  });
  ASSERT_TRUE(Run(state));
  EXPECT_EQ(rows, (QList<int>{1, 2, 3}));
  EXPECT_EQ(Column(state, ColAltitude), (QStringList{"201", "202", "203", "0", "0", "0", "0", "0"}));
}

TEST_F(AltitudeCorrectionTest, OnlyRowsAtZeroUnlessAllRows) {
  PointEditorState state = OpenTrack({0, 0, 250, 0});
  state.ElevationConsentPending = false;
  auto server = Serve([](int row) { return 300 + row; });
  ASSERT_TRUE(Run(state));
  // With q = 1 each row stands for itself: row 3 has 250 m, so it is neither asked for nor
  // overwritten by a ramp between its neighbours.
  EXPECT_EQ(rows, (QList<int>{1, 2, 4}));
  EXPECT_EQ(Column(state, ColAltitude), (QStringList{"301", "302", "250", "304"}));
}

TEST_F(AltitudeCorrectionTest, CellThatIsNoNumberEndsTheRunKeepingRowsDone) {
  PointEditorState state = OpenTrack({0, 0, 0, 0});
  state.ElevationConsentPending = false;
  // Rows 1 and 2 are finished when the run meets this text. It stays as typed, and row 4 is not
  // reached.
  state.Table.SetCell(3, ColAltitude, QStringLiteral("12a"));
  auto server = Serve([](int row) { return 400 + row; });
  ASSERT_TRUE(Run(state, true));
  EXPECT_EQ(Column(state, ColAltitude), (QStringList{"401", "402", "12a", "0"}));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Zeile 3")));
}

TEST_F(AltitudeCorrectionTest, DeclinedConsentDoesNothing) {
  PointEditorState state = OpenTrack({0, 0});
  auto server = Serve([](int) { return 1; });
  dialogs.answers << DialogAnswer::No;
  EXPECT_FALSE(Run(state));
  EXPECT_TRUE(rows.isEmpty());
  // A refusal is not remembered as an answer, so the next run would ask again.
  EXPECT_TRUE(state.ElevationConsentPending);
}

// An answer without a height ends the run with a message naming the
// service; rows done keep their new values, the row asked for and all after
// it keep their own.
TEST_F(AltitudeCorrectionTest, AnswerWithoutAHeightEndsTheRunAndWritesNothingForItsRow) {
  // The message quotes what the service sent; an empty body has nothing to quote and gets a
  // wording of its own.
  const struct {
    const char* name;
    QByteArray body;
    const char* reason;
  } cases[] = {
      {"error text", "ERR: user does not exist.", "ERR: user does not exist."},
      {"garbage", "<html>Wartung</html>", "<html>Wartung</html>"},
      {"nothing", "", "Leere Antwort"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    rows.clear();
    PointEditorState state = OpenTrack({250, 260, 270, 280});  // q = 1
    state.ElevationConsentPending = false;
    // Serve can answer only with numbers, so this handler decodes the row itself and sends the
    // case's body from row 3 on.
    auto server = std::make_unique<LocalHttpServer>([&](const QByteArray& target) {
      const QUrlQuery query(QUrl(QString::fromLatin1(target)).query());
      const int row = qRound((query.queryItemValue(QStringLiteral("lat")).toDouble() - 47.0) * 100.0);
      rows << row;
      LocalHttpServer::Response response;
      response.ContentType = "text/plain";
      response.Body = row < 3 ? QByteArray::number(500 + row) : c.body;
      return response;
    });
    ElevationSettings.SrtmUrl = server->Base();
    Run(state, true);
    // The last request is the one for row 3: the run does not skip the bad row and try the next.
    EXPECT_EQ(rows.last(), 3);
    EXPECT_EQ(Column(state, ColAltitude), (QStringList{"501", "502", "270", "280"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Höhendienst 127.0.0.1 lieferte für Zeile 3 keine Höhe.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
  }
}

TEST_F(AltitudeCorrectionTest, StalledServiceCostsOneTimeOutPerRun) {
  PointEditorState state = OpenTrack(std::vector<int>(8, 0));  // q = 1: eight lookups if it went on
  state.ElevationConsentPending = false;
  LocalHttpServer server([&](const QByteArray&) {
    LocalHttpServer::Response response;
    response.ContentType = "text/plain";
    // This part alone would read as a height of 4 m. The column must still show 0 everywhere, so
    // an incomplete answer is not used.
    response.Body = "4";
    response.DeclaredLength = 100;  // the rest never comes
    return response;
  });
  ElevationSettings.SrtmUrl = server.Base();
  HttpGetter::SetTimeoutForTests(3000);
  EXPECT_FALSE(Run(state, true));
  // Going on after the time-out would cost a further wait for each of the seven other rows.
  EXPECT_EQ(server.targets.size(), 1);
  EXPECT_EQ(Column(state, ColAltitude), QStringList(8, QStringLiteral("0")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Zeitüberschreitung")));
}

TEST_F(AltitudeCorrectionTest, MissingAddressOrUserNameIsNamedAndNothingIsAsked) {
  PointEditorState state = OpenTrack({0, 0});
  // The server would answer, so it is the settings alone that stop both runs.
  auto server = Serve([](int) { return 1; });
  ElevationSettings.UserName.clear();
  EXPECT_FALSE(Run(state));
  // The name is put back so that the second run fails for the missing address only.
  ElevationSettings.UserName = QStringLiteral("kunde");
  ElevationSettings.SrtmUrl.clear();
  EXPECT_FALSE(Run(state));
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_TRUE(dialogs.questions.isEmpty());  // no consent asked either
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("verlangt einen Benutzernamen")));
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("Für den SRTM3-Höhendienst ist keine Adresse")));
  EXPECT_TRUE(state.ElevationConsentPending);
}

}  // namespace
