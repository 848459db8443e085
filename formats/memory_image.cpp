/*
 * Loads a memory image, chooses the decoder class for it and answers the layout questions of the
 * tour scan and extraction: where a record lies, how its bytes are read and what checksum is
 * stored. LoadRawFile needs FileName and fills Data, so it comes before the record reads. From
 * there ReadRecord moves Position forward through the virtual ReadRecordAt and adds to Checksum,
 * which CompareChecksum holds against StoredChecksum. Text positions count from 1 and binary
 * positions from 0, so a position is meaningful only to the class that produced it.
 */
#include "formats/memory_image.h"

#include <cstring>

#include "model/number_utils.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int MaxLeadStrip = 11;

// Leaves bytes untouched when it returns false. An empty file is a success with empty bytes; the
// callers' signature check turns it down.
bool ReadWholeFile(const QString& fileName, QByteArray& bytes) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  // Read into a block of the file's size: readAll grows its block to the
  // next power of two, twice what an 80 KB image needs.
  const qint64 size = file.size();
  // A size of 0 can also mean that the length is not known beforehand, so readAll decides what is
  // there.
  if (size <= 0) {
    bytes = file.readAll();
    return true;
  }
  QByteArray data(qsizetype(size), Qt::Uninitialized);
  qint64 filled = 0;
  // A read may deliver less than asked, so the loop continues behind the bytes already filled; 0
  // means the file ended early.
  while (filled < size) {
    const qint64 got = file.read(data.data() + filled, size - filled);
    if (got < 0) return false;
    if (got == 0) break;
    filled += got;
  }
  // The block was allocated uninitialized, so a tail that no read filled must be cut off.
  data.truncate(qsizetype(filled));
  bytes = std::move(data);
  return true;
}

