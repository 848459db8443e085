#pragma once
// The calculators and the print sizing windows joined to the main window:
// "Berg&leistungskalkulator...", "&Herzzonenkalkulator...",
// "&BMI-Berechnung...", "&Entfernungskalkulator..." and
// "&Sonnenuntergangskalkulator..." open their windows through the opener
// table; the end of a measuring drag opens the climbing-power window with
// the stretch; "Seitenein&richtung..." opens the page setup and
// "&DPI-Kalkulator..." the DPI calculator, which only informs.

#include <memory>

class OpenedWindow;
struct ClimbAnalysisInput;
struct ClimbAnalysisResult;

// The free climbing-power calculator as the openers see it ("Weight" in and
// out).
std::unique_ptr<OpenedWindow> MakeClimbCalculatorWindow();

// TFormLeistung for a measured stretch: retry sets the percent marker with
// the slope, yes has the chart redrawn; the weight always comes back.
ClimbAnalysisResult ShowClimbAnalysis(const ClimbAnalysisInput& input);

// Registers the five calculator windows and installs the climbing analysis,
// the page setup and the DPI calculator.
void RegisterCalculatorWindows();
