#pragma once
// "Batch-Import (Profil-Fotos)": loads or imports many recordings one after
// another and writes a picture of each one's chart into the work folder's
// "Profilfotos" folder. While it runs the import leaves out its questions
// and previews (PictureBatchRunning).
//
// Its windows are reached through hooks that tests replace: the options
// window, the multi-selection open dialog and the Escape key.

#include <QString>
#include <QStringList>
#include <functional>

class TFormTrailvex;

enum class ProfilePhotoFormat { Bmp = 0, Jpg = 1, Png = 2 };

// What the options window "Profil-Fotos anfertigen" asks: the largest
// picture size and the output format.
struct ProfilePhotoOptions {
  int MaxWidth = 0;
  int MaxHeight = 0;
  ProfilePhotoFormat Format = ProfilePhotoFormat::Png;
};

// The options window (TFormPShots), shown with the proposal in options; true
// with the user's choice on OK. Tests replace it; empty restores the window.
using ProfilePhotoDialog = std::function<bool(ProfilePhotoOptions& options)>;
void SetProfilePhotoDialog(ProfilePhotoDialog dialog);

// The open dialog in multi-selection mode; empty when cancelled. Empty
// restores the program's file dialog.
using ProfilePhotoFileChooser =
    std::function<QStringList(const QString& title, const QString& folder, const QString& filter)>;
void SetProfilePhotoFileChooser(ProfilePhotoFileChooser chooser);

// Asked before each file: true stops the batch. Empty restores the default,
// which watches for the Escape key while the batch runs.
using ProfilePhotoEscapeProbe = std::function<bool()>;
void SetProfilePhotoEscapeProbe(ProfilePhotoEscapeProbe probe);

// The filter list of the batch's open dialog.
QString ProfilePhotoFilter();
// "Es wurde 1 Profil-Foto angefertigt." / "Es wurden <n> Profil-Fotos angefertigt."
QString ProfilePhotoMessage(int count);

// True while the batch runs (TFormTrailvex.BatchRunning).
bool PictureBatchRunning();

// The command. Returns the number of pictures written.
int BatchImport1Click(TFormTrailvex& form);
