/*
 * Gives the form's profile mouse handlers empty bodies, so these events change nothing here.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void TFormTrailvex::ProfilMouseDown(QMouseEvent*) {}
void TFormTrailvex::ProfilMouseMove(QMouseEvent*) {}
void TFormTrailvex::ProfilMouseUp(QMouseEvent*) {}
void TFormTrailvex::ProfilDblClick(QMouseEvent*) {}
