#pragma once
// The about box "TFormAboutBox" for the opener row of "&About..." (and the
// "&Copyright" item, which runs the same opener); its e-mail link names the
// support address of the bug reports.

void RegisterAboutWindows();
