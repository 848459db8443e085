#include "model/import_lines.h"

#include "model/text_line_stream.h"

#include <algorithm>
#include <deque>

namespace {
// Readers look at most a line or two back; a few more cost nothing.
constexpr int kWindowLines = 64;

// The lines of a text file as a producer.
class TextFileProducer : public LineProducer {
 public:
  TextFileProducer(const QString& path, qint64 byteLimit) : stream_(path) { stream_.SetByteLimit(byteLimit); }
  bool Ok() const override { return stream_.Ok(); }
  bool Next(QString& line) override { return stream_.Next(line); }
  bool OverLimit() const override { return stream_.OverLimit(); }
  bool Failed() const override { return stream_.Failed(); }
  bool LastLineEnded() const override { return true; }

 private:
  TextLineStream stream_;
};

const QString& EmptyLine() {
  static const QString empty;
  return empty;
}
}  // namespace

struct ImportLines::Source {
  QStringList list;
  bool fromProducer = false;
  LineProducerFactory open;
  int count = 0;
  bool lastLineEnded = true;
  int peakHeld = 0;
  // The pass that reads the lines for the reader.
  std::unique_ptr<LineProducer> stream;
  int next = 0;  // index of the line the stream gives next
  std::deque<QString> window;
  int windowStart = 0;

  void Restart() {
    stream = open();
    next = 0;
    window.clear();
    windowStart = 0;
  }

  const QString& At(int index) {
    if (index < 0 || index >= count) return EmptyLine();
    if (!fromProducer) return list.at(index);
    if (!stream || index < windowStart) Restart();
    QString line;
    while (next <= index) {
      // The source changed or failed since it was counted: the rest is empty.
      if (!stream->Ok() || !stream->Next(line)) return EmptyLine();
      window.push_back(std::move(line));
      ++next;
      if (int(window.size()) > kWindowLines) {
        window.pop_front();
        ++windowStart;
      }
      peakHeld = std::max(peakHeld, int(window.size()));
    }
    return window.at(std::size_t(index - windowStart));
  }
};

ImportLines::ImportLines(const QStringList& lines) : source_(std::make_shared<Source>()) {
  source_->list = lines;
  source_->count = int(lines.size());
  source_->peakHeld = source_->count;
}

ImportLines ImportLines::FromFile(const QString& path, int maxLines, qint64 byteLimit, Count* count) {
  return FromProducer([path, byteLimit] { return std::make_unique<TextFileProducer>(path, byteLimit); }, maxLines,
                      count);
}

ImportLines ImportLines::FromProducer(LineProducerFactory open, int maxLines, Count* count) {
  ImportLines lines;
  lines.source_ = std::make_shared<Source>();
  Source& source = *lines.source_;
  source.fromProducer = true;
  source.open = std::move(open);
  Count how = Count::Complete;
  const std::unique_ptr<LineProducer> stream = source.open();
  if (!stream->Ok()) {
    how = Count::Unreadable;
  } else {
    QString line;
    while (stream->Next(line)) {
      ++source.count;
      if (source.count > maxLines) {
        how = Count::TooManyLines;
        break;
      }
    }
    if (how == Count::Complete && stream->OverLimit()) {
      source.count = 0;
      how = Count::TooLarge;
    } else if (how == Count::Complete && stream->Failed()) {
      how = Count::Unreadable;
    }
    source.lastLineEnded = stream->LastLineEnded();
  }
  if (count) *count = how;
  return lines;
}

int ImportLines::size() const { return source_ ? source_->count : 0; }

QString ImportLines::at(int index) const { return source_ ? source_->At(index) : QString(); }

const QString& ImportLines::ref(int index) const { return source_ ? source_->At(index) : EmptyLine(); }

bool ImportLines::Streamed() const { return source_ && source_->fromProducer; }

bool ImportLines::LastLineEnded() const { return !source_ || source_->lastLineEnded; }

int ImportLines::PeakHeldLines() const { return source_ ? source_->peakHeld : 0; }
