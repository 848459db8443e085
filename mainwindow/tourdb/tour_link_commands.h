#pragma once
// The main window's side of the tour database's earth-viewer and preview
// commands: the recording's KMZ export when a tour has no KMZ file yet, and
// the track view of a KMZ file's points or of the loaded recording's.

class TFormTrailvex;

void BindTourLinkCommands(TFormTrailvex& form);
