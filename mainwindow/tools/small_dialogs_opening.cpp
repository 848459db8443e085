/*
 * Installs the chart size dialog as a hook that receives the caller's width and height and drops
 * the modal result.
 */
#include "mainwindow/tools/small_dialogs_opening.h"

#include "mainwindow/view/chart_size_commands.h"
#include "platform/dialog_service.h"
#include "ui/smalldialogs/size_preset_window.h"

void RegisterSmallDialogs() {
  SetChartSizeDialog([](quint16& width, quint16& height) {
    TFormVorgaben dialog(width, height, DialogParentWindow());
    dialog.ShowModal();
  });
}
