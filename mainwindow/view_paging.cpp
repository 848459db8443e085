/*
 * Switches paging off in the shared Options: no pages counted, the current page back at 1, paging
 * inactive.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void BindPagingCommands(TFormTrailvex&) {}
void Unzoom(TFormTrailvex&) {}
void DeletePages(TFormTrailvex&) {}
void ClearPagingState(TFormTrailvex&) {}
#include "model/options.h"

void TFormTrailvex::ResetPaging() {
  Options.PageCount = 0;
  Options.CurrentPage = 1;
  Options.PagesActive = false;
}
