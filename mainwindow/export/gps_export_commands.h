#pragma once
// The export menu's GPS commands: the loaded track as a KMZ archive for the
// earth viewer, an OVL overlay, a TCX course, a GPX track (optionally with
// extensions, optionally handed to one of three configured applications) and
// a GPX route. The commands only gather the points of GPSCoordList and the
// settings and call the writers of formats/; the writers ask their own
// questions and show their own completion boxes. A failed write is shown
// here, as the writers leave that to their caller.
//
// Every command does nothing while GPSCoordList is empty.

#include <QString>
#include <Qt>
#include <functional>

class QAction;
class TFormTrailvex;
struct TTrackPoints;

// Binds the rows of the GPS export commands (called once when the window is
// built).
void BindGpsExportCommands(TFormTrailvex& form);

// ---- Building blocks ---------------------------------------------------------------

// The name the files of an unnamed (new, not yet saved) recording take.
inline constexpr const char* kGpsDummyName = "GPSDummy";

// Fills points 0.. from the lines of GPSCoordList ("lat;lon;alt", decimal
// point whatever the program's separator) and returns the index of the last
// filled point, -1 for an empty list. Lines beyond the arrays are left out.
// A line that does not read throws GpsConversionError.
int GatherCoordinatePoints(TTrackPoints& points);

// The answer of the speed question in km/h: a comma counts as the decimal
// point; a text that is no (finite) number gives 25.0.
double ParseCourseSpeed(const QString& answer);

// The keyboard state the commands read for Shift; empty restores the real
// keyboard. Tests set their own.
void SetGpsExportModifiers(std::function<Qt::KeyboardModifiers()> modifiers);

// ---- The commands ------------------------------------------------------------------

// "Google Earth KMZ Datei generieren": an existing archive of the profile is
// only opened, never written again.
void mnuGEClick();
// "GPX Datei (Track) generieren" (Tag 0; Shift: with extensions) and the
// three user applications (Tags 1..3), which are started with the file.
void mnuGPXDateigenerieren1Click(QAction* sender);
// "GPX Datei (Route) generieren".
void mnuGPXDateigenerieren2Click();
// "Garmin CRS Datei generieren": a TCX course; with Shift, without an average
// speed or without times the speed is asked.
void GarminCRSDateigenerieren1Click();
// "OVL Datei generieren".
void OVLDateigenieren1Click();
