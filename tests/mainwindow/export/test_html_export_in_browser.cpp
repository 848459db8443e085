// The exported page as a browser reads it: loaded from its folder in the
// embedded browser, with every request and console message recorded and
// every request off this machine refused.

#include "mainwindow/export/html_export.h"
#include "mainwindow/export/html_map_block.h"
#include "mainwindow/mapview/map_page_loader.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>
#include "support/test_paths.h"

namespace {

// Generous: the browser starts its helper processes on a busy machine.
constexpr int kBrowserWaitMs = 180000;

class RequestRecorder : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    if (url.isLocalFile()) {
      local << url;
    } else {
      remote << url;
      info.block(true);  // tests reach no server
    }
  }
  QList<QUrl> local, remote;
};

class ConsoleRecorder : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  QStringList errors, all;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    const QString text = QStringLiteral("%1:%2 %3").arg(source).arg(line).arg(message);
    all << text;
    // Tiles are refused by the test (no server is reached); anything else is the page's.
    if (level == ErrorMessageLevel && !source.contains(QStringLiteral("tile.openstreetmap.org"))) errors << text;
  }
};

// Keeps the map, the line and the markers that the page's own load() makes,
// so that the test can ask them; runs before the page's onload.
const char* const kCapture = R"(
  window.captured = {markers: []};
  var makeMap = L.map, makeLine = L.polyline, makeMarker = L.marker;
  L.map = function() { return window.captured.map = makeMap.apply(this, arguments); };
  L.polyline = function() { return window.captured.line = makeLine.apply(this, arguments); };
  L.marker = function() { var m = makeMarker.apply(this, arguments); window.captured.markers.push(m); return m; };
)";

class HtmlExportInBrowserTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SetMakerLibraryFolder(TestMakerLibraryDir());
    html_ = dir_.filePath(QStringLiteral("html")) + QLatin1Char('/');
    Options.HtmlFolder = html_;
    Options.KmzFolder = dir_.filePath(QStringLiteral("kmz")) + QLatin1Char('/');
    Options.MapPictureFolder = dir_.filePath(QStringLiteral("maps")) + QLatin1Char('/');
    Options.HtmlHeader.clear();
    Options.HtmlFooter.clear();
    Options.AdvisorBox = false;
    Options.HtmlStartBrowser = false;
    Options.MapApiEnabled = true;
    Options.MapMarkerFlags = 1;
    Options.HtmlThumbnails = true;
    Options.HtmlTable = true;
    Options.HtmlSplitTimes = true;
    Options.HtmlThumbMax = 250;
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    Options.RecordingLoaded = true;
    request_.Profile = QImage(800, 550, QImage::Format_RGB32);
    request_.Profile.fill(QColor(40, 120, 200));
    request_.FileVersion = QStringLiteral("4.0.152");

    view_ = std::make_unique<QWebEngineView>();
    page_ = new ConsoleRecorder(view_.get());
    view_->setPage(page_);
    page_->profile()->setUrlRequestInterceptor(&requests_);
    QWebEngineScript capture;
    capture.setName(QStringLiteral("capture"));
    capture.setSourceCode(QString::fromLatin1(kCapture));
    capture.setInjectionPoint(QWebEngineScript::DocumentReady);
    capture.setWorldId(QWebEngineScript::MainWorld);
    page_->scripts().insert(capture);
    view_->resize(1000, 900);
    view_->show();
  }
  void TearDown() override {
    page_->profile()->setUrlRequestInterceptor(nullptr);
    view_.reset();
    GPSCoordList.Clear();
    SetMakerLibraryFolder(QString());
    EmptyRecordingTest::TearDown();
  }

  // A ride of Count samples along a line; the last point lies far beyond.
  void FillTrack(int count) {
    LastSample = count - 1;
    for (int k = 0; k < count; ++k) {
      Recording->Distance[k] = 0.01 * k;
      Recording->Altitude[k] = 500 + k % 50;
      Recording->Temperature[k] = -40.0;
      const bool last = k == count - 1;
      GPSCoordList.Append(last ? 48.6 : 48.1 + 0.00001 * k, last ? 12.4 : 11.5 + 0.00001 * k, 500);
    }
  }

  void Load(const QString& page) {
    QSignalSpy finished(view_.get(), &QWebEngineView::loadFinished);
    view_->load(QUrl::fromLocalFile(page));
    ASSERT_TRUE(finished.wait(kBrowserWaitMs));
    ASSERT_TRUE(finished.first().first().toBool());
  }

  QString Js(const QString& script) {
    QString value;
    EXPECT_TRUE(RunPageScriptAndWait(*view_, script, &value, kBrowserWaitMs)) << script.toStdString();
    return value;
  }

  QTemporaryDir dir_;
  QString html_;
  HtmlExportRequest request_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  RequestRecorder requests_;
  ConsoleRecorder* page_ = nullptr;
  std::unique_ptr<QWebEngineView> view_;
};

