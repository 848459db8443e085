#pragma once
// The clipboard viewer "TZwischenablage" under its class name, for the
// non-modal openers "&Zwischenablage-Viewer" and its tool button.

void RegisterClipboardViewerWindow();
