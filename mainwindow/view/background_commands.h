#pragma once
// The background picture of the profile view: choosing, scanning, showing
// and hiding it, and its brightness correction (the "Grafik" menu), and the
// choice of the scanner (the "Datei" menu).

#include <QString>
#include <functional>

class QAction;
class TFormTrailvex;
class TTwainControl;

// How the picture chooser was closed.
enum class PictureChoiceResult {
  Cancel,  // nothing changes
  Ok,      // Path is the picture chosen
  Remove,  // the chooser's "no picture" button: the background goes
};
struct PictureChoice {
  PictureChoiceResult Result = PictureChoiceResult::Cancel;
  QString Path;
};

// The chooser of a background picture, opened with the caption
// "Hintergrundbild auswählen" in startFolder, with currentFile selected when
// it is not empty. Until the program has a picture chooser window of its
// own, the file dialog of the dialog service stands in (it never answers
// Remove).
using BackgroundPictureChooser = std::function<PictureChoice(const QString& startFolder, const QString& currentFile)>;
void SetBackgroundPictureChooser(BackgroundPictureChooser chooser);  // empty restores the file dialog
PictureChoice ChooseBackgroundPicture(const QString& startFolder, const QString& currentFile);

// The scanner of the window; made on first use.
TTwainControl& BackgroundScanner(TFormTrailvex& form);

// The commands, callable without their menu items. A checkable sender has
// had its check mark toggled by Qt already; without one the command toggles.
void HintergrundAusblenden1Click(TFormTrailvex& form, QAction* sender = nullptr);  // show or hide
void Bit1Click(TFormTrailvex& form);                                               // choose a picture
void DefaultBMPLaden1Click(TFormTrailvex& form);                                   // the data folder's default picture
void HintergrundbildScanen1Click(TFormTrailvex& form);                             // scan a new default picture
void TwainSource1Click(TFormTrailvex& form);                                       // choose the scanner
// "Hintergrundbild Sättigung ändern": the brightness added to the picture
// on every later load.
void AskBackgroundBrightness(TFormTrailvex& form);

// "Default.bmp" of the data folder (Options.BaseFolder), spelled as on disk
// when a file of that name exists in any case: what a scan replaces.
QString DefaultBackgroundFile();
