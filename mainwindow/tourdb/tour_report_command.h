#pragma once
// "Report" (Report1Click): on the profile tab the tour report of the loaded
// recording, on a chart tab the year-data report of the chart. Either is
// shown in the report preview; the command waits until it is closed.

#include <QImage>
#include <functional>

class TFormTrailvex;
class ReportPageSource;

void BindTourReportCommands(TFormTrailvex& form);

// The command itself (also what the rows run).
void RunTourReport(TFormTrailvex& form);

// Tests: sees the report's pages while they are shown (before the preview).
void SetTourReportPagesHook(std::function<void(const ReportPageSource&)> hook);
