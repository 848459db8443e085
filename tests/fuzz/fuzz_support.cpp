#include "fuzz_support.h"

#include "platform/atomic_file.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "formats/track_chooser_window.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/temporary_journal.h"
#include "touched_page_clearer.h"

namespace {

// No window exists: every call keeps the do-nothing default, so an import or
// a load runs exactly as it would with the main window hidden.
class SilentMainWindow final : public MainWindowServices {};

// Messages vanish; every question gets the same answer (Yes, or OK where that
// is the only kind of answer), so an overwrite question lets the save go on.
// Input boxes and file choosers are cancelled: nothing may wait for a person.
class FixedAnswerDialogs final : public DialogService {
 public:
  bool answerNo = false;
  void showMessage(DialogKind, const QString&, const QString&) override {}
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons buttons) override {
    if (buttons == DialogButtons::Ok || buttons == DialogButtons::OkCancel) return DialogAnswer::Ok;
    return answerNo && buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Yes;
  }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Sounds stay switched on, so their code paths run, but nothing is played.
class SilentSounds final : public SoundSink {
 public:
  void Play(int, const QString&, bool) override {}
};

// "d.m.yyyy" or "dd.mm.yyyy" as a valid day; nothing for any other text.
std::optional<QDate> CalendarDate(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

// The offscreen platform warns about every window it cannot size or raise
// (the track chooser, once per input): the fuzzers' logs and time go to
// other things.
QtMessageHandler gQtMessages = nullptr;

void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support"))) return;
  if (gQtMessages) gQtMessages(type, context, text);
}

FixedAnswerDialogs& FuzzDialogs() {
  static FixedAnswerDialogs dialogs;
  return dialogs;
}

}  // namespace

void FuzzAnswerQuestionsNo() { FuzzDialogs().answerNo = true; }

void FuzzInit() {
  static bool done = false;
  if (done) return;
  done = true;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created once and never destroyed: a fuzzer process ends without tearing
  // Qt down, and the replay's children leave through _exit.
  static int argc = 1;
  static char name[] = "trailvex-fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  gQtMessages = qInstallMessageHandler(DropPlatformNoise);

  // The files of an input live for that input only: they need not wait for
  // the disk.
  SetSyncToDiskForTests(false);
  // The journal of the temporaries too: a folder of the run's own below the
  // temp folder (a memory file system under tools/fuzz.sh), never the
  // user's, whose disk writes held the archive targets up.
  static QTemporaryDir journal(QDir::tempPath() + QStringLiteral("/trailvex-fuzz-journal-XXXXXX"));
  if (journal.isValid()) SetTemporaryJournalFolder(journal.path());
  static SilentMainWindow window;
  static SilentSounds sounds;
  SetMainWindowServices(&window);
  SetDialogService(&FuzzDialogs());
  SetSoundSink(&sounds);
  // The track chooser takes what it preselects, as a user who accepts the
  // proposal would, without making its window: a window per input costs more
  // than the reading, and its font caches grow with every new track name.
  SetTrackChooserTakesPreselection(true);
  AllocateRecordingModel();
  // Every input empties the recording at least once: at the cost of what
  // the input before used, not of all 55,001 entries of every channel.
  InstallTouchedPageClearer();
}

namespace {
bool gStaysEmpty = false;
}  // namespace

void FuzzRecordingStaysEmpty(bool on) { gStaysEmpty = on; }

void FuzzResetRecording() {
  if (gStaysEmpty) {
    gStaysEmpty = false;
    SkipNextTouchedPageClearing();
  }
  InitDefaults(Options);
  InitDefaults(LooseSettings);
  // Start-up turns a maximum heart rate below 100 into 195; readers cut heart
  // rates to it.
  Options.MaxHeartRate = 195;
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  ProfileSaveMode = 1;
  ProfileSaveAborted = false;
  FuzzDialogs().answerNo = false;
  MakeFree();
  ImportLastSample = -1;
}

bool FuzzRecordingTouched() {
  return LastSample > 0 || ImportLastSample >= 0 || GPSCoordList.Count() > 0 ||
         (RecordingInfo && !RecordingInfo->Date.isEmpty());
}

void FuzzFail(const char* target, const QString& what) {
  // Texts from the input may hold control characters (a NUL would cut the
  // message short): those are written as escapes.
  QString shown;
  for (const QChar c : what) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || c.isSurrogate())
      shown += QStringLiteral("\\x{%1}").arg(unsigned(u), 0, 16);
    else
      shown += c;
  }
  std::fprintf(stderr, "invariant failed [%s]: %s\n", target, shown.toUtf8().constData());
  std::fflush(stderr);
  std::abort();
}

QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  if (size == 0) return QByteArray();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

QStringList FuzzTextLines(const QByteArray& bytes) { return TextToList(bytes); }

