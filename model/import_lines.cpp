#include "model/import_lines.h"

#include "model/text_line_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

constexpr qint64 kFingerprintBlock = 64 * 1024;

// FNV-1a, 64 bits, taking eight bytes at a step: enough to tell another
// file from the one read before (any one changed word changes the sum), at
// an eighth of the steps of a byte at a time (tens of megabytes are read
// on each pass). The bytes at a block's end that fill no word go one by one.
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;

std::uint64_t FnvWords(std::uint64_t sum, const char* data, qint64 words) {
  for (qint64 i = 0; i < words; ++i) {
    std::uint64_t word;
    std::memcpy(&word, data + 8 * i, 8);
    sum = (sum ^ word) * kFnvPrime;
  }
  return sum;
}

std::uint64_t FnvBytes(std::uint64_t sum, const char* data, qint64 size) {
  for (qint64 i = 0; i < size; ++i) sum = (sum ^ static_cast<unsigned char>(data[i])) * kFnvPrime;
  return sum;
}

// The sum of a whole block, as the passes take it piece by piece.
std::uint64_t BlockSum(const char* data, qint64 size) {
  const qint64 words = size / 8;
  return FnvBytes(FnvWords(kFnvStart, data, words), data + 8 * words, size - 8 * words);
}

// The lines of a text file as a producer; a later pass checks the file's
// size and time against the first.
class TextFileProducer : public LineProducer {
 public:
  TextFileProducer(const QString& path, qint64 byteLimit, std::shared_ptr<ImportFileFingerprint> fingerprint)
      : stream_(path), fingerprint_(std::move(fingerprint)) {
    stream_.SetByteLimit(byteLimit);
    changed_ = stream_.Ok() ? !fingerprint_->BeginPass() : !fingerprint_->OpenFailed();
  }
  bool Ok() const override { return stream_.Ok(); }
  bool Next(QString& line) override {
    if (changed_) return false;
    if (stream_.Next(line)) return true;
    if (!stream_.OverLimit() && !stream_.Failed()) changed_ = !fingerprint_->EndPass();
    return false;
  }
  bool OverLimit() const override { return stream_.OverLimit(); }
  bool Failed() const override { return stream_.Failed(); }
  bool LastLineEnded() const override { return true; }
  QString ChangedFile() const override { return changed_ ? fingerprint_->Path() : QString(); }

 private:
  TextLineStream stream_;
  std::shared_ptr<ImportFileFingerprint> fingerprint_;
  bool changed_ = false;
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
  int restarts = 0;
  // The pass that reads the lines for the reader.
  std::unique_ptr<LineProducer> stream;
  int next = 0;  // index of the line the stream gives next
  std::deque<QString> window;
  // Beside each line of the window: what it leaves out (null: nothing).
  std::deque<std::shared_ptr<const CondensedLine>> condensed;
  int windowStart = 0;

  void Restart() {
    stream = open();
    next = 0;
    window.clear();
    condensed.clear();
    windowStart = 0;
  }

