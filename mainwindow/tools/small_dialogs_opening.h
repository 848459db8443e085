#pragma once
// The small dialogs the main window's commands open through hooks: the
// user-defined chart size "TFormVorgaben" behind "&Definieren...". (The
// transfer-mode dialog is asked by the raw-data host, the splash and the
// first-start advice by the program's start.)

void RegisterSmallDialogs();
