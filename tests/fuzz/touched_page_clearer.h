#pragma once
// The per-sample arrays of MakeFree emptied at the cost of what the inputs
// used instead of 12 MB a time: only the memory pages of the arrays that the
// process has used (the kernel's page map tells) are looked at, and of those
// only the ones not already empty are written. When a large input has used
// many pages, they go back to the kernel, which maps zeros there when they
// are used again. Linux only; elsewhere, or when the page map cannot be
// read, arrays are filled whole as MakeFree does.

// Installs the clearer for MakeFree (see SetSampleArrayClearer); later calls
// do nothing more.
void InstallTouchedPageClearer();

// The arrays are empty as the last clearing left them and nothing has run
// since: the next clearing leaves them alone.
void SkipNextTouchedPageClearing();
