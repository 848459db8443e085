#include "formats/xml_tag_lines.h"

#include "formats/gps_multitrack.h"
#include "platform/cp1252.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <utility>

namespace {

// The declaration is looked for within the first bytes, as DecodeXmlBytes
// looks for it.
constexpr qsizetype kHeadBytes = 512;
// A line at least this long is handed out as the text buffer itself rather
// than as a copy of its part of it.
constexpr qsizetype kMoveLineChars = 64 * 1024;

// Where a UTF-8 piece can end without cutting a character: before a lead
// byte among its last bytes (its sequence may go on in the next piece). A
// sequence that starts earlier has ended within the piece, so that the
// bytes before the cut decode as they do inside the whole text.
qsizetype Utf8SafeEnd(QByteArrayView bytes) {
  const qsizetype n = bytes.size();
  for (qsizetype i = n - 1; i >= 0 && i >= n - 6; --i)
    if (static_cast<unsigned char>(bytes[i]) >= 0xC0) return i;
  return n;
}

}  // namespace

// One decoder for the whole document, wherever the pieces end: a character
// cut in two by a piece boundary waits for the rest of it in the next piece
// (UTF-8: the bytes of a sequence not finished yet; other encodings: the
// converter's own state). Byte-order marks are left out of the text
// wherever they stand.
class XmlTagLineProducer::Decoder {
 public:
  enum class Kind { Cp1252, Utf8, Other };
  Decoder(Kind kind, std::optional<QStringConverter::Encoding> encoding, const QByteArray& name) : kind_(kind) {
    if (kind_ == Kind::Other)
      decoder_ =
          encoding ? std::make_unique<QStringDecoder>(*encoding) : std::make_unique<QStringDecoder>(name.constData());
  }

  void Append(QString& text, QByteArrayView bytes) {
    const qsizetype from = text.size();
    if (kind_ == Kind::Cp1252) {
      text += Cp1252ToUnicode(bytes.data(), bytes.size());
    } else if (kind_ == Kind::Utf8) {
      // A mark is three bytes starting 0xEF in UTF-8: without one, none to
      // look for in the text.
      bool marks = false;
      if (unfinished_.isEmpty()) {
        // Nothing held from the piece before: decoded where it lies.
        const QByteArrayView decoded = bytes.first(Utf8SafeEnd(bytes));
        text += QString::fromUtf8(decoded);
        marks = decoded.contains('\xEF');
        unfinished_ = bytes.sliced(decoded.size()).toByteArray();
      } else {
        unfinished_.append(bytes.data(), bytes.size());
        const QByteArrayView decoded = QByteArrayView(unfinished_).first(Utf8SafeEnd(unfinished_));
        text += QString::fromUtf8(decoded);
        marks = decoded.contains('\xEF');
        unfinished_.remove(0, decoded.size());
      }
      if (!marks) return;
    } else {
      text += decoder_->decode(bytes);
    }
    DropMarks(text, from);
  }

  // The end of the bytes: an unfinished UTF-8 character gives what it gives
  // at the end of the whole text.
  void Finish(QString& text) {
    if (unfinished_.isEmpty()) return;
    const qsizetype from = text.size();
    text += QString::fromUtf8(unfinished_);
    unfinished_.clear();
    DropMarks(text, from);
  }

 private:
  static void DropMarks(QString& text, qsizetype from) {
    const qsizetype at = text.indexOf(QChar(0xFEFF), from);
    if (at < 0) return;
    qsizetype kept = at;
    QChar* data = text.data();
    for (qsizetype i = at; i < text.size(); ++i)
      if (data[i].unicode() != 0xFEFF) data[kept++] = data[i];
    text.truncate(kept);
  }

  Kind kind_;
  std::unique_ptr<QStringDecoder> decoder_;
  QByteArray unfinished_;  // UTF-8 bytes held for the next piece
};

// A long line as it streams by, after its start: a digest and the length of
// all of it, its last characters, and whether what falls between the start
// and those holds markup (then it cannot be condensed).
class XmlTagLineProducer::Condenser {
 public:
  static constexpr qsizetype kTailChars = kCondensedTailChars;
  static constexpr qsizetype kEdgeChars = kCondensedEdgeChars;

