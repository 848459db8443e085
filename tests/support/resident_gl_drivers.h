#pragma once
// Keeps the GL drivers the test program has loaded in memory until the
// process ends, in builds with the leak checker.
//
// Mesa's DRI driver (swrast_dri.so behind Xvfb) keeps its executable-code
// heap for the process's life, held only by the driver's own globals. The
// driver is unloaded when the X connection closes, as the QApplication
// goes, before the leak check at exit: its globals are gone from the
// memory the checker reads, so the heap's two blocks look leaked, from a
// frame of no loaded library (nothing a suppression could name). A driver
// kept loaded keeps its globals, and the checker finds them held.
//
// Call it once before the QApplication is destroyed; it does nothing in
// builds without the leak checker. Returns the drivers it kept.
int KeepGlDriversResident();
