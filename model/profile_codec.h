#pragma once
// The profile file (.kvq) as text and back. A profile is a list of
// TAB-separated lines: the magic line, a header, one line per sample ended by
// "***", the summary group ended by "***", the markers ended by "***" and the
// free comment lines. Numbers use the program's decimal separator.
//
// Pure conversion between the file's lines and the loaded recording (the
// globals of recording.h, Options, GPSCoordList). Messages, questions, sounds
// and the main window belong to profile_file.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QLatin1String>
#include <QString>
#include <functional>
#include <utility>

inline constexpr QLatin1String ProfileMagic{"TrailvexDatas"};
inline constexpr QLatin1String ProfileSectionEnd{"***"};
// The version every save writes.
constexpr int ProfileFileVersion = 105;
// Sample lines a file may hold: the arrays of a recording.
constexpr int MaxProfileSamples = 55000;
// Widest line of the format (the summary line of version 105).
constexpr int MaxProfileFields = 17;

// ---- What a profile file can take ------------------------------------------------
// A sample line of version 105 has 14 fields: 11 numbers, each at most 24
// characters as the writer spells them ("-1,23456789012345E+308"), and
// three texts (time, comment, snapshot). The format's field splitting finds
// the TAB after a field only within its first 255 characters (an 8-bit
// position), so a text followed by further fields is at most that long in
// a file that reads back. 13 TABs and CR LF join them. A file is checked
// against these figures before it is taken from outside (profile_check.h).
constexpr qint64 MaxProfileSampleLineBytes = 11 * 24 + 3 * 255 + 13 + 2;
// Everything else: magic, header, the summary group, 100 markers and the
// comment lines, with room to spare.
constexpr qint64 MaxProfileOtherBytes = qint64(1) << 20;
constexpr qint64 MaxProfileTextBytes = qint64(MaxProfileSamples) * MaxProfileSampleLineBytes + MaxProfileOtherBytes;
// The file is that text plain, or deflated as one zlib stream, which at
// worst stores the text in blocks of 65,535 bytes (5 bytes each) behind
// 2 bytes of header and before 4 of checksum.
constexpr qint64 MaxProfileFileBytes = MaxProfileTextBytes + 5 * ((MaxProfileTextBytes + 65534) / 65535) + 6;

// ---- Versions ---------------------------------------------------------------

// How a stored version number is met: read with its own rules, read with the
// oldest rules after a notice (a newer program wrote it), refused as broken,
// or read with the oldest rules silently.
enum class ProfileVersionGate { Accepted, Newer, Refused, Unknown };
ProfileVersionGate ClassifyProfileVersion(int storedVersion);
// The version whose rules read the file: the stored one for 1..105, else 0.
int ProfileRulesVersion(int storedVersion);

// Where the fields of a sample line sit for one rules version; -1 = absent.
// The line is split at `separators` TABs, the last field taking the rest.
struct ProfileSampleLayout {
  int separators = 6;
  double speedDivisor = 1;  // stored speed / divisor = km/h
  int temperature = -1;
  int time = -1;
  int comment = -1;
  int snapshot = -1;
  int cadence = -1;
  int power = -1;
  int latitude = -1;
  int longitude = -1;
};
ProfileSampleLayout ProfileSampleLayoutFor(int rulesVersion);

// The numbers of one sample line by its version's layout (speed and distance
// as stored, not yet scaled); false when one of them is no number.
struct ProfileSampleNumbers {
  int heartRate = 0, altitude = 0, surface = 0, symbol = 0, cadence = 0;
  double speed = 0, distance = 0, temperature = 0, power = 0;
};
bool ReadProfileSampleNumbers(const QByteArrayView* fields, const ProfileSampleLayout& layout, char separator,
                              ProfileSampleNumbers& numbers);

// ---- Lines, fields and numbers ----------------------------------------------
// Readers work on the file's Windows-1252 bytes; only texts that are kept
// become QStrings.