  const QString& At(int index) {
    if (index < 0 || index >= count) return EmptyLine();
    if (!fromProducer) return list.at(index);
    if (!stream || index < windowStart) {
      if (stream) ++restarts;
      Restart();
    }
    QString line;
    while (next <= index) {
      if (!stream->Ok() || !stream->Next(line)) {
        // Another file now: nothing of it may be read as the lines counted.
        if (const QString changed = stream->ChangedFile(); !changed.isEmpty()) throw ImportSourceChanged(changed);
        // The source failed since it was counted: the rest is empty.
        return EmptyLine();
      }
      window.push_back(std::move(line));
      condensed.push_back(stream->LastLineCondensed());
      ++next;
      if (int(window.size()) > WindowLines) {
        window.pop_front();
        condensed.pop_front();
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
  auto fingerprint = std::make_shared<ImportFileFingerprint>(path);
  return FromProducer(
      [path, byteLimit, fingerprint] { return std::make_unique<TextFileProducer>(path, byteLimit, fingerprint); },
      maxLines, count);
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
    while (stream->Skip()) {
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

const CondensedLine* ImportLines::condensed(int index) const {
  if (!source_ || !source_->fromProducer) return nullptr;
  Source& source = *source_;
  if (index < source.windowStart || index >= source.windowStart + int(source.window.size())) return nullptr;
  return source.condensed[std::size_t(index - source.windowStart)].get();
}

bool ImportLines::Streamed() const { return source_ && source_->fromProducer; }

bool ImportLines::LastLineEnded() const { return !source_ || source_->lastLineEnded; }

int ImportLines::PeakHeldLines() const { return source_ ? source_->peakHeld : 0; }

int ImportLines::RestartedPasses() const { return source_ ? source_->restarts : 0; }

// ---- Files that change between passes ----------------------------------------------------

ImportSourceChanged::ImportSourceChanged(const QString& path)
    : std::runtime_error("the file changed during the import: " + path.toStdString()), path_(path) {}

QString ImportSourceChanged::Text() const {
  return QStringLiteral("\rDie Datei ") + QDir::toNativeSeparators(path_) +
         QStringLiteral(" wird nicht importiert:\r\nSie wurde während des Imports verändert.");
}

bool ImportFileFingerprint::Stamp(qint64& size, QDateTime& modified) const {
  const QFileInfo info(path_);
  if (!info.exists()) return false;
  size = info.size();
  modified = info.fileTime(QFileDevice::FileModificationTime);
  return true;
}

bool ImportFileFingerprint::BeginPass() {
  at_ = 0;
  sum_ = kFnvStart;
  wordBytes_ = 0;
  if (changed_) return false;
  qint64 size = -1;
  QDateTime modified;
  const bool known = Stamp(size, modified);
  if (passes_++ == 0) {
    size_ = size;
    modified_ = modified;
    return true;
  }
  changed_ = !known || size != size_ || modified != modified_;
  // A pass may end before the file does (a reader stops after its track),
  // so the block it stopped in is never compared: the first block is
  // compared whole at every later pass, which covers a small file entirely.
  if (!changed_ && !sums_.empty()) {
    QFile file(path_);
    const QByteArray head =
        file.open(QIODevice::ReadOnly) ? file.read(std::min(size, kFingerprintBlock)) : QByteArray();
    changed_ = head.size() != std::min(size, kFingerprintBlock) || BlockSum(head.constData(), head.size()) != sums_[0];
  }
  return !changed_;
}

bool ImportFileFingerprint::OpenFailed() {
  if (passes_ > 0) changed_ = true;
  return !changed_;
}

bool ImportFileFingerprint::CloseBlock() {
  char tail[8];
  std::memcpy(tail, &word_, 8);
  sum_ = FnvBytes(sum_, tail, wordBytes_);
  wordBytes_ = 0;
  const std::size_t block = static_cast<std::size_t>((at_ - 1) / kFingerprintBlock);
  if (passes_ == 1) {
    sums_.push_back(sum_);
  } else if (block >= sums_.size() || sums_[block] != sum_) {
    changed_ = true;
  }
  sum_ = kFnvStart;
  return !changed_;
}

bool ImportFileFingerprint::Read(const char* data, qint64 size) {
  if (changed_) return false;
  while (size > 0) {
    const qint64 room = kFingerprintBlock - at_ % kFingerprintBlock;
    const qint64 n = std::min(room, size);
    qint64 i = 0;
    // A word begun by the piece before is filled first.
    for (; wordBytes_ > 0 && i < n; ++i) {
      std::memcpy(reinterpret_cast<char*>(&word_) + wordBytes_, data + i, 1);
      if (++wordBytes_ == 8) {
        sum_ = (sum_ ^ word_) * kFnvPrime;
        wordBytes_ = 0;
      }
    }
    const qint64 words = (n - i) / 8;
    sum_ = FnvWords(sum_, data + i, words);
    i += 8 * words;
    for (; i < n; ++i) std::memcpy(reinterpret_cast<char*>(&word_) + wordBytes_++, data + i, 1);
    at_ += n;
    data += n;
    size -= n;
    if (n == room && !CloseBlock()) return false;
  }
  return true;
}

bool ImportFileFingerprint::EndPass() {
  if (changed_) return false;
  // The block the file ends in.
  if (at_ % kFingerprintBlock != 0 && !CloseBlock()) return false;
  if (passes_ > 1 && static_cast<std::size_t>((at_ + kFingerprintBlock - 1) / kFingerprintBlock) != sums_.size())
    changed_ = true;
  qint64 size = -1;
  QDateTime modified;
  if (!Stamp(size, modified) || size != size_ || modified != modified_) changed_ = true;
  return !changed_;
}
