#pragma once
// The point editor TFormDatenEingabe as the main window opens it:
// "Koordinaten&editor..." and the "Punkteliste" button through the opener
// table, the double click into the loaded profile at the clicked position,
// and "&Neu..." (also the double click into the empty chart), which types a
// new profile in it.

// Shows the editor modally; true when it closed with OK. The caller has set
// Options.EditorPosition.
bool RunPointEditor();

// Registers the editor with the opener table and installs the double click
// into the loaded profile.
void RegisterPointEditorWindow();
