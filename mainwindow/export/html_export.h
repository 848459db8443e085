#pragma once
// "&HTML-Export": publishes the loaded recording as a small web page in the
// HTML folder of the settings: the page, the profile picture, the static map
// picture when one is copied, thumbnails, the banner, and with the web map
// switched on the interactive map of the track (html_map_block.h). The page
// is written by html_page_writer.h, its tables by html_tables.h and its
// pictures by html_pictures.h.

#include <QImage>
#include <QString>
#include <functional>

class TFormTrailvex;

// What the command takes from the main window.
struct HtmlExportRequest {
  bool ProfileTabShown = true;    // the tab set stands on the profile
  bool ShiftHeld = false;         // resample the thumbnails for this export
  bool MapButtonEnabled = false;  // the tool button "Map" (a map picture exists)
  QImage Profile;                 // the chart picture
  QString FileVersion;            // the program's version text
};

// Windows of other parts the command opens. The HTML page of the settings
// dialog comes with that dialog; until it is set nothing is shown and the
// folder stays as it was.
struct HtmlExportWindows {
  std::function<void()> ShowHtmlSettings;
};
HtmlExportWindows& HtmlExportHooks();

// The export; returns the path of the written page, empty when none was
// written (refused, cancelled or failed, with its message shown).
QString RunHtmlExport(const HtmlExportRequest& request);

// The file names of one export, built from the profile file name: the
// picture ("x.jpg"/"x.png"), the page ("x.htm"), the map picture as its
// source is named ("mx.jpg") and as it lies in the HTML folder; blanks
// become "_" in the HTML folder.
struct HtmlExportNames {
  QString ProfilePicture;
  QString Page;
  QString MapSource;
  QString MapPicture;
  QString Kmz;  // the tour's file in the KMZ folder (full path)
};
HtmlExportNames MakeHtmlExportNames(const QString& profileFileName);

void HTMLExport1Click(TFormTrailvex& form);
void BindHtmlExportCommands(TFormTrailvex& form);
