#pragma once
// Ciclosport bike-computer memory images (".dat"): the decoder family that
// reads the raw file, addresses its 16-byte records, sums them for the
// checksum, and lists (ScanTours) or decodes (ExtractTour) the tours in it.
//
// Three layouts:
//  - text image (CM414M, HAC4): "AFRO", then 16,384 words as CR + four hex
//    digits, then CR + checksum + CR; 81,930 characters (98,316 with CR LF);
//  - HAC4 Pro: "AFRO", 2, CR, 65,536 memory bytes, an optional extended
//    header of 8 or 9 records, the checksum as four hex characters + one;
//  - HAC5: "AFRO", 3, CR, 65,536 memory bytes, the checksum as LE16.
//
// Every read is checked against the length of Data: a short or damaged file
// never makes a decoder read past its end. The device headers are read in
// memory_image_headers.cpp, the tour ring and the samples in
// memory_image_tours.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// Results of ScanTours (and Status after a failed load).
namespace CicloStatus {
inline constexpr int Ok = 0;
inline constexpr int BadChecksum = 1;
inline constexpr int NoUsableTour = 21;
inline constexpr int NoRawFile = 22;
inline constexpr int UnknownComputer = 23;
inline constexpr int FileMissing = 32;
}  // namespace CicloStatus

// Device kinds (TKopfdatenHac.Kind and the kind argument of ExtractTour).
namespace CicloKind {
inline constexpr int Unknown = 0;
inline constexpr int Cm414m = 1;
inline constexpr int Hac4 = 2;
inline constexpr int Hac4Pro = 3;
inline constexpr int Hac5 = 4;
}  // namespace CicloKind

// Decoder classes as ProbeCicloRawFile answers them.
namespace CicloClass {
inline constexpr int Text = 0;
inline constexpr int Pro = 1;
inline constexpr int H5 = 2;
}  // namespace CicloClass

// Sizes of the layouts.
namespace CicloLayout {
inline constexpr int TextLength = 81930;
inline constexpr int TextCrLfLength = 98316;
inline constexpr int ProLength = 65547;
inline constexpr int ProLength8 = 65675;  // with an extended header of 8 records
inline constexpr int ProLength9 = 65691;  // ... of 9 records
inline constexpr int H5Length = 65544;
inline constexpr int MemoryEnd = 65542;    // data index after the binary memory
inline constexpr int TextScanEnd = 81925;  // text position of the CR before the checksum
inline constexpr int TextBank = 81920;     // text positions of the upper 32 KB bank
inline constexpr int H5DefaultRingStart = 2054;
}  // namespace CicloLayout

// The device parameters and totals (the raw-data window keeps a copy).
struct TKopfdatenHac {
  QString ModelCode;
  double FileDate = 0;  // modification time of the raw file (Delphi date-time)
  uint16_t WheelSize1 = 0;
  int32_t TotalWeight = 0;
  int32_t StartAltitude = 0;  // model "B734": units of 10 ft
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  int32_t HrUpper1 = 0;
  int32_t HrLower1 = 0;
  int32_t HrUpper2 = 0;
  int32_t HrLower2 = 0;
  QString CountDown1First, CountDown1Second;
  QString CountDown2First, CountDown2Second;
  uint8_t Kind = 0;
  uint16_t WheelSize2 = 0;
  uint16_t VersionMajor = 0;
  uint16_t VersionMinor = 0;
  int32_t BodyWeight = 0;
  uint8_t Age = 0;
  uint8_t Fitness = 0;
  uint8_t Sex = 0;
  uint16_t RestHeartRate = 0;
  int32_t Energy = 0;
  QString RideTime1, RideTime2, RideTime3;
  double Distance1 = 0, Distance2 = 0, Distance3 = 0;
  int64_t Ascent1 = 0, Ascent2 = 0, Ascent3 = 0;
  int64_t Descent1 = 0, Descent2 = 0, Descent3 = 0;
};

// The texts of the tour to extract.
struct TCicloHeader {
  QString StartTime;  // "hh:mm:00"
  QString Duration;   // "hh:mm:ss"
  QString TourName;   // "Tour 3"
  QString Date;       // "dd.mm.yyyy"
};

// Altitude steps of the sample words: 6-bit values spread over -128..121 m.
int DecodeSignedValue(int v);

