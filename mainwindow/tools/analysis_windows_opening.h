#pragma once
// The analysis windows joined to the main window: "&Intensitätszonen...",
// "&Zwischenzeiten...", "&Standzeiten..." and "&Wegeverteilung..." open the
// analysis window TFormPulsbereiche on their sheet through the opener table,
// "&Histogramme..." the histogram window TFormHistogramme. The zone sheet's
// "HF-Zonen ändern" opens the settings dialog on its zone page.

// Opens the settings dialog TFormPagesDlg at list entry 3, page "HF-Zonen",
// through the window factory; nothing while the factory has no such window.
void OpenZoneSettings();

// Registers both windows and installs the zone settings opener.
void RegisterAnalysisWindows();
