#include "platform/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The standard location of a folder id; false for ids without one. The
// common program-files folder, the Windows and system folders and the
// all-users folders have no per-user counterpart on the desktops we run on.
bool LocationOf(int csidl, QStandardPaths::StandardLocation& location) {
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      location = QStandardPaths::DesktopLocation;
      return true;
    case CSIDL_PERSONAL:
      location = QStandardPaths::DocumentsLocation;
      return true;
    case CSIDL_MYMUSIC:
      location = QStandardPaths::MusicLocation;
      return true;
    case CSIDL_MYVIDEO:
      location = QStandardPaths::MoviesLocation;
      return true;
    case CSIDL_FONTS:
      location = QStandardPaths::FontsLocation;
      return true;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      location = QStandardPaths::GenericDataLocation;
      return true;
    case CSIDL_INTERNET_CACHE:
      location = QStandardPaths::GenericCacheLocation;
      return true;
    case CSIDL_MYPICTURES:
      location = QStandardPaths::PicturesLocation;
      return true;
    case CSIDL_PROFILE:
      location = QStandardPaths::HomeLocation;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool GetSpecialFolderPath(int Csidl, QString& Path) {
  QStandardPaths::StandardLocation location;
  if (!LocationOf(Csidl & 0xff, location)) return false;
  QString folder = QStandardPaths::writableLocation(location);
  if (folder.isEmpty()) return false;
  folder = QDir::cleanPath(folder);
  Path = folder;
  return true;
}
