/*
 * Each snapshot call here returns without effect, so callers can run them in any order.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void BindSnapshotCommands(TFormTrailvex&) {}
void ClearSnapshotState(TFormTrailvex&) {}
void TFormTrailvex::UpdateSnapshotMenu() {}
void TFormTrailvex::ShowSnapshotAt(int) {}
void TFormTrailvex::PlaceCursorAtSample(int) {}
void TFormTrailvex::JumpToSnapshot(int) {}