// The decoder class for a file: CicloClass::Pro or ::H5 when its stripped
// length and layout bytes say so, else ::Text (also for a missing file).
int ProbeCicloRawFile(const QString& fileName);

// Drops up to 11 leading characters while more than 10 remain and the first
// is not 'A'.
QByteArray StripRawFileLead(const QByteArray& bytes);

// One 16-byte record as read. For the text image, bytes[2w] is the low and
// bytes[2w+1] the high byte of word w, and digits holds the 32 hex digits
// (word w in digits 4w..4w+3) for the values read as decimal (BCD).
struct CicloRecord {
  std::array<uint8_t, 16> Bytes{};
  QByteArray Digits;

  int Byte(int i) const { return Bytes[static_cast<size_t>(i)]; }
  int Word(int w) const { return Byte(2 * w) + 256 * Byte(2 * w + 1); }
  int Le16(int i) const { return Byte(i) + 256 * Byte(i + 1); }
  int32_t Le32(int i) const {
    return static_cast<int32_t>(static_cast<uint32_t>(Byte(i)) | static_cast<uint32_t>(Byte(i + 1)) << 8 |
                                static_cast<uint32_t>(Byte(i + 2)) << 16 | static_cast<uint32_t>(Byte(i + 3)) << 24);
  }
  // Text image: the two digits of the high (or low) byte of word w, as stored.
  QByteArray ByteDigits(int w, bool high) const;
  // Those digits read as a decimal number; empty when one is no decimal digit.
  std::optional<int> DecimalByte(int w, bool high) const;
  // All four digits of word w read as decimal.
  std::optional<int> DecimalWord(int w) const;
};

// A tour header record, decoded.
struct CicloTourHead {
  int Mode = 0;
  QString ModeText;
  int EndAddress = 0;
  int Hour = 0, Minute = 0, Month = 0, Day = 0;
  QString StartText;           // field 1 of the tour line: "hh:mm"
  QString DayText, MonthText;  // for field 2
  int StartAltitude = 0;
  int StartHeartRate = 0;
};

// A data record, decoded.
struct CicloDataRecord {
  int Temperature = 0;  // signed
  int MarkerTime = 0;
  int Cadence = 0;
  int EndTime = 0;
  std::array<int, 6> Samples{};
};

// TCicloDirekt: the base of the three decoder classes.
class TCicloDirekt {
 public:
  // withTourList: Create (a listing); without: CreateNoList (an extraction).
  TCicloDirekt(bool withTourList, int interval);
  virtual ~TCicloDirekt() = default;
  TCicloDirekt(const TCicloDirekt&) = delete;
  TCicloDirekt& operator=(const TCicloDirekt&) = delete;

  // Lists the tours: HacHeader and TourList afterwards. A CicloStatus.
  int ScanTours();
  // Decodes one tour (fields 6 and 7 of its line) into the import buffer and
  // hands it to the finisher. False when the file no longer holds it.
  bool ExtractTour(int startPosition, int endIndex, int kind);

  void SetHeader(const TCicloHeader& header) { Header = header; }
  // The model code of the listing, so that an extraction decodes as the scan
  // did (model "B715" keeps its end time in another byte).
  void SetModelCode(const QString& code) { HacHeader.ModelCode = code; }

  // Reads and checks the file into Data; Status tells why it failed.
  virtual bool LoadRawFile();
  // The device's sport code of a mode text; 0 where the class does not classify.
  virtual int TourSport(const QString& modeText) const;

  QByteArray Data;
  TKopfdatenHac HacHeader;
  int Status = 0;
  int Position = 0;
  int RecordIndex = 0;
  bool OwnsTourList = false;
  int Interval = 20;
  double DistanceSum = 0;
  CicloRecord RecordBuffer;
  int64_t Checksum = 0;
  TCicloHeader Header;
  QStringList TourList;
  QString FileName;