// A long track: the line holds every fifth point and the true end once, and
// the map is fitted to all of it, the far end point included.
TEST_F(HtmlExportInBrowserTest, TheMapDrawsTheTrackAndItsMarkersFittedToIt) {
  Options.ProfileFileName = dir_.filePath(QStringLiteral("Lange Runde.kvq"));
  FillTrack(3003);
  Recording->Comment[1500] = QStringLiteral("Halbzeit");
  RecordingInfo->TourName = QStringLiteral("Lange Runde");
  const QString page = RunHtmlExport(request_);
  ASSERT_FALSE(page.isEmpty());
  Load(page);

  EXPECT_EQ(Js(QStringLiteral("typeof L")), QStringLiteral("object")) << page_->all.join('\n').toStdString();
  EXPECT_EQ(Js(QStringLiteral("String(L.version)")), QString::fromLatin1(kLeafletVersion));
  // Points 0, 5, ..., 3000 and the end point 3002.
  EXPECT_EQ(Js(QStringLiteral("String(captured.line.getLatLngs().length)")), QStringLiteral("602"));
  EXPECT_EQ(Js(QStringLiteral("(function(){var p=captured.line.getLatLngs();return p[p.length-1].lat+';'+"
                              "p[p.length-1].lng+';'+p[p.length-2].lat})()")),
            QStringLiteral("48.6;12.4;48.13"));
  EXPECT_EQ(Js(QStringLiteral("String(captured.line.getLatLngs().every(function(p){"
                              "return captured.map.getBounds().contains(p);}))")),
            QStringLiteral("true"));
  // Start, end and the comment, each on the map.
  EXPECT_EQ(Js(QStringLiteral("String(captured.markers.length)")), QStringLiteral("3"));
  EXPECT_EQ(Js(QStringLiteral("String(document.querySelectorAll('.leaflet-marker-icon').length)")),
            QStringLiteral("3"));
  EXPECT_EQ(Js(QStringLiteral("String(document.querySelectorAll('.leaflet-overlay-pane path').length)")),
            QStringLiteral("1"));

  EXPECT_TRUE(page_->errors.isEmpty()) << page_->errors.join('\n').toStdString();
  // The library and its pictures came from beside the page; nothing but tiles is asked of a server.
  for (const QUrl& url : requests_.local)
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
  for (const QUrl& url : requests_.remote)
    EXPECT_EQ(url.host(), QStringLiteral("tile.openstreetmap.org")) << url.toString().toStdString();
}

// Names with markup, quotes, "&", characters beyond Windows-1252 and URL
// characters: every text arrives as written, and every picture link finds
// its file.
TEST_F(HtmlExportInBrowserTest, EveryNameArrivesAsWrittenAndEveryLinkFindsItsFile) {
  Options.ProfileFileName = dir_.filePath(QStringLiteral("Runde #3 50% Děčín.kvq"));
  FillTrack(4);
  const QString name = QStringLiteral("<script>window.hacked=1</script> \"Q\" & 'x' Děčín");
  RecordingInfo->TourName = name;
  RecordingInfo->Distance = 7.5;
  Recording->Comment[1] = QStringLiteral("Brücke </b> nach Ústí");
  Options.HtmlSplitTimes = false;
  const QString page = RunHtmlExport(request_);
  ASSERT_EQ(QFileInfo(page).fileName(), QStringLiteral("Runde_#3_50%_Děčín.htm"));
  Load(page);

  EXPECT_EQ(Js(QStringLiteral("typeof window.hacked")), QStringLiteral("undefined"));
  EXPECT_EQ(Js(QStringLiteral("document.title")), name + QStringLiteral(" 7,50 km"));
  EXPECT_EQ(Js(QStringLiteral("document.characterSet")), QStringLiteral("windows-1252"));
  const QString popupText = QStringLiteral(
      "(function(){var d=document.createElement('div');d.innerHTML=captured.markers[%1].getPopup().getContent();"
      "return d.textContent;})()");
  EXPECT_TRUE(Js(popupText.arg(0)).startsWith(name)) << Js(popupText.arg(0)).toStdString();
  EXPECT_TRUE(Js(popupText.arg(2)).startsWith(QStringLiteral("Brücke </b> nach Ústí")));

  // The profile thumbnail is shown and its link names the full picture.
  EXPECT_EQ(Js(QStringLiteral("String(Array.prototype.every.call(document.images,function(i){"
                              "return i.src.indexOf('file:')!==0||(i.complete&&i.naturalWidth>0);}))")),
            QStringLiteral("true"));
  const QString link =
      Js(QStringLiteral("decodeURIComponent(new URL(document.querySelector('a img').parentNode.href)"
                        ".pathname)"));
  EXPECT_TRUE(link.endsWith(QStringLiteral("/Runde_#3_50%_Děčín.jpg"))) << link.toStdString();
  EXPECT_TRUE(QFileInfo(html_ + QStringLiteral("Runde_#3_50%_Děčín.jpg")).isFile());
  EXPECT_TRUE(page_->errors.isEmpty()) << page_->errors.join('\n').toStdString();
}

}  // namespace
