// The distance calculator: the separator retry that makes the results show
// a point, the degree-minute form, mixed forms that change nothing, the
// place menu from the geo-data files and the web route handed to the
// browser.

#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/place_list.h"
#include "model/options.h"
#include "platform/format_settings.h"
#include "render/render_context.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/test_files.h"
#include "widgets/speed_button.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

class DistanceCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    context_.GeoFolder = temp_.filePath(QStringLiteral("GEO"));
    context_.DataFolder = temp_.filePath(QStringLiteral("data"));
    QDir().mkpath(context_.GeoFolder);
    QDir().mkpath(context_.DataFolder);
  }

  void Type(const char* lat1, const char* lon1, const char* lat2, const char* lon2) {
    window_.Latitude1->setText(QString::fromLatin1(lat1));
    window_.Longitude1->setText(QString::fromLatin1(lon1));
    window_.Latitude2->setText(QString::fromLatin1(lat2));
    window_.Longitude2->setText(QString::fromLatin1(lon2));
  }
  QString Km() const { return window_.ResultKm->text(); }
  QString M() const { return window_.ResultM->text(); }

  QTemporaryDir temp_;
  RenderContext context_;
  ScopedRenderContext scoped_{context_};
  OptionsGuard settings_;
  FakeMainWindow main_;
  RecordingShell shell_;
  TFormDist window_;
};

TEST_F(DistanceCalculatorTest, PointTextsAreReadAfterTheRetryAndShownWithAPoint) {
  window_.FormShow();
  window_.FlatButton1Click();  // the four defaults "0.00000": identical points
  EXPECT_EQ(Km(), QStringLiteral("0.00"));
  EXPECT_EQ(M(), QStringLiteral("0.00"));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));

  Type("50.1166667", "8.666667", "48.1351", "11.5820");
  window_.FlatButton1Click();
  EXPECT_EQ(Km(), QStringLiteral("305.61"));
  EXPECT_EQ(M(), QStringLiteral("305610.53"));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  EXPECT_FALSE(window_.EnterMovesFocus);
}

TEST_F(DistanceCalculatorTest, CommaTextsKeepTheComma) {
  Type("50,1166667", "8,666667", "48,1351", "11,5820");
  window_.FlatButton1Click();
  EXPECT_EQ(Km(), QStringLiteral("305,61"));
  EXPECT_EQ(M(), QStringLiteral("305610,53"));
}

TEST_F(DistanceCalculatorTest, HemisphereDegreesAndMinutes) {
  // N 50° 5.06', E 8° 40' against the same place in decimal degrees.
  Type("N5005.060", "E00840.000", "50,0843333333", "8,6666666667");
  window_.FlatButton1Click();
  EXPECT_EQ(Km(), QStringLiteral("0,00"));
  Type("N5005.060", "E00840.000", "49,0843333333", "8,6666666667");
  window_.FlatButton1Click();
  EXPECT_EQ(Km(), QStringLiteral("111,12"));  // one degree of latitude
}