  // The digest takes the line in blocks of this many characters, however
  // the pieces fall.
  static constexpr qsizetype kBlockChars = 32 * 1024;

  // Blanks: the line's leading blanks, back in front of it when it comes
  // whole after all.
  Condenser(QString blanks, QString head)
      : blanks_(std::move(blanks)), head_(std::move(head)), hash_(QCryptographicHash::Sha1) {
    Digest(head_);
    markup_ = HoldsMarkup(QStringView(head_).last(std::min(kEdgeChars, head_.size())));
  }

  void Add(QStringView chars) {
    if (chars.isEmpty()) return;
    Digest(chars);
    if (chars.size() >= kTailChars) {
      Leave(tail_);
      Leave(chars.first(chars.size() - kTailChars));
      tail_ = chars.last(kTailChars).toString();
    } else {
      tail_ += chars;
      if (tail_.size() > 2 * kTailChars) {
        Leave(QStringView(tail_).first(tail_.size() - kTailChars));
        tail_.remove(0, tail_.size() - kTailChars);
      }
    }
  }

  // The line as it is handed out into Line; false when it must be handed
  // out whole and is not here whole.
  bool Finish(QString& line, std::shared_ptr<CondensedLine>& condensed) {
    if (chars_ - head_.size() <= kTailChars) {
      // No longer than its start and the end kept (all of which the tail
      // holds then): the line comes whole.
      line = blanks_ + head_ + tail_;
      return true;
    }
    Leave(QStringView(tail_).first(tail_.size() - kTailChars));
    tail_.remove(0, tail_.size() - kTailChars);
    if (markup_ || HoldsMarkup(QStringView(tail_).first(kEdgeChars))) return false;
    auto told = std::make_shared<CondensedLine>();
    told->HeadChars = head_.size();
    told->WholeChars = chars_;
    if (!block_.isEmpty()) Mix(block_);
    hash_.addData(QByteArrayView(reinterpret_cast<const char*>(&chars_), sizeof chars_));
    told->Digest = hash_.result();
    line.reserve(head_.size() + 1 + tail_.size());
    line = head_;
    line += QChar(0xFFFF);
    line += tail_;
    condensed = std::move(told);
    return true;
  }

 private:
  static bool HoldsMarkup(QStringView text) { return text.contains(u'<') || text.contains(u'>'); }
  void Digest(QStringView chars) {
    chars_ += chars.size();
    if (!block_.isEmpty()) {
      const qsizetype taken = std::min(kBlockChars - block_.size(), chars.size());
      block_ += chars.first(taken);
      chars = chars.sliced(taken);
      if (block_.size() < kBlockChars) return;
      Mix(block_);
      block_.clear();
    }
    for (; chars.size() >= kBlockChars; chars = chars.sliced(kBlockChars)) Mix(chars.first(kBlockChars));
    block_ += chars;
  }
  // A block into the digest: two hashes of it under seeds of this run (a
  // tenth of the time SHA-1 takes over the block, with megabytes of a name
  // to digest), and those by SHA-1. Two lines differing in a block differ
  // in both hashes but by chance; the seeds are no one's to know, so no
  // file can be made to meet them.
  void Mix(QStringView block) {
    static const std::array<size_t, 2> seeds = [] {
      QRandomGenerator* random = QRandomGenerator::system();
      return std::array<size_t, 2>{size_t(random->generate64()), size_t(random->generate64())};
    }();
    const QByteArrayView bytes(reinterpret_cast<const char*>(block.utf16()), block.size() * qsizetype(2));
    const std::array<quint64, 2> hashes{quint64(qHash(bytes, seeds[0])), quint64(qHash(bytes, seeds[1]))};
    hash_.addData(QByteArrayView(reinterpret_cast<const char*>(hashes.data()), sizeof hashes));
  }
  // Characters that fall between the start and the end kept.
  void Leave(QStringView gone) {
    if (!markup_) markup_ = HoldsMarkup(gone);
  }

  QString blanks_;
  QString head_;
  QString tail_;
  QString block_;  // the characters not yet in a whole block
  QCryptographicHash hash_;
  qint64 chars_ = 0;
  bool markup_ = false;
};

