#pragma once
// The user's special folders, asked by their Windows folder ids (CSIDL) and
// answered from the desktop's standard locations.

#include <QString>

// Folder ids the program asks for.
inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYMUSIC = 0x000d;
inline constexpr int CSIDL_MYVIDEO = 0x000e;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_FONTS = 0x0014;
inline constexpr int CSIDL_APPDATA = 0x001a;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
inline constexpr int CSIDL_INTERNET_CACHE = 0x0020;
inline constexpr int CSIDL_MYPICTURES = 0x0027;
inline constexpr int CSIDL_PROFILE = 0x0028;
inline constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002b;

// The current path of folder Csidl (no trailing separator, not necessarily
// existing). False, with Path unchanged, when the folder has no counterpart
// here; the flag bits above 0xff (such as "create") are ignored.
bool GetSpecialFolderPath(int Csidl, QString& Path);
