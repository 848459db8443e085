#pragma once
// Hand-made Ciclosport memory images for the decoder tests: the text image
// (16,384 words as hex lines) and the two binary images, with helpers that
// lay a tour into the ring.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ciclo_fixture {

inline QByteArray Hex4(int value) { return QByteArray::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0'); }

// The memory of a CM414M or HAC4 as 16-bit words; record r holds the words
// 8r..8r+7 (byte address 16r, text position 5 + 40r).
struct TextImage {
  std::vector<uint16_t> Words = std::vector<uint16_t>(16384, 0);

  void Set(int record, int word, int value) {
    Words[static_cast<size_t>(record * 8 + word)] = static_cast<uint16_t>(value);
  }
  int Get(int record, int word) const { return Words[static_cast<size_t>(record * 8 + word)]; }
  uint16_t Sum() const {
    uint32_t sum = 0;
    for (const uint16_t w : Words) sum += w;
    return static_cast<uint16_t>(sum);
  }
  // "AFRO", CR + word for every word, CR + checksum + CR; with crlf every CR
  // is followed by LF.
  QByteArray Bytes(bool crlf = false) const { return BytesWithChecksum(Sum(), crlf); }
  QByteArray BytesWithChecksum(int checksum, bool crlf = false) const {
    const QByteArray eol = crlf ? QByteArray("\r\n") : QByteArray("\r");
    QByteArray out("AFRO");
    out.reserve(100000);
    for (const uint16_t w : Words) out += eol + Hex4(w);
    out += eol + Hex4(checksum) + eol;
    return out;
  }
};

// The memory of a HAC4 Pro (layout byte 2) or HAC5 (3); record r covers the
// bytes 16r..16r+15 (data index 16r + 6).
struct BinaryImage {
  explicit BinaryImage(int layoutByte) : Layout(layoutByte) {}

  int Layout;
  QByteArray Memory = QByteArray(65536, '\0');
  std::vector<std::array<uint8_t, 16>> Extended;  // HAC4 Pro's extended header

  void Set(int record, int byte, int value) { Memory[record * 16 + byte] = static_cast<char>(value); }
  int Get(int record, int byte) const { return static_cast<uint8_t>(Memory.at(record * 16 + byte)); }
  void Set16(int record, int byte, int value) {
    Set(record, byte, value & 0xFF);
    Set(record, byte + 1, value >> 8 & 0xFF);
  }
  void Set32(int record, int byte, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) Set(record, byte + k, static_cast<int>(v >> (8 * k) & 0xFF));
  }
  uint16_t Sum() const {
    uint32_t sum = 0;
    for (int i = 0; i < Memory.size(); i += 2)
      sum += static_cast<uint8_t>(Memory.at(i)) + 256u * static_cast<uint8_t>(Memory.at(i + 1));
    for (const auto& record : Extended)
      for (int i = 0; i < 16; i += 2) sum += record[static_cast<size_t>(i)] + 256u * record[static_cast<size_t>(i + 1)];
    return static_cast<uint16_t>(sum);
  }
  QByteArray Bytes() const { return BytesWithChecksum(Sum()); }
  QByteArray BytesWithChecksum(int checksum) const {
    QByteArray out("AFRO");
    out += static_cast<char>(Layout);
    out += '\r';
    out += Memory;
    for (const auto& record : Extended) out += QByteArray(reinterpret_cast<const char*>(record.data()), 16);
    if (Layout == 2) {
      out += Hex4(checksum) + '\r';
    } else {
      out += static_cast<char>(checksum & 0xFF);
      out += static_cast<char>(checksum >> 8 & 0xFF);
    }
    return out;
  }
};

// ---- Tours --------------------------------------------------------------------------------

// A tour of dataRecords records after its header record, ending in an end
// record; each sample word is sampleWord (10 m, no altitude or heart-rate step
// by default).
struct TourLayout {
  int Header = 20;
  int DataRecords = 10;
  int Mode = 0x2E;
  int Hour = 10, Minute = 0;
  int Month = 12, Day = 31;
  int StartAltitude = 200;
  int StartHeartRate = 100;
  int SampleWord = 0x000A;
  int Temperature = 20;
  int Cadence = 80;
  int EndByte = 45;
  bool FirstKind = true;          // "BB" right after the header (two after: text)
  bool EndMarkers = true;         // binary: "BB", "CC" before the end record
  bool EndTimeInLowByte = false;  // text image of model "B715"
};

inline int Bcd(int v) { return (v / 10) * 16 + v % 10; }

// Ring of the text image: records 19..2047.
inline int TextRing(int record) { return 19 + ((record - 19) % 2029 + 2029) % 2029; }