XmlTagLineProducer::XmlTagLineProducer(const QString& path, qint64 byteLimit, XmlTagLineOptions options,
                                       std::shared_ptr<ImportFileFingerprint> fingerprint,
                                       std::shared_ptr<XmlSectionEnds> sections)
    : options_(options),
      file_(path),
      fromFile_(true),
      fingerprint_(std::move(fingerprint)),
      limit_(byteLimit),
      scanner_(options.Break, [this](qsizetype from) { return SectionEndAhead(textBase_ + from); }),
      sections_(std::move(sections)) {
  ok_ = file_.open(QIODevice::ReadOnly);
  if (fingerprint_) changed_ = ok_ ? !fingerprint_->BeginPass() : !fingerprint_->OpenFailed();
}

XmlTagLineProducer::XmlTagLineProducer(const QByteArray& bytes, XmlTagLineOptions options,
                                       std::shared_ptr<XmlSectionEnds> sections)
    : options_(options),
      memory_(bytes),
      ok_(true),
      scanner_(options.Break, [this](qsizetype from) { return SectionEndAhead(textBase_ + from); }),
      sections_(std::move(sections)) {}

XmlTagLineProducer::~XmlTagLineProducer() = default;

QString XmlTagLineProducer::ChangedFile() const { return changed_ ? fingerprint_->Path() : QString(); }

bool XmlTagLineProducer::ReadBytes() {
  if (bytesEnded_) return false;
  const qint64 piece = std::max<qint64>(1, options_.PieceBytes);
  if (!fromFile_) {
    if (memoryAt_ >= memory_.size()) {
      bytesEnded_ = true;
      return false;
    }
    const qsizetype n = std::min<qsizetype>(piece, memory_.size() - memoryAt_);
    raw_.append(memory_.constData() + memoryAt_, n);
    memoryAt_ += n;
    return true;
  }
  const qsizetype kept = raw_.size();
  raw_.resize(kept + piece);
  const qint64 n = file_.read(raw_.data() + kept, piece);
  if (n <= 0) {
    raw_.resize(kept);
    bytesEnded_ = true;
    failed_ = n < 0;
    if (!failed_ && fingerprint_ && !fingerprint_->EndPass()) changed_ = true;
    return false;
  }
  raw_.resize(kept + n);
  bytesRead_ += n;
  if (limit_ >= 0 && bytesRead_ > limit_) {
    // Beyond what an import may hold: no line of it is handed out.
    overLimit_ = true;
    bytesEnded_ = true;
    raw_.clear();
    return false;
  }
  if (fingerprint_ && !fingerprint_->Read(raw_.constData() + kept, n)) {
    // Another file than the first pass read: nothing more of it.
    changed_ = true;
    bytesEnded_ = true;
    raw_.clear();
    return false;
  }
  return true;
}

void XmlTagLineProducer::Decide() {
  decided_ = true;
  using Kind = Decoder::Kind;
  if (options_.Cp1252) {
    decoder_ = std::make_unique<Decoder>(Kind::Cp1252, std::nullopt, QByteArray());
    return;
  }
  // As DecodeXmlBytes decides for the whole document.
  if (raw_.startsWith("\xEF\xBB\xBF")) {
    raw_.remove(0, 3);
    decoder_ = std::make_unique<Decoder>(Kind::Utf8, std::nullopt, QByteArray());
    return;
  }
  if (raw_.startsWith("\xFF\xFE") || raw_.startsWith("\xFE\xFF")) {
    const auto encoding = raw_.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    raw_.remove(0, 2);
    decoder_ = std::make_unique<Decoder>(Kind::Other, encoding, QByteArray());
    return;
  }
  const QByteArray encoding = DeclaredXmlEncoding(raw_);
  if (encoding.isEmpty() || IsUtf8EncodingName(encoding)) {
    decoder_ = std::make_unique<Decoder>(Kind::Utf8, std::nullopt, QByteArray());
  } else if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
             encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" || encoding == "us-ascii" ||
             encoding == "ascii") {
    decoder_ = std::make_unique<Decoder>(Kind::Cp1252, std::nullopt, QByteArray());
  } else if (!QStringDecoder(encoding.constData()).isValid()) {
    decoder_ = std::make_unique<Decoder>(Kind::Utf8, std::nullopt, QByteArray());
  } else {
    decoder_ = std::make_unique<Decoder>(Kind::Other, std::nullopt, encoding);
  }
}

