#include "model/import_lines.h"

#include "model/text_line_stream.h"

#include <deque>

namespace {
// Readers look at most a line or two back; a few more cost nothing.
constexpr int kWindowLines = 64;
}  // namespace

struct ImportLines::Source {
  QStringList list;
  bool fromFile = false;
  QString path;
  qint64 byteLimit = -1;
  int count = 0;
  // The pass that reads the lines for the reader.
  std::unique_ptr<TextLineStream> stream;
  int next = 0;  // index of the line the stream gives next
  std::deque<QString> window;
  int windowStart = 0;

  void Restart() {
    stream = std::make_unique<TextLineStream>(path);
    stream->SetByteLimit(byteLimit);
    next = 0;
    window.clear();
    windowStart = 0;
  }

  QString At(int index) {
    if (index < 0 || index >= count) return {};
    if (!fromFile) return list.at(index);
    if (!stream || index < windowStart) Restart();
    QString line;
    while (next <= index) {
      // The file changed or failed since it was counted: the rest is empty.
      if (!stream->Ok() || !stream->Next(line)) return {};
      window.push_back(line);
      ++next;
      if (int(window.size()) > kWindowLines) {
        window.pop_front();
        ++windowStart;
      }
    }
    return window.at(std::size_t(index - windowStart));
  }
};

ImportLines::ImportLines(const QStringList& lines) : source_(std::make_shared<Source>()) {
  source_->list = lines;
  source_->count = int(lines.size());
}

ImportLines ImportLines::FromFile(const QString& path, int maxLines, qint64 byteLimit, Count* count) {
  ImportLines lines;
  lines.source_ = std::make_shared<Source>();
  Source& source = *lines.source_;
  source.fromFile = true;
  source.path = path;
  source.byteLimit = byteLimit;
  Count how = Count::Complete;
  TextLineStream stream(path);
  if (!stream.Ok()) {
    how = Count::Unreadable;
  } else {
    stream.SetByteLimit(byteLimit);
    QString line;
    while (stream.Next(line)) {
      ++source.count;
      if (source.count > maxLines) {
        how = Count::TooManyLines;
        break;
      }
    }
    if (how == Count::Complete && stream.OverLimit()) {
      source.count = 0;
      how = Count::TooLarge;
    } else if (how == Count::Complete && stream.Failed()) {
      how = Count::Unreadable;
    }
  }
  if (count) *count = how;
  return lines;
}

int ImportLines::size() const { return source_ ? source_->count : 0; }

QString ImportLines::at(int index) const { return source_ ? source_->At(index) : QString(); }

bool ImportLines::Streamed() const { return source_ && source_->fromFile; }