// Hands out the lines of a file's text one at a time, like TMyReadList: lines
// end at CR LF, a lone CR or a lone LF; a final line break ends the last line.
class ProfileLines {
 public:
  explicit ProfileLines(QByteArray text) : text_(std::move(text)) {}
  // True once every line has been handed out.
  bool EndOfList() const { return position_ >= text_.size(); }
  // The next line; empty at the end.
  QByteArrayView ReadLine();
  // The next line split as SplitProfileLine does, in the same pass.
  QByteArrayView ReadLine(int separators, QByteArrayView* fields);

 private:
  QByteArray text_;
  qsizetype position_ = 0;
};

// Splits a line into separators + 1 fields the way SplitFields does: each of
// the first `separators` fields runs to the next TAB (empty when there is no
// TAB left), the last one takes the rest. Views into line.
void SplitProfileLine(QByteArrayView line, int separators, QByteArrayView* fields);

// Numbers as the program writes them; other spellings go through the general
// parsers of format_settings.h. False when the text is no number.
bool ProfileToInt(QByteArrayView text, int& value);
bool ProfileToFloat(QByteArrayView text, char separator, double& value);
// A clock time "h:m" or "h:m:s" as seconds since midnight. Hours of 24 and
// more are taken as they stand ("24:00:00" is 86,400 s), as the import
// finisher takes them, so a ride through midnight keeps its elapsed seconds
// over a save and a load.
bool ProfileClockSeconds(QByteArrayView text, int& seconds);
// A field as text (null for an empty field).
QString ProfileTextOf(QByteArrayView field);
// The program's decimal separator as the file's byte.
char ProfileDecimalSeparator();
// A date "dd.mm.yy" gets its century: a year above 94 gives 19yy, else 20yy.
// Every other date stays as it is, so that loading and saving again never
// changes it ("24.1200" stays "24.1200"); false only for a date shorter than
// 10 characters whose characters 7 and 8 are no number (the caller then takes
// today's date).
bool ExpandTwoDigitYear(QString& date);

// TAB, CR and LF become blanks: the format has no escaping.
QString ProfileFieldText(const QString& text);

// ---- Number texts -------------------------------------------------------------
// The writer formats every number itself; these give exactly the texts of
// FloatToStr and FormatFloat("0.0"...) without their per-call cost.

// FloatToStr: up to 15 significant digits, no trailing zeros.
void AppendGeneralNumber(QByteArray& out, double value, char separator);
// FormatFloat with "0." and `decimals` zeros (1..15), ties away from zero.
void AppendFixedNumber(QByteArray& out, double value, int decimals, char separator);
// The coordinate line of GPSCoordList for a point (TrackPointList::FormatLine
// of the float coordinates).
QString TrackPointLineOf(float latitude, float longitude, int altitude);

// ---- Writing --------------------------------------------------------------------

// The whole file text of the loaded recording in version 105 (Windows-1252,
// CR LF after every line). False, with text empty, when the recording cannot
// be written (no model, LastSample outside -1..54,999). progress, when given,
// is called now and then with the index of the sample being written.
bool BuildProfileText(QByteArray& text, const std::function<void(int)>& progress = {});

// ---- Reading --------------------------------------------------------------------

enum class ProfileReadStatus {
  Ok,
  WrongMagic,      // first line is not the magic: another format
  RefusedVersion,  // versions 200..250
  BadData,         // a number that is no number, a missing line, too many samples
};

struct ProfileReadResult {
  ProfileReadStatus status = ProfileReadStatus::BadData;
  int storedVersion = 0;
  int rulesVersion = 0;
  ProfileVersionGate gate = ProfileVersionGate::Unknown;
  bool tooManySamples = false;
  int sampleLinesRead = 0;
  // Background picture named by the picture line (versions 7 and up).
  QString backgroundPicture;
  // Distance of the last-but-one sample line read (the view's full distance).
  double fullDistance = 0;
};

// Reads a file's lines into the recording, which the caller has cleared
// (MakeFree). Fills Recording, the import buffer copies, RecordingInfo, the
// header and zone fields of Options, markers, comment lines and GPSCoordList,
// and sets LastSample and ImportLastSample on success. On BadData the
// recording keeps what was read so far.
ProfileReadResult ReadProfile(ProfileLines& lines);