bool XmlTagLineProducer::Decode() {
  if (textEnded_) return false;
  if (!decided_) {
    while (raw_.size() < kHeadBytes && ReadBytes()) {
    }
    if (overLimit_ || changed_) {
      textEnded_ = true;
      return false;
    }
    Decide();
    if (!raw_.isEmpty()) {
      decoder_->Append(text_, raw_);
      raw_.clear();
      return true;
    }
  }
  while (ReadBytes()) {
    decoder_->Append(text_, raw_);
    // Its room stays for the next piece: no fresh memory for every piece.
    raw_.truncate(0);
    if (!text_.isEmpty()) return true;  // a piece may end inside a character
  }
  textEnded_ = true;
  if (overLimit_ || changed_) return false;
  const qsizetype before = text_.size();
  decoder_->Finish(text_);
  return text_.size() > before;
}

TagLineScanner::SectionEnd XmlTagLineProducer::SectionEndAhead(qint64 from) {
  using SectionEnd = TagLineScanner::SectionEnd;
  if (sections_ && sections_->NoneFrom >= 0 && from >= sections_->NoneFrom) return SectionEnd::Never;
  if (!ahead_) {
    // The same bytes decoded the same way, without the first pass's check:
    // a changed file is told by this reader's own reading.
    ahead_ = fromFile_ ? std::make_unique<XmlTagLineProducer>(file_.fileName(), limit_, options_)
                       : std::make_unique<XmlTagLineProducer>(memory_, options_);
  }
  const SectionEnd found = ahead_->FindSectionEnd(from);
  if (found == SectionEnd::Never && sections_) sections_->NoneFrom = from;
  return found;
}

TagLineScanner::SectionEnd XmlTagLineProducer::FindSectionEnd(qint64 from) {
  using SectionEnd = TagLineScanner::SectionEnd;
  if (!ok_) return SectionEnd::Never;
  // The longer of the two marks, less one: what may begin one at the end.
  constexpr qsizetype kKept = 8;
  for (;;) {
    const qint64 at = std::max<qint64>(0, from - textBase_);
    if (at < text_.size()) {
      const SectionEnd found = TagLineScanner::SectionEndIn(text_, static_cast<qsizetype>(at));
      if (found != SectionEnd::Never) return found;
    }
    // What was searched goes, but for the characters that may begin a mark.
    DropText(std::max<qsizetype>(0, text_.size() - kKept));
    if (!Decode()) return SectionEnd::Never;
  }
}

void XmlTagLineProducer::DropText(qsizetype count) {
  text_.remove(0, count);
  textBase_ += count;
}

void XmlTagLineProducer::TakeLine(QString* line, qsizetype end, qsizetype next, qsizetype scan) {
  if (line && !HandOutHead(line, end)) {
    if (start_ == 0 && end >= kMoveLineChars) {
      // A long line leaves as the buffer itself: it is never held twice.
      QString rest = text_.mid(next);
      text_.truncate(end);
      *line = std::move(text_);
      text_ = std::move(rest);
      textBase_ += next;
      scan -= next;
      next = 0;
    } else {
      *line = text_.mid(start_, end - start_);
    }
  }
  start_ = next;
  scan_ = scan;
  ++lineNumber_;
}

namespace {

qsizetype LeadingBlanks(QStringView text) {
  qsizetype blanks = 0;
  while (blanks < text.size() && text[blanks].unicode() <= u' ') ++blanks;
  return blanks;
}

}  // namespace