 protected:
  // ---- layout of the class --------------------------------------------------
  virtual int RecordLength() const = 0;
  // Whether the record at a read position lies wholly inside Data.
  virtual bool RecordInside(int position) const = 0;
  // Reads the record at a position into a record; false outside Data, with
  // the record left as it was.
  virtual bool ReadRecordAt(int position, CicloRecord& record) const = 0;
  virtual int MarkerOf(const CicloRecord& record) const = 0;
  // Read position of a byte address; empty when the address has none.
  // bankOffset receives what was taken off for the upper bank.
  virtual std::optional<int> PositionOfAddress(int address, int& bankOffset) const = 0;
  // The read position of an address as the device writes it, bank not taken off.
  virtual int RawPositionOfAddress(int address) const { return address + 6; }
  // The extraction's check of the end record at endPosition.
  virtual bool EndRecordFits(int startPosition, int endPosition, const CicloRecord& end) const;
  // Ring of tour records: first read position and length in characters/bytes.
  virtual int RingFirst() const = 0;
  virtual int RingLength() const = 0;
  // End of the scanned memory (the position the scan stops at).
  virtual int ScanEnd() const = 0;
  // Reads the header area and the device header; leaves Position at the
  // first record the tour scan looks at.
  virtual void ReadHeaderArea() = 0;
  // After the tour search (HAC4 Pro's extended header).
  virtual void ReadTrailer() {}
  // The checksum stored in the file; empty when it cannot be read.
  virtual std::optional<int> StoredChecksum() const = 0;
  // A tour header record; empty when its BCD digits are no decimal digits.
  virtual std::optional<CicloTourHead> DecodeTourHead(const CicloRecord& record) const = 0;
  virtual CicloDataRecord DecodeDataRecord(const CicloRecord& record) const = 0;
  // Acceptance of a header candidate at P whose end record is at E.
  virtual bool CandidateEndFits(int endPosition, bool secondKind) const;
  // Offset of the record that marks a tour of the first kind ("BB").
  virtual int FirstKindOffset() const { return RecordLength(); }
  virtual bool OwnKind(int kind) const = 0;
  // Heart-rate step factor; 0 when the device records no heart rate.
  virtual int HeartRateFactor(int kind) const = 0;
  virtual int DataMode() const = 0;
  // Interval bits of the mode byte; the text image always uses 20 s.
  virtual bool IntervalFromMode() const { return true; }
  virtual bool IsH5() const { return false; }
  // Tour line field 8.
  virtual QString IntervalText() const { return QString::number(Interval); }

  // Reads the record at Position, adds its words to Checksum, moves on.
  // False (and nothing read) when it would leave Data.
  bool ReadRecord();
  // ReadRecord, and the record it leaves in RecordBuffer (the one before
  // when it read nothing).
  CicloRecord NextRecord() {
    ReadRecord();
    return RecordBuffer;
  }
  // The ring position of data record r after the first one at `first`.
  int RingPosition(int first, int r) const;
  // The marker of the record at a position; -1 outside Data.
  int MarkerAt(int position) const;

  static int SampleIntervalOfMode(int mode);

 private:
  // ScanTours steps.
  void ScanCandidate(int headerPosition, bool& found, bool& secondKindSeen);
  void AddTourLine(const CicloTourHead& head, bool& found);
  bool ImportTour(int startAltitude, int startHeartRate, int startSeconds, int& hours, int& minutes, int& seconds,
                  int kind);
  bool CompareChecksum() const;
};

// TCicloDirektImport: the text image of CM414M and HAC4.
class TCicloDirektImport : public TCicloDirekt {
 public:
  explicit TCicloDirektImport(bool withTourList = true) : TCicloDirekt(withTourList, 20) {}
  bool LoadRawFile() override;

 protected:
  int RecordLength() const override { return 40; }
  bool RecordInside(int position) const override;
  bool ReadRecordAt(int position, CicloRecord& record) const override;
  int MarkerOf(const CicloRecord& record) const override { return record.Byte(0); }
  std::optional<int> PositionOfAddress(int address, int& bankOffset) const override;
  int RawPositionOfAddress(int address) const override;
  bool EndRecordFits(int startPosition, int endPosition, const CicloRecord& end) const override;
  int RingFirst() const override { return 765; }
  int RingLength() const override { return 81160; }
  int ScanEnd() const override { return CicloLayout::TextScanEnd; }
  void ReadHeaderArea() override;
  std::optional<int> StoredChecksum() const override;
  std::optional<CicloTourHead> DecodeTourHead(const CicloRecord& record) const override;
  CicloDataRecord DecodeDataRecord(const CicloRecord& record) const override;
  bool CandidateEndFits(int endPosition, bool secondKind) const override;
  int FirstKindOffset() const override { return 2 * RecordLength(); }
  bool OwnKind(int kind) const override { return kind == CicloKind::Cm414m || kind == CicloKind::Hac4; }
  int HeartRateFactor(int kind) const override { return kind == CicloKind::Cm414m ? 0 : 2; }
  int DataMode() const override { return 2; }
  bool IntervalFromMode() const override { return false; }
  QString IntervalText() const override { return QStringLiteral("20"); }

