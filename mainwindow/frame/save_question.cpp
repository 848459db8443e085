/*
 * Asks whether changed profile data should be saved and turns the answer into one bool, where true
 * lets the caller go on.
 */
#include "mainwindow/frame/save_question.h"

#include "mainwindow/frame/form_trailvex.h"

#include "model/options.h"
#include "model/profile_file.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"

#include <QFileInfo>

QString SaveQuestionText(const QString& profileFileName) {
  QString name = profileFileName;
  const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot counts only after the last slash: "ride.abc" becomes "ride.kvq", while "tours.2/ride"
  // keeps its folder and becomes "tours.2/ride.kvq".
  if (dot > slash) name.truncate(dot);
  name += QStringLiteral(".kvq");
  return QStringLiteral("\rProfildaten wurden modifziert!\rSpeichern unter ") + name + QStringLiteral("?");
}

// The refusal is tested first, so no question appears whose answer could not matter.
bool ChangeAbfrage() { return !LoadRefusedNow() && AskToSaveChanges(); }

bool AskToSaveChanges() {
  if (!(Options.Modified && Options.RecordingLoaded)) return true;
  PlayWarningSound();
  const DialogAnswer answer = Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                                            SaveQuestionText(Options.ProfileFileName), DialogButtons::YesNoCancel);
  switch (answer) {
    case DialogAnswer::Yes:
      return SaveProfileFile();
    case DialogAnswer::No:
      return true;
    // Every answer but Yes and No counts as Cancel.
    default:
      return false;
  }
}

// Pictures and files: the same question for the windows that reach the main
// window through its services.
bool TFormTrailvex::ChangeAbfrage() { return ::ChangeAbfrage(); }
