#pragma once
// The picture windows joined to the main window: the EXIF reader that dates
// pictures, the picture chooser behind its openers (map, author picture,
// background), its full-size preview, the archive viewer behind its three
// callers and the user symbols editor "TFormBenImg" under its class name.

// Registers the windows and installs the readers and hooks.
void RegisterPictureWindows();