 private:
  void ReadDeviceHeader();
  void ReadHac4Header(const CicloRecord& h0, const CicloRecord& h1, const CicloRecord& h2);
  void ReadCm414mHeader(const CicloRecord& h0, const CicloRecord& h1, const CicloRecord& h2);
};

// The binary memory images (HAC4 Pro, HAC5): the memory bytes as they are,
// 16-byte records at their address + 6, sampled every 5 s.
class TCicloDirektBinary : public TCicloDirekt {
 public:
  explicit TCicloDirektBinary(bool withTourList) : TCicloDirekt(withTourList, 5) {}

 protected:
  int RecordLength() const override { return 16; }
  bool RecordInside(int position) const override;
  bool ReadRecordAt(int position, CicloRecord& record) const override;
  int MarkerOf(const CicloRecord& record) const override { return record.Byte(0); }
  std::optional<int> PositionOfAddress(int address, int& bankOffset) const override;
  int ScanEnd() const override { return CicloLayout::MemoryEnd; }
};

// TCicloDirektImportPro: HAC4 Pro.
class TCicloDirektImportPro : public TCicloDirektBinary {
 public:
  explicit TCicloDirektImportPro(bool withTourList = true) : TCicloDirektBinary(withTourList) {}
  bool LoadRawFile() override;
  int TourSport(const QString& modeText) const override;

 protected:
  int RingFirst() const override { return 326; }
  int RingLength() const override { return 65216; }
  void ReadHeaderArea() override;
  void ReadTrailer() override;
  std::optional<int> StoredChecksum() const override;
  std::optional<CicloTourHead> DecodeTourHead(const CicloRecord& record) const override;
  CicloDataRecord DecodeDataRecord(const CicloRecord& record) const override;
  bool CandidateEndFits(int endPosition, bool secondKind) const override;
  bool OwnKind(int kind) const override { return kind == CicloKind::Hac4Pro; }
  int HeartRateFactor(int) const override { return 2; }
  int DataMode() const override { return 11; }

 private:
  void ReadDeviceHeader();
  int ExtendedRecordCount() const;
};

// TCicloDirektImportH5: HAC5.
class TCicloDirektImportH5 : public TCicloDirektBinary {
 public:
  explicit TCicloDirektImportH5(bool withTourList = true) : TCicloDirektBinary(withTourList) {}
  bool LoadRawFile() override;
  int TourSport(const QString& modeText) const override;

  // Data index where the tour ring begins (set from the device header).
  uint16_t RingStart = CicloLayout::H5DefaultRingStart;

 protected:
  int RingFirst() const override { return RingStart; }
  int RingLength() const override { return CicloLayout::MemoryEnd - RingStart; }
  void ReadHeaderArea() override;
  std::optional<int> StoredChecksum() const override;
  std::optional<CicloTourHead> DecodeTourHead(const CicloRecord& record) const override;
  CicloDataRecord DecodeDataRecord(const CicloRecord& record) const override;
  bool CandidateEndFits(int endPosition, bool secondKind) const override;
  bool OwnKind(int kind) const override { return kind == CicloKind::Hac5; }
  int HeartRateFactor(int) const override { return 1; }
  int DataMode() const override { return 12; }
  bool IsH5() const override { return true; }

 private:
  void ReadDeviceHeader();
  void ReadLayoutATotals(const CicloRecord& r7);
  void ReadLayoutBTotals(const CicloRecord& r56);
};

// A listing decoder of the probed class (Create).
std::unique_ptr<TCicloDirekt> CreateCicloDecoderForClass(int decoderClass);
// An extraction decoder for a device kind (CreateNoList); null for kind 0.
std::unique_ptr<TCicloDirekt> CreateCicloDecoderForKind(int kind);