// Byte 0 is not compared and case is ignored, so "AFRO" and "afro" both pass.
bool HasSignature(const QByteArray& data) { return data.size() >= 4 && data.mid(1, 3).toUpper() == "FRO"; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Strict on purpose of BCD fields: "07" gives 7, while "1A" or an empty array gives no value
// instead of a partial one. The callers here pass at most four digits, so value stays within 9999.
std::optional<int> DecimalDigits(const QByteArray& digits) {
  if (digits.isEmpty()) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsProLength(qsizetype length) {
  return length == CicloLayout::ProLength || length == CicloLayout::ProLength8 || length == CicloLayout::ProLength9;
}

// The binary classes: the base load, then the layout check. A length that
// the class does not know would let the record reads leave the image.
bool CheckBinaryLayout(TCicloDirekt& decoder, bool lengthKnown, char layoutByte) {
  const QByteArray& data = decoder.Data;
  // The size test stands before the at() calls, which need at least six bytes.
  if (!lengthKnown || data.size() < 6 || (data.at(4) != layoutByte && data.at(5) != '\r')) {
    decoder.Status = CicloStatus::UnknownComputer;
    return false;
  }
  return true;
}

}  // namespace

// ---- Free helpers ------------------------------------------------------------------------

int DecodeSignedValue(int v) {
  if (v < -15) return 7 * v + 96;
  if (v <= 15) return v;
  return 7 * v - 96;
}

// When no 'A' turns up, the characters passed over are dropped all the same, and the signature
// check decides afterwards.
QByteArray StripRawFileLead(const QByteArray& bytes) {
  qsizetype first = 0;
  for (int n = 0; n < MaxLeadStrip && bytes.size() - first > 10 && bytes.at(first) != 'A'; ++n) ++first;
  return bytes.mid(first);
}

// Strips the lead just as LoadRawFile does, so the lengths compared here are the ones the decoder
// will see. Text is also the answer for anything unrecognized; that decoder's own load then
// reports the failure in Status.
int ProbeCicloRawFile(const QString& fileName) {
  QByteArray bytes;
  if (!QFileInfo(fileName).isFile() || !ReadWholeFile(fileName, bytes)) return CicloClass::Text;
  const QByteArray data = StripRawFileLead(bytes);
  if (!HasSignature(data) || data.size() < 6 || data.at(5) != '\r') return CicloClass::Text;
  if (data.size() == CicloLayout::H5Length && data.at(4) == 3) return CicloClass::H5;
  if (IsProLength(data.size()) && data.at(4) == 2) return CicloClass::Pro;
  return CicloClass::Text;
}

std::unique_ptr<TCicloDirekt> CreateCicloDecoderForClass(int decoderClass) {
  switch (decoderClass) {
    case CicloClass::Pro:
      return std::make_unique<TCicloDirektImportPro>(true);
    case CicloClass::H5:
      return std::make_unique<TCicloDirektImportH5>(true);
    default:
      return std::make_unique<TCicloDirektImport>(true);
  }
}

std::unique_ptr<TCicloDirekt> CreateCicloDecoderForKind(int kind) {
  switch (kind) {
    case CicloKind::Cm414m:
    case CicloKind::Hac4:
      return std::make_unique<TCicloDirektImport>(false);
    case CicloKind::Hac4Pro:
      return std::make_unique<TCicloDirektImportPro>(false);
    case CicloKind::Hac5:
      return std::make_unique<TCicloDirektImportH5>(false);
    default:
      return nullptr;
  }
}

// ---- CicloRecord -------------------------------------------------------------------------

QByteArray CicloRecord::ByteDigits(int w, bool high) const { return Digits.mid(4 * w + (high ? 0 : 2), 2); }

std::optional<int> CicloRecord::DecimalByte(int w, bool high) const { return DecimalDigits(ByteDigits(w, high)); }

std::optional<int> CicloRecord::DecimalWord(int w) const { return DecimalDigits(Digits.mid(4 * w, 4)); }

// ---- TCicloDirekt ------------------------------------------------------------------------

TCicloDirekt::TCicloDirekt(bool withTourList, int interval) : OwnsTourList(withTourList), Interval(interval) {}

// Common part of the load, which the derived classes call first and then add their length checks
// to. The steps depend on each other: the lead is stripped before the signature is tested, and CR
// LF is reduced before a derived class looks at the length.
bool TCicloDirekt::LoadRawFile() {
  if (!QFileInfo(FileName).isFile()) {
    Status = CicloStatus::FileMissing;
    return false;
  }
  HacHeader.FileDate = FileTimeOrNow(FileName);
  QByteArray bytes;
  if (!ReadWholeFile(FileName, bytes)) {
    Status = CicloStatus::FileMissing;
    return false;
  }
  Data = StripRawFileLead(bytes);
  if (!HasSignature(Data)) {
    Status = CicloStatus::NoRawFile;
    return false;
  }
  // Dropping one LF for each of the 16,386 line ends takes 98,316 characters to 81,930, so the
  // fixed text positions hold. Latin-1 maps each byte to one character and back, which keeps the
  // length exact.
  if (Data.size() == CicloLayout::TextCrLfLength && Data.at(4) == '\r' && Data.at(5) == '\n')
    Data = CrLfToCr(QString::fromLatin1(Data)).toLatin1();
  return true;
}

int TCicloDirekt::TourSport(const QString& modeText) const {
  Q_UNUSED(modeText);
  return 0;
}

bool TCicloDirekt::ReadRecord() {
  // Read in place: the scan reads every record of the image, and a record
  // of its own each time would cost an allocation for its digits.
  if (!ReadRecordAt(Position, RecordBuffer)) return false;
  for (int w = 0; w < 8; ++w) Checksum += RecordBuffer.Word(w);
  Position += RecordLength();
  return true;
}

// Wraps positions behind the ring's end back to its start. In the text image the ring runs from
// 765 to 81925: with first = 81885 and r = 1 the sum is 81925, which becomes 765. A ring length of
// 0 skips the loop, which would otherwise never end.
int TCicloDirekt::RingPosition(int first, int r) const {
  const int ringEnd = RingFirst() + RingLength();
  int position = first + r * RecordLength();
  if (RingLength() > 0) {
    while (position >= ringEnd) position -= RingLength();
  }
  return position;
}

// The -1 cannot equal a marker byte (0 to 255), so comparisons with 0xBB or 0xCC simply fail
// outside Data.
int TCicloDirekt::MarkerAt(int position) const {
  CicloRecord record;
  return ReadRecordAt(position, record) ? MarkerOf(record) : -1;
}

int TCicloDirekt::SampleIntervalOfMode(int mode) {
  // Only the two lowest bits count: mode 0x36 leaves 2, hence 10 seconds.
  switch (mode & 3) {
    case 0:
      return 2;
    case 1:
      return 5;
    case 2:
      return 10;
    default:
      return 20;
  }
}

bool TCicloDirekt::CandidateEndFits(int endPosition, bool secondKind) const {
  Q_UNUSED(secondKind);
  return RecordInside(endPosition);
}

// Word 1 of the end record holds the address of the tour's start, which ties the two together. The
// two records before the end must also carry the markers 0xBB and 0xCC, in that order.
bool TCicloDirekt::EndRecordFits(int startPosition, int endPosition, const CicloRecord& end) const {
  const int length = RecordLength();
  return RawPositionOfAddress(end.Word(1)) == startPosition && MarkerAt(endPosition - 2 * length) == 0xBB &&
         MarkerAt(endPosition - length) == 0xCC;
}

bool TCicloDirekt::CompareChecksum() const {
  const std::optional<int> stored = StoredChecksum();
  // The device sum is 16 bits wide, so only the low 16 bits of the running total are compared. An
  // unreadable stored checksum counts as a mismatch.
  return stored && *stored == static_cast<int>(Checksum & 0xFFFF);
}

// ---- Text image --------------------------------------------------------------------------

bool TCicloDirektImport::LoadRawFile() {
  if (!TCicloDirekt::LoadRawFile()) return false;
  // A cut text image would be read past its end.
  if (Data.size() < CicloLayout::TextLength) {
    Status = CicloStatus::NoRawFile;
    return false;
  }
  return true;
}

bool TCicloDirektImport::RecordInside(int position) const {
  // A record covers the 40 characters from position to position + 39, counted from 1; in an image
  // of 81,930 characters the last position accepted is 81891.
  return position >= 1 && static_cast<qsizetype>(position) + RecordLength() - 1 <= Data.size();
}

bool TCicloDirektImport::ReadRecordAt(int position, CicloRecord& record) const {
  if (!RecordInside(position)) return false;
  record.Digits.resize(32);
  char* digits = record.Digits.data();
  // position is the 1-based index of the separator in front of word 0, so
  // word w's digits start at the 0-based index position + 5w.
  for (int w = 0; w < 8; ++w) {
    const char* word = Data.constData() + position + 5 * w;
    std::memcpy(digits + 4 * w, word, 4);
    // The digits are written high byte first: "12AB" is stored as 0xAB, then 0x12, so that Word(w)
    // gives 0x12AB again, as it does for the little-endian binary images.
    const int value = HexToInt(QLatin1StringView(word, 4));
    record.Bytes[static_cast<size_t>(2 * w)] = static_cast<uint8_t>(value & 0xFF);
    record.Bytes[static_cast<size_t>(2 * w + 1)] = static_cast<uint8_t>(value >> 8 & 0xFF);
  }
  return true;
}

// Two memory bytes take five characters (a separator and four digits), hence the factor 2.5.
// Address 0 lies at 5, the CR after "AFRO", and address 304 at 765, the ring's start.
int TCicloDirektImport::RawPositionOfAddress(int address) const { return static_cast<int>(Round(2.5 * address + 5)); }

bool TCicloDirektImport::EndRecordFits(int startPosition, int endPosition, const CicloRecord& end) const {
  Q_UNUSED(endPosition);
  const int back = RawPositionOfAddress(end.Word(1));
  // The start address may carry the upper bank, which adds 32,768 to the address and 81,920 to the
  // position. For a tour at 765, word 1 may thus be 0x0130 or 0x8130.
  return (back == startPosition || back == startPosition + CicloLayout::TextBank) && MarkerOf(end) == 0xDD;
}

std::optional<int> TCicloDirektImport::PositionOfAddress(int address, int& bankOffset) const {
  bankOffset = 0;
  int position = RawPositionOfAddress(address);
  // Address 0x8130 gives 82685, which becomes 765 with a bankOffset of 81920.
  if (position > CicloLayout::TextLength) {
    position -= CicloLayout::TextBank;
    bankOffset = CicloLayout::TextBank;
  }
  if (position >= CicloLayout::TextLength) return std::nullopt;
  return position;
}

std::optional<int> TCicloDirektImport::StoredChecksum() const {
  constexpr int at = CicloLayout::TextScanEnd;  // 0-based index of the first digit
  if (Data.size() < at + 4) return std::nullopt;
  // Digits that do not convert count as 0, like every hexadecimal value.
  return HexToInt(QString::fromLatin1(Data.mid(at, 4)));
}

bool TCicloDirektImport::CandidateEndFits(int endPosition, bool secondKind) const {
  Q_UNUSED(secondKind);
  return endPosition < CicloLayout::TextLength && RecordInside(endPosition);
}

// ---- Binary images -----------------------------------------------------------------------

bool TCicloDirektBinary::RecordInside(int position) const {
  return position >= 0 && static_cast<qsizetype>(position) + 16 <= Data.size();
}

bool TCicloDirektBinary::ReadRecordAt(int position, CicloRecord& record) const {
  if (!RecordInside(position)) return false;
  for (int b = 0; b < 16; ++b) record.Bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(Data.at(position + b));
  // A record object may be reused, so old digits are cleared; decimal reads then give no value
  // instead of stale ones.
  record.Digits.clear();
  return true;
}

std::optional<int> TCicloDirektBinary::PositionOfAddress(int address, int& bankOffset) const {
  bankOffset = 0;
  // Six bytes precede the memory: "AFRO", the layout byte and CR. The address is not range-checked
  // here; RecordInside does that when the record is read.
  return address + 6;
}

bool TCicloDirektImportPro::LoadRawFile() {
  if (!TCicloDirekt::LoadRawFile()) return false;
  return CheckBinaryLayout(*this, IsProLength(Data.size()), 2);
}

bool TCicloDirektImportPro::CandidateEndFits(int endPosition, bool secondKind) const {
  Q_UNUSED(secondKind);
  // The fixed limit matters for the longer images, where RecordInside alone would accept positions
  // far into the extended header.
  return endPosition <= CicloLayout::ProLength && RecordInside(endPosition);
}

int TCicloDirektImportPro::ExtendedRecordCount() const {
  // The count follows from the length alone: 65,547 + 8 * 16 = 65,675 and 65,547 + 9 * 16 =
  // 65,691.
  if (Data.size() == CicloLayout::ProLength8) return 8;
  if (Data.size() == CicloLayout::ProLength9) return 9;
  return 0;
}

std::optional<int> TCicloDirektImportPro::StoredChecksum() const {
  // The extended header sits between memory and checksum, so 8 records move the digits from index
  // 65542 to 65670.
  const qsizetype at = CicloLayout::MemoryEnd + 16 * ExtendedRecordCount();
  if (Data.size() < at + 4) return std::nullopt;
  // Digits that do not convert count as 0, like every hexadecimal value.
  return HexToInt(QString::fromLatin1(Data.mid(at, 4)));
}

// The order of the tests matters: bit 4 counts only together with bit 5, and bit 6 only when bit 5
// is clear.
int TCicloDirektImportPro::TourSport(const QString& modeText) const {
  const int v = HexToInt(modeText);
  const bool bit5 = BitIsSet(v, 5);
  const bool bit4 = BitIsSet(v, 4);
  if (bit5 && bit4) return 0;
  if (bit5) return 1;
  return BitIsSet(v, 6) ? 3 : 2;
}

bool TCicloDirektImportH5::LoadRawFile() {
  if (!TCicloDirekt::LoadRawFile()) return false;
  return CheckBinaryLayout(*this, Data.size() == CicloLayout::H5Length, 3);
}

bool TCicloDirektImportH5::CandidateEndFits(int endPosition, bool secondKind) const {
  const int last = secondKind ? CicloLayout::MemoryEnd - 1 : CicloLayout::MemoryEnd;
  return endPosition <= last && RecordInside(endPosition);
}

std::optional<int> TCicloDirektImportH5::StoredChecksum() const {
  const qsizetype at = CicloLayout::MemoryEnd;
  if (Data.size() < at + 2) return std::nullopt;
  // The casts keep bytes from 0x80 upward from turning negative where char is signed.
  return static_cast<uint8_t>(Data.at(at)) + 256 * static_cast<uint8_t>(Data.at(at + 1));
}

int TCicloDirektImportH5::TourSport(const QString& modeText) const {
  const int v = HexToInt(modeText);
  // This limit keeps v / 16 within the five table entries: 0x35 is 53, index 3, sport 3; 0x4F is
  // 79, index 4, sport 2.
  if (v > 79) return 0;
  static constexpr int kSports[] = {0, 1, 4, 3, 2};
  return kSports[v / 16];
}