void XmlTagLineProducer::KeepHeadOfLongLine() {
  // The rest of the line so far is text_[0, scan_).
  if (scan_ > options_.LineHeadChars) longLine_ = true;
  if (!longLine_) return;
  const qsizetype blanks = LeadingBlanks(QStringView(text_).first(scan_));
  if (scan_ - blanks < options_.LineHeadChars) {
    // Leading blanks go as they come (but for the last, which the scanner
    // may still look at); a line that may still be handed out whole keeps
    // them.
    if (blanks > 1 && !options_.Condenses) {
      DropText(blanks - 1);
      scan_ -= blanks - 1;
    }
    return;
  }
  head_ = text_.mid(blanks, options_.LineHeadChars);
  if (options_.Condenses) {
    if (!options_.Condenses(head_)) {
      head_.clear();
      wholeLine_ = true;
      return;
    }
    condenser_ = std::make_unique<Condenser>(text_.first(blanks), std::move(head_));
    head_ = QString();
    condensed_ = blanks + options_.LineHeadChars;
  }
  cutting_ = true;
}

void XmlTagLineProducer::DropCutText() {
  if (scan_ <= 1) return;
  const qsizetype dropped = scan_ - 1;
  if (condenser_) {
    // What lies before condensed_ is in the line's start already.
    const qsizetype from = std::min(condensed_, dropped);
    condenser_->Add(QStringView(text_).sliced(from, dropped - from));
    condensed_ -= from;
  }
  DropText(dropped);
  scan_ = 1;
}

// Lines of the source read again whole by a reader of its own. The lines
// are asked for in the order they come (the waypoints' names one after the
// other), so the reader goes on from where it stood: a fresh reader for
// each line would read the file from its start each time, over and over
// for a file of many long names.
class XmlTagLineProducer::WholeLines {
 public:
  WholeLines(QString path, qint64 limit, QByteArray memory, XmlTagLineOptions options)
      : path_(std::move(path)), limit_(limit), memory_(std::move(memory)), options_(std::move(options)) {
    options_.LineHeadChars = 0;
    options_.Condenses = nullptr;
  }

  const QString& Path() const { return path_; }

  // Line Number of the source, whole.
  QString Line(qint64 number) {
    if (!reader_ || number < next_) {
      reader_ = path_.isNull() ? std::make_unique<XmlTagLineProducer>(memory_, options_)
                               : std::make_unique<XmlTagLineProducer>(path_, limit_, options_);
      next_ = 0;
    }
    for (; next_ < number; ++next_)
      if (!reader_->Skip()) {
        reader_.reset();
        return {};
      }
    QString line;
    reader_->Next(line);
    ++next_;
    return line;
  }

 private:
  QString path_;
  qint64 limit_;
  QByteArray memory_;
  XmlTagLineOptions options_;
  std::unique_ptr<XmlTagLineProducer> reader_;
  qint64 next_ = 0;  // the number of the line the reader hands out next
};

std::shared_ptr<XmlTagLineProducer::WholeLines> XmlTagLineProducer::WholeLinesReader() const {
  if (!wholeLines_)
    wholeLines_ = std::make_shared<WholeLines>(fromFile_ ? file_.fileName() : QString(), limit_, memory_, options_);
  return wholeLines_;
}

QString XmlTagLineProducer::WholeLineAgain() const { return WholeLinesReader()->Line(lineNumber_); }

void XmlTagLineProducer::LetReadWhole(CondensedLine& condensed) const {
  condensed.ReadWhole = [whole = WholeLinesReader(), number = lineNumber_, head = condensed.HeadChars,
                         digest = condensed.Digest]() {
    QString line = whole->Line(number);
    // The line read again must be the one condensed: its digest tells it.
    const QStringView text = QStringView(line).sliced(LeadingBlanks(line));
    std::shared_ptr<CondensedLine> again;
    if (text.size() > head) {
      Condenser check({}, text.first(head).toString());
      check.Add(text.sliced(head));
      QString shortened;
      if (!check.Finish(shortened, again)) again.reset();
    }
    if (!again || again->Digest != digest) throw ImportSourceChanged(whole->Path());
    return line;
  };
}

