#pragma once
// Reading profile files that come from outside before the program takes
// them: read the way LoadProfileFile reads them, but into a recording of
// their own, so that the loaded recording, its track and the settings the
// reader fills stay as they are.

#include <QString>

#include <memory>

// While it lives, the loaded recording is set aside (one set of scratch
// records serves every file checked); it comes back whole when the object
// goes. Nothing may use the loaded recording meanwhile.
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

 private:
  class SetAside;
  std::unique_ptr<SetAside> aside_;
};

// One file checked so.
bool IsReadableProfileFile(const QString& fileName);
