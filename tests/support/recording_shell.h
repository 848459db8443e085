#pragma once
// A shell service that opens nothing and notes what it was asked to open;
// installed for its lifetime.

#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/shell.h"

class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  RecordingShell(const RecordingShell&) = delete;
  RecordingShell& operator=(const RecordingShell&) = delete;

  bool OpenDocument(const QString& path) override {
    documents << path;
    return answer;
  }
  bool OpenUrl(const QUrl& url) override {
    urls << url.toString();
    encodedUrls << url.toString(QUrl::FullyEncoded);
    return answer;
  }
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << program;
    startArguments << arguments;
    return answer;
  }
  QString FindExecutable(const QString&) override { return {}; }

  bool answer = true;  // what every call reports
  QStringList documents, urls, started;
  QList<QStringList> startArguments;  // the arguments of each start, in order
  QStringList encodedUrls;            // the addresses as they go out
};