TEST_F(DistanceCalculatorTest, MixedFormsLeaveTheResults) {
  Type("50,1166667", "8,666667", "48.1351", "11.5820");
  window_.ResultKm->setText(QStringLiteral("1,00"));
  window_.ResultM->setText(QStringLiteral("1000,00"));
  window_.FlatButton1Click();
  EXPECT_EQ(Km(), QStringLiteral("1,00"));
  EXPECT_EQ(M(), QStringLiteral("1000,00"));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// Typed as a user types and computed with a click: whichever field holds
// the other separator than the first latitude, the entry does not read
// and the results stay (a comma field was once read as 0 degrees under the
// point, Frankfurt-Munich then gave 5629,47 km).
TEST_F(DistanceCalculatorTest, OneSeparatorRuleForAllFourFields) {
  struct Case {
    const char *lat1, *lon1, *lat2, *lon2;
    const char* km;  // nullptr: unchanged
  };
  const Case cases[] = {
      {"50.1166667", "8.666667", "48,1351", "11,5820", nullptr},
      {"50.1166667", "8,666667", "48.1351", "11.5820", nullptr},
      {"50.1166667", "8.666667", "48.1351", "11,5820", nullptr},
      {"50,1166667", "8.666667", "48,1351", "11,5820", nullptr},
      {"50.1166667", "8.666667", "48.1351", "11.5820", "305.61"},
      {"50,1166667", "8,666667", "48,1351", "11,5820", "305,61"},
      {"N5007.000", "E00840.000", "N4808.106", "E01134.920", "305,61"},
  };
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  for (const Case& c : cases) {
    window_.ResultKm->setText(QStringLiteral("1,00"));
    const struct {
      QLineEdit* edit;
      const char* text;
    } fields[] = {{window_.Latitude1, c.lat1},
                  {window_.Longitude1, c.lon1},
                  {window_.Latitude2, c.lat2},
                  {window_.Longitude2, c.lon2}};
    for (const auto& f : fields) {
      f.edit->clear();
      QTest::keyClicks(f.edit, QString::fromLatin1(f.text));
    }
    QTest::mouseClick(window_.FlatButton1, Qt::LeftButton);
    EXPECT_EQ(Km(), c.km ? QString::fromLatin1(c.km) : QStringLiteral("1,00"))
        << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

TEST_F(DistanceCalculatorTest, TheRouteGoesEncodedAsOneArgument) {
  Type("50.1 & more", "8.6", "48,1", "11 5");
  window_.OpenWebRoute();  // no browser set: the desktop opens it
  ASSERT_EQ(shell_.encodedUrls.size(), 1);
  const QUrl route(shell_.encodedUrls[0]);
  EXPECT_EQ(route.path(), QStringLiteral("/maps"));
  const QUrlQuery query(route);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("saddr"), QUrl::FullyDecoded), QStringLiteral("50.1 & more,8.6"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("daddr"), QUrl::FullyDecoded), QStringLiteral("48,1,11 5"));

  const QString browser = temp_.filePath(QStringLiteral("browser"));
  ASSERT_TRUE(WriteFile(browser, "#!/bin/sh\n"));
  Options.BrowserPath = browser;
  window_.MySpeedButton3Click();
  ASSERT_EQ(shell_.started, QStringList{browser});
  ASSERT_EQ(shell_.startArguments.size(), 1);
  ASSERT_EQ(shell_.startArguments[0].size(), 1);
  const QString argument = shell_.startArguments[0][0];
  EXPECT_FALSE(argument.contains(QLatin1Char(' ')));
  EXPECT_TRUE(argument.contains(QStringLiteral("saddr=50.1%20%26%20more,8.6&daddr=48%2C1,11%205")))
      << argument.toStdString();
}

TEST_F(DistanceCalculatorTest, PlacesFillTheChosenPoint) {
  window_.MySpeedButton1Click(Qt::NoModifier);  // no list installed: nothing
  EXPECT_TRUE(window_.PlaceListPending);
  EXPECT_EQ(window_.PlaceTarget, 0);

  // Both lists are Windows-1252 text.
  ASSERT_TRUE(WriteFile(context_.GeoFolder + QStringLiteral("/GeoDatas_000.dat"),
                        "[ca]\nFrankfurt,50.1166667,8.666667\nM\xfc"
                        "nchen,48.1351,11.5820\n"));
  ASSERT_TRUE(WriteFile(context_.DataFolder + QStringLiteral("/GeoDatas_User.dat"),
                        "; my places\nfar away,1,1\n[UC]\nH\xfc"
                        "tte,47.5,11.0\n,0,0\n[mo]\nGipfel,47,11\n"));
  window_.MySpeedButton1Click(Qt::NoModifier);
  EXPECT_FALSE(window_.PlaceListPending);
  QStringList names;
  for (QAction* item : window_.PlaceMenu->actions()) names << item->text();
  // "[ca]" and "[UC]" head sections; "far away" lies before the user's
  // section, "Gipfel" after it.
  ASSERT_EQ(names,
            (QStringList{QStringLiteral("Frankfurt"), QString::fromUtf8("München"), QString::fromUtf8("Hütte")}));
  EXPECT_EQ(window_.PlaceTarget, 1);
  window_.PlaceMenu->actions()[1]->trigger();
  EXPECT_EQ(window_.Latitude1->text(), QStringLiteral("48.1351"));
  EXPECT_EQ(window_.Longitude1->text(), QStringLiteral("11.5820"));
  EXPECT_EQ(main_.waves, QList<int>{9});
  EXPECT_EQ(window_.PlaceTarget, 0);

  window_.MySpeedButton2Click();
  window_.PlaceMenu->hide();
  window_.PlaceMenu->actions()[2]->trigger();
  EXPECT_EQ(window_.Latitude2->text(), QStringLiteral("47.5"));
  EXPECT_EQ(window_.Longitude2->text(), QStringLiteral("11.0"));
  EXPECT_EQ(window_.Latitude1->text(), QStringLiteral("48.1351"));
}

// The user's list as the system's text editor saves it (UTF-8, with or
// without a byte-order mark) or as older installations hold it
// (Windows-1252): the calculators offer the names as written.
TEST_F(DistanceCalculatorTest, TheUsersPlacesReadInUtf8OrWindows1252) {
  ASSERT_TRUE(
      WriteFile(context_.GeoFolder + QStringLiteral("/GeoDatas_000.dat"), "[ca]\nFrankfurt,50.1166667,8.666667\n"));
  const struct {
    const char* encoding;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8", QByteArray("[uc]\r\nMeine H\xc3\xbctte,47.5,11.0\r\nStra\xc3\x9f"
                           "enkreuz \xe2\x82\xac,47.6,11.1\r\n")},
      {"UTF-8 with a byte-order mark", QByteArray("\xef\xbb\xbf[uc]\r\nMeine H\xc3\xbctte,47.5,11.0\r\nStra\xc3\x9f"
                                                  "enkreuz \xe2\x82\xac,47.6,11.1\r\n")},
      {"Windows-1252", QByteArray("[uc]\r\nMeine H\xfctte,47.5,11.0\r\nStra\xdf"
                                  "enkreuz \x80,47.6,11.1\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    ASSERT_TRUE(WriteFile(context_.DataFolder + QStringLiteral("/GeoDatas_User.dat"), c.bytes));
    TFormDist window;  // a window reads the lists once
    QTest::mouseClick(window.MySpeedButton1, Qt::LeftButton);
    QStringList names;
    for (QAction* item : window.PlaceMenu->actions()) names << item->text();
    window.PlaceMenu->hide();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Frankfurt"), QString::fromUtf8("Meine Hütte"),
                                  QString::fromUtf8("Straßenkreuz €")}));
  }
}

TEST(PlaceList, OnlyTheUsersSectionAndNothingAfterAnEarlierSection) {
  const QStringList user = {QStringLiteral("a,1,1"), QStringLiteral("[uc]"), QStringLiteral("b,2,2"),
                            QStringLiteral("[uc2]"), QStringLiteral("c,3,3")};
  EXPECT_EQ(UserPlaceLines(user), (QStringList{QStringLiteral("[uc]"), QStringLiteral("b,2,2")}));
  // Another section first ends the search before the user's one is found.
  EXPECT_TRUE(UserPlaceLines({QStringLiteral("[po]"), QStringLiteral("[uc]"), QStringLiteral("b,2,2")}).isEmpty());
}

}  // namespace
