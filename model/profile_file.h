#pragma once
// Loading and saving the loaded recording as a profile file (.kvq), save-as,
// and the menu command that deflates every plain profile of the profile
// folder tree. The file text itself is made and read by profile_codec.h; this
// layer asks, reports and brings the main window into the loaded state.

#include <QString>

// 1: save under Options.ProfileFileName in the profile folder. 0 (set by
// save-as and the concatenation for exactly one save): Options.ProfileFileName
// is the target path itself; a bare name means the profile folder.
extern int ProfileSaveMode;
// Set when the user chose Abort at the overwrite question; the tour
// database's store command clears it before saving and stops when it is set.
extern bool ProfileSaveAborted;

// Writes the loaded recording as version 105, deflated, asking before it
// overwrites. True when the file was written; a failure leaves any old file
// as it was. In save mode 1 the target is the profile file the recording was
// opened from or last saved as, while the recording is still that file
// (Options.ProfilePath), else the profile folder.
bool SaveProfileFile();
// The profile file the user opened or chose as the save target (absolute
// path; empty when there is none). A load of the program's own that must not
// change it (a presentation, for one) sets it back.
QString ChosenProfileFile();
void SetChosenProfileFile(const QString& absolutePath);
// The tour database's store: the profile always goes into the profile
// folder, where the database loads its tours from.
bool SaveProfileIntoProfileFolder();
// Asks for a name, then saves under it. True when the file was written.
bool SaveProfileAs();
// Loads a profile file (versions 0..105, plain or deflated) into the loaded
// recording and brings the main window into the loaded state. Without
// nameGiven the file is asked for. True when the recording was loaded.
bool LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& fileName);
// Menu command: deflates every plain profile file below the profile folder.
void ConvertAllToCompressed();

// The chart size below which its info box, legend, scales and lap labels no
// longer fit (the default chart size).
inline constexpr int MinAutoChartWidth = 800;
inline constexpr int MinAutoChartHeight = 550;
// "a&utom. Profilgrößenanp.": the chart takes the client size of the profile
// scroll box, never less than the minimum above. False when the window has no
// scroll box to measure.
bool FitChartToProfileArea();

// The loaders' shared reports (sound and message).
void ReportProfileMissing();
void ReportNewerProfileVersion();
void ReportRefusedProfileVersion();
void ReportUnreadableProfile();
