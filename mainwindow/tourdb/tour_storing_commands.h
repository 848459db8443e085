#pragma once
// The main window's side of the tour entry page: the snapshot overview of the
// loaded recording ("Snapshotübersicht...") builds its lines through the tour
// database's snapshot search.

class TFormTrailvex;

void BindTourStoringCommands(TFormTrailvex& form);
