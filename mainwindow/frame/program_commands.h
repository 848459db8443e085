#pragma once
// Programs and documents started from the menus (the evaluator, the Dravo
// calculator, system information, the manual, the product page, the data
// folder in the file manager), the commands that have no effect, and the
// start-time check that shows or hides the items of programs that are not
// there.

#include <QString>

class QObject;
class TFormTrailvex;

// The product's web page and the executable folder (tests set another).
QString ProductPageUrl();
void SetProgramFolderForCommands(const QString& folder);
QString ProgramFolderForCommands();

// The paths the items start.
QString DravoProgramPath();
QString SystemInfoProgramPath();  // empty where the system has none
QString ManualPath();

// Start-time visibility (the program start applies it once the menus took
// their stored states): "&Dravorechner..." is shown and enabled only when
// its program exists; "GPS Course Generator..." and its separator are hidden.
void ApplyProgramItemVisibility(TFormTrailvex& form);

bool ExternesAuswertungsprogramm1Click();
bool Dravorechner1Click();
bool Systeminfo1Click();
bool Benutzerhandbuch1Click();
// The product page in the browser; a browser that cannot open it, however
// late it says so, is told unless Owner (if given) is gone by then.
void Bestellformular1Click(QObject* owner = nullptr);
bool Suchen2Click();

void BindProgramCommands(TFormTrailvex& form);
