#pragma once
// What the profile view shows as a whole: the size of the chart picture,
// the two full-screen views, a second profile laid over the chart and its
// shifting, reversing the recording, the GPS track sketch and the menu of
// the values bar. The binding itself is BindChartSizeCommands
// (view_commands.h).
//
// Windows of other rooms (the full-screen window, the dialog of the
// user-defined size, the KMZ reader) are reached through hooks that the
// program start installs; unset, each shows nothing and returns as if its
// window had been closed. Tests install their own hooks so that nothing blocks.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QImage;
class TFormTrailvex;

// ---- Chart size ------------------------------------------------------------------------

// The size a preset item stands for, by its tag: 1001..1007 the fixed sizes,
// 1010 the user-defined size of Options. False for any other tag.
bool ChartSizeForTag(int tag, int& width, int& height);
// "Pixel: <width>*<height>" of the chart size in Options.
QString ChartSizePanelText();
// The redraw after any size change: Panel7 shows the size, the window stops
// painting and the background picture is fitted anew while the chart is
// drawn; both are undone also when drawing fails.
void RedrawResizedChart(TFormTrailvex& form);

void N650x4001Click(TFormTrailvex& form, QAction* sender);  // the size presets, by the sender's tag
void Profilgre1Click(TFormTrailvex& form);                  // menu opening: caption of the user item
void Definieren1Click();                                    // edits the user-defined size
void SpeedItem12Click(TFormTrailvex& form);                 // enlarge by 50 pixels
void SpeedItem13Click(TFormTrailvex& form);                 // shrink by 50 pixels
// Chart size := the size of the scroll box ProfilScroll.
void FitChartToWindow(TFormTrailvex& form, bool withSound);

// ---- Full screen -----------------------------------------------------------------------

// The full-screen window covers the screen with one pixel to spare at each
// edge.
QRect FullscreenGeometry(const QSize& screen);
// True when the chart fits on the screen as it is.
bool ChartFitsScreen(const QSize& screen, int chartWidth, int chartHeight);
// At the chart's own size when it fits on the screen, else Voll1Click.
void Vollbildansicht1Click(TFormTrailvex& form);
// The chart drawn at the size of the screen while the window is shown; the
// size is put back afterwards, also after an error.
void Voll1Click(TFormTrailvex& form);

// ---- Overlay ---------------------------------------------------------------------------

// Loads a profile file as overlay, or ends the overlay that is on.
void berblenden1Click(TFormTrailvex& form);
// Ends the overlay (Ueberl1Click, SpeedItem16Click).
void Ueberl1Click(TFormTrailvex& form);
// Puts the overlay back to the start of the view (pages, zoom) or to 0.
void Label22DblClick(TFormTrailvex& form);
// Enter in the offset box: the overlay starts at the typed number negated.
void Label22Enter(TFormTrailvex& form);
// The spin-slider: arrows move by one step and redraw; a drag moves by one
// step per mouse event and redraws on release.
void SpinSliderButton2UpClick(TFormTrailvex& form);
void SpinSliderButton2DownClick(TFormTrailvex& form);
void SpinSliderButton2MouseDown(TFormTrailvex& form, int y);
void SpinSliderButton2MouseMove(TFormTrailvex& form, int y);
void SpinSliderButton2MouseUp(TFormTrailvex& form);
// Label22 := -CompareOffset written "0.00".
void ShowOverlayOffset(TFormTrailvex& form);

// ---- Reversal, track sketch, values bar ------------------------------------------------

// Reverses the loaded recording. A checkable sender has already turned its
// check mark; otherwise the mark of Invertieren1 is turned here.
void Invertieren1Click(TFormTrailvex& form, QAction* sender);
// The action of key B: the KMZ track of the profile, else the map picture
// when there are no coordinates, else the sketch of the coordinates.
void OpenTrackSketch(TFormTrailvex& form);
// Right press on the values bar: refreshes three items of PopupMenu1 and
// opens it at globalPosition.
void SpeedBar3MouseDown(TFormTrailvex& form, const QPoint& globalPosition);

// ---- Hooks -------------------------------------------------------------------------------

// The full-screen window (TFullscreen), shown modally at geometry with the
// chart picture. Empty restores the default.
using FullscreenWindow = std::function<void(const QRect& geometry, const QImage& chart)>;
void SetFullscreenWindow(FullscreenWindow window);
// The default: the presentation's stage window showing the chart (linked in
// app/, the presentation room lying above the view).
void ProgramFullscreenView(const QRect& geometry, const QImage& chart);

// The dialog of the user-defined size (TFormVorgaben), shown modally; it
// edits the two values in place. Empty restores the default.
using ChartSizeDialog = std::function<void(quint16& width, quint16& height)>;
void SetChartSizeDialog(ChartSizeDialog dialog);

// The size of the screen the full-screen views cover; by default that of the
// main window's screen. Empty restores the default.
using ScreenSizeSource = std::function<QSize()>;
void SetScreenSizeSource(ScreenSizeSource source);

// The KMZ points reader (LoadKmlPoints): work list, output list, a work value
// the caller ignores, no-view switch (1 = no window), the KMZ file. True when
// the archive held a KML document. Empty restores the default, LoadKmlPoints.
using KmlPointsLoader = std::function<bool(QStringList& workList, QStringList& outList, int& workValue, int noView,
                                           const QString& kmzFile)>;
void SetKmlPointsLoader(KmlPointsLoader loader);
