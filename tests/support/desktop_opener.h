#pragma once
// A stand-in for the desktop's opener ("xdg-open"): a shell script of the
// test's making put first on the PATH for the object's life, so that the
// program's shell service runs a real program with a known outcome.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class DesktopOpenerOnPath {
 public:
  // body: the script's lines after "#!/bin/sh"; "$1" is the address and
  // $OPENER_DIR the folder of the script.
  explicit DesktopOpenerOnPath(const QByteArray& body) : savedPath_(qgetenv("PATH")) {
    QFile script(dir_.filePath(QStringLiteral("xdg-open")));
    if (script.open(QIODevice::WriteOnly)) {
      script.write("#!/bin/sh\nOPENER_DIR='" + dir_.path().toUtf8() + "'\n" + body + "\n");
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", dir_.path().toUtf8() + ':' + savedPath_);
  }
  ~DesktopOpenerOnPath() { qputenv("PATH", savedPath_); }
  DesktopOpenerOnPath(const DesktopOpenerOnPath&) = delete;
  DesktopOpenerOnPath& operator=(const DesktopOpenerOnPath&) = delete;

  QString FilePath(const QString& name) const { return dir_.filePath(name); }
  // What the script wrote into a file of its folder.
  QByteArray Read(const QString& name) const {
    QFile file(FilePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir dir_;
  QByteArray savedPath_;
};