bool XmlTagLineProducer::HandOutHead(QString* line, qsizetype end) {
  if (options_.LineHeadChars <= 0) return false;
  const QStringView rest = QStringView(text_).sliced(start_, end - start_);
  const bool whole = std::exchange(wholeLine_, false);
  const bool cutting = std::exchange(cutting_, false);
  const std::unique_ptr<Condenser> condenser = std::move(condenser_);
  const bool longLine = std::exchange(longLine_, false);
  if (whole) return false;
  if (condenser) {
    // The line's start went to the condenser already, the rest of it is
    // here.
    condenser->Add(rest.sliced(condensed_));
    condensed_ = 0;
    std::shared_ptr<CondensedLine> told;
    if (!condenser->Finish(*line, told)) *line = WholeLineAgain();
    if (told) LetReadWhole(*told);
    lastCondensed_ = std::move(told);
    return true;
  }
  if (cutting) {
    *line = std::exchange(head_, QString());
    return true;
  }
  const QStringView text = rest.sliced(LeadingBlanks(rest));
  if (!options_.Condenses) {
    // Its leading blanks may have gone already.
    if (!longLine && rest.size() <= options_.LineHeadChars) return false;
    *line = text.left(options_.LineHeadChars).toString();
    return true;
  }
  if (text.size() <= options_.LineHeadChars) return false;
  // A long line that came whole within the text decoded so far.
  const QStringView start = text.left(options_.LineHeadChars);
  if (!options_.Condenses(start)) return false;
  Condenser here(rest.first(rest.size() - text.size()).toString(), start.toString());
  here.Add(text.sliced(start.size()));
  std::shared_ptr<CondensedLine> told;
  if (!here.Finish(*line, told)) return false;
  if (told) LetReadWhole(*told);
  lastCondensed_ = std::move(told);
  return true;
}

bool XmlTagLineProducer::Advance(QString* line) {
  if (line) line->clear();
  lastCondensed_.reset();
  if (!ok_ || overLimit_ || changed_) return false;
  using Stop = TagLineScanner::Stop;
  for (;;) {
    const TagLineScanner::Result stop = scanner_.Next(text_, scan_, textEnded_);
    if (stop.stop == Stop::TagBreak) {
      TakeLine(line, stop.at, stop.at, stop.at + 1);
      lastLineEnded_ = false;
      return true;
    }
    if (stop.stop == Stop::LineEnd) {
      qsizetype next = stop.at + 1;
      if (text_[stop.at] == u'\r' && next < text_.size() && text_[next] == u'\n') ++next;
      TakeLine(line, stop.at, next, next);
      lastLineEnded_ = true;
      return true;
    }
    scan_ = stop.at;
    if (stop.stop == Stop::More) {
      // What was handed out goes before more text comes behind the rest.
      DropText(start_);
      scan_ -= start_;
      start_ = 0;
      if (line && !cutting_ && !wholeLine_ && options_.LineHeadChars > 0) KeepHeadOfLongLine();
      // Counting only, or the line's start taken already: of the line
      // scanned so far, the last character tells all that is still needed
      // (a ">" before a "<").
      if (!line || cutting_) DropCutText();
      if (Decode()) continue;
      if (overLimit_ || changed_) return false;
      // Nothing follows any more: the characters that waited are decided now.
      continue;
    }
    // The last line, without a line end.
    if (start_ >= text_.size()) {
      text_.clear();
      start_ = scan_ = 0;
      return false;
    }
    if (line && !HandOutHead(line, text_.size())) *line = start_ == 0 ? std::move(text_) : text_.mid(start_);
    text_ = QString();
    start_ = scan_ = 0;
    ++lineNumber_;
    lastLineEnded_ = false;
    return true;
  }
}

ImportLines XmlTagLinesOfFile(const QString& path, qint64 byteLimit, int maxLines, XmlTagLineOptions options,
                              ImportLines::Count* count) {
  auto fingerprint = std::make_shared<ImportFileFingerprint>(path);
  auto sections = std::make_shared<XmlSectionEnds>();
  return ImportLines::FromProducer(
      [path, byteLimit, options, fingerprint, sections] {
        return std::make_unique<XmlTagLineProducer>(path, byteLimit, options, fingerprint, sections);
      },
      maxLines, count);
}

ImportLines XmlTagLinesOfBytes(const QByteArray& bytes, int maxLines, XmlTagLineOptions options,
                               ImportLines::Count* count) {
  auto sections = std::make_shared<XmlSectionEnds>();
  return ImportLines::FromProducer(
      [bytes, options, sections] { return std::make_unique<XmlTagLineProducer>(bytes, options, sections); }, maxLines,
      count);
}