// Lays the tour into the text image; returns the end record.
inline int AddTextTour(TextImage& image, const TourLayout& t) {
  const int end = TextRing(t.Header + t.DataRecords + 1);
  image.Set(t.Header, 0, t.Mode << 8 | 0xAA);
  image.Set(t.Header, 1, end * 16);
  image.Set(t.Header, 2, Bcd(t.Hour) << 8 | Bcd(t.Minute));
  image.Set(t.Header, 3, Bcd(t.Month) << 8 | Bcd(t.Day));
  image.Set(t.Header, 6, t.StartAltitude & 0xFFFF);
  image.Set(t.Header, 7, t.StartHeartRate);
  for (int r = 1; r <= t.DataRecords; ++r) {
    const int record = TextRing(t.Header + r);
    const int marker = (t.FirstKind && r == 2) ? 0xBB : 0x00;
    image.Set(record, 0, (t.Temperature & 0xFF) << 8 | marker);
    int w1 = t.Cadence;
    if (r == t.DataRecords) w1 = t.EndTimeInLowByte ? t.EndByte : (t.EndByte << 8 | t.Cadence);
    image.Set(record, 1, w1);
    for (int w = 2; w < 8; ++w) image.Set(record, w, t.SampleWord);
  }
  image.Set(end, 0, 0x00DD);
  image.Set(end, 1, t.Header * 16);
  return end;
}

// Ring of the binary images: from firstRecord to record 4095.
inline int BinaryRing(int record, int firstRecord) {
  const int length = 4096 - firstRecord;
  return firstRecord + ((record - firstRecord) % length + length) % length;
}

// Lays the tour into a binary image (bcd: HAC4 Pro's BCD clock and date);
// returns the end record.
inline int AddBinaryTour(BinaryImage& image, const TourLayout& t, int ringFirstRecord, bool bcd) {
  const int end = BinaryRing(t.Header + t.DataRecords + 1, ringFirstRecord);
  const auto value = [bcd](int v) { return bcd ? Bcd(v) : v; };
  image.Set(t.Header, 0, 0xAA);
  image.Set(t.Header, 1, t.Mode);
  image.Set16(t.Header, 2, end * 16);
  image.Set(t.Header, 4, value(t.Minute));
  image.Set(t.Header, 5, value(t.Hour));
  image.Set(t.Header, 6, value(t.Day));
  image.Set(t.Header, 7, value(t.Month));
  image.Set16(t.Header, 12, t.StartAltitude & 0xFFFF);
  image.Set16(t.Header, 14, t.StartHeartRate);
  const bool h5 = image.Layout == 3;
  for (int r = 1; r <= t.DataRecords; ++r) {
    const int record = BinaryRing(t.Header + r, ringFirstRecord);
    int marker = 0;
    if (t.FirstKind && r == 1) marker = 0xBB;
    if (t.EndMarkers && r == t.DataRecords - 1) marker = 0xBB;
    if (t.EndMarkers && r == t.DataRecords) marker = 0xCC;
    image.Set(record, 0, marker);
    image.Set(record, 1, t.Temperature & 0xFF);
    image.Set(record, 2, t.Cadence);
    image.Set(record, 3, 0);
    if (r == t.DataRecords) image.Set(record, h5 ? 2 : 3, t.EndByte);
    for (int k = 0; k < 6; ++k) image.Set16(record, 4 + 2 * k, t.SampleWord);
  }
  image.Set(end, 0, 0xDD);
  image.Set16(end, 2, t.Header * 16);
  return end;
}

// ---- Device headers -----------------------------------------------------------------------

// A HAC4 text image of the given model dated 02.01.2008, riding time 05:30.
inline void SetHac4Header(TextImage& image, int modelCode = 0xB735) {
  image.Set(16, 0, modelCode);
  image.Set(17, 6, 0x2008);
  image.Set(17, 7, 0x0102);
  image.Set(18, 3, 0x0500);
  image.Set(18, 4, 0x0030);
}

// A HAC4 Pro model word "C831" and the date 05.03.2008.
inline void SetProHeader(BinaryImage& image) {
  image.Set(16, 0, 0x31);
  image.Set(16, 1, 0xC8);
  image.Set(16, 2, 0x05);
  image.Set(16, 3, 0x03);
  image.Set(16, 4, 0x08);
  image.Set(16, 5, 0x20);
}

// HAC5 layout B: the model word at record 56.
inline void SetH5LayoutB(BinaryImage& image) {
  image.Set16(1, 2, 2048);  // ring from record 128
  image.Set(56, 0, 0x42);
  image.Set(56, 1, 0x4F);
}

// HAC5 layout A: the detection word at address 128 and the model word in
// record 7. The word at 128 is also the upper half of Distance2.
inline void SetH5LayoutA(BinaryImage& image) {
  image.Set16(1, 2, 2048);
  image.Set16(8, 0, 0x4F42);
  image.Set(7, 0, 0x42);
  image.Set(7, 1, 0x4F);
}

inline bool WriteImage(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime()) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  if (!modified.isValid()) return true;
  // Set after the writes are closed, so that no flush moves it again.
  return file.open(QIODevice::Append) && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

}  // namespace ciclo_fixture
