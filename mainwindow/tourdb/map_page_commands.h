#pragma once
// The main window's services for the tour database's map page and the
// commands that hand a stored tour on: the overlay and the chained tour are
// drawn as a whole, the map-page PDF is mailed, the chart tab is told, and
// the main window comes to the front after the picture chooser.

class TFormTrailvex;

void BindMapPageCommands(TFormTrailvex& form);
