#pragma once
// Reading profile files that come from outside before the program takes
// them: read the way LoadProfileFile reads them, but into a recording of
// their own, so that the loaded recording, its track and the settings the
// reader fills stay as they are.

#include <QString>

#include <functional>

// While it reads a file, the loaded recording is set aside (FreshRecording;
// nothing is set aside before the first profile); it comes back whole when
// the read ends, so that a window may draw it between two reads.
class ProfileFileCheck {
 public:
  ProfileFileCheck();
  ~ProfileFileCheck();
  ProfileFileCheck(const ProfileFileCheck&) = delete;
  ProfileFileCheck& operator=(const ProfileFileCheck&) = delete;

  // True when the file is a profile the loader reads to its end: no larger
  // than MaxProfileFileBytes, plain or one zlib stream whose text stays
  // within MaxProfileTextBytes, with the magic line, a version it takes and
  // sections that read.
  bool Readable(const QString& fileName);
};

// One file checked so.
bool IsReadableProfileFile(const QString& fileName);

// The check of an archive's members as they are unpacked (for
// ZipLimits::CheckMember): every profile file (a name ending in ".kvq", in
// any case) is read with check; the German reason names the first one that
// does not read. check must outlive the unpacking.
std::function<QString(const QString& name, const QString& path)> ProfileMemberCheck(ProfileFileCheck& check);
// The reason so given for the profile file name (without folder).
QString UnreadableProfileMemberText(const QString& name);