FuzzFolder::FuzzFolder() : dir_(QDir::tempPath() + QStringLiteral("/trailvex-fuzz-XXXXXX")) {
  if (dir_.isValid()) path_ = dir_.path() + QLatin1Char('/');
}

bool FuzzFolder::Write(const QString& name, const QByteArray& bytes) const {
  QFile file(File(name));
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void CheckSampleIndexes(const char* target) {
  FUZZ_CHECK(target, LastSample >= -1 && LastSample <= MaxSamples,
             QStringLiteral("LastSample %1 outside -1..%2").arg(LastSample).arg(MaxSamples));
  FUZZ_CHECK(target, ImportLastSample >= -1 && ImportLastSample <= MaxSamples,
             QStringLiteral("ImportLastSample %1 outside -1..%2").arg(ImportLastSample).arg(MaxSamples));
}

void CheckComputedTotals(const char* target) {
  FUZZ_CHECK(target, RecordingInfo->Ascent >= 0,
             QStringLiteral("ascent %1 is negative (a total wrapped)").arg(RecordingInfo->Ascent));
  FUZZ_CHECK(target, RecordingInfo->Descent >= 0,
             QStringLiteral("descent %1 is negative (a total wrapped)").arg(RecordingInfo->Descent));
}

void CheckImportSurvivesProfileRoundTrip(const char* target) {
  // A profile holds at most MaxProfileSamples samples; more is for the sample
  // bounds check to judge.
  if (LastSample < -1 || LastSample >= MaxProfileSamples) return;

  const int last = LastSample;
  const QString date = RecordingInfo->Date;
  const int32_t ascent = RecordingInfo->Ascent;
  const int32_t descent = RecordingInfo->Descent;
  const std::vector<uint16_t> heartRates(Recording->HeartRate.begin(), Recording->HeartRate.begin() + (last + 1));
  const std::vector<int32_t> altitudes(Recording->Altitude.begin(), Recording->Altitude.begin() + (last + 1));

  // The text SaveProfileFile writes, read back as LoadProfileFile reads it,
  // without the file and its compression in between (the profile target
  // covers those): a file per input costs more than most readers.
  QByteArray text;
  FUZZ_CHECK(target, BuildProfileText(text),
             QStringLiteral("the imported recording (%1 samples) could not be saved as a profile").arg(last + 1));
  MakeFree();
  Options.TimeAxis = false;
  LastSample = 0;
  ProfileLines lines(std::move(text));
  FUZZ_CHECK(target, ReadProfile(lines).status == ProfileReadStatus::Ok,
             QStringLiteral("the profile saved from the import does not load"));

  FUZZ_CHECK(target, LastSample == last,
             QStringLiteral("LastSample %1 after save and load, %2 after the import").arg(LastSample).arg(last));
  for (int i = 0; i <= last; ++i) {
    FUZZ_CHECK(target, Recording->HeartRate[i] == heartRates[i],
               QStringLiteral("heart rate of sample %1: %2 after save and load, %3 imported")
                   .arg(i)
                   .arg(Recording->HeartRate[i])
                   .arg(heartRates[i]));
    FUZZ_CHECK(target, Recording->Altitude[i] == altitudes[i],
               QStringLiteral("altitude of sample %1: %2 after save and load, %3 imported")
                   .arg(i)
                   .arg(Recording->Altitude[i])
                   .arg(altitudes[i]));
  }
  FUZZ_CHECK(target, RecordingInfo->Ascent == ascent && RecordingInfo->Descent == descent,
             QStringLiteral("ascent/descent %1/%2 after save and load, %3/%4 imported")
                 .arg(RecordingInfo->Ascent)
                 .arg(RecordingInfo->Descent)
                 .arg(ascent)
                 .arg(descent));
  if (const std::optional<QDate> day = CalendarDate(date)) {
    FUZZ_CHECK(target, CalendarDate(RecordingInfo->Date) == day,
               QStringLiteral("date \"%1\" came back from save and load as \"%2\"").arg(date, RecordingInfo->Date));
  }
}

void CheckImportOutcome(const char* target, bool loaded) {
  CheckSampleIndexes(target);
  FUZZ_CHECK(target, FormatSettings::DecimalSeparator() == QLatin1Char(','),
             QStringLiteral("the reader left the decimal separator at '%1'").arg(FormatSettings::DecimalSeparator()));
  if (!loaded) return;
  CheckComputedTotals(target);
  CheckImportSurvivesProfileRoundTrip(target);
  CheckSampleIndexes(target);
}

QStringList FuzzTagLines(const QStringList& lines, bool keepComments) {
  const QString text = StringListText(lines);
  return TextToStringList(keepComments ? BreakTagLinesNoComment(text) : BreakTagLines(text));
}
