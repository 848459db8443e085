/*
 * Reads the year-balance files and changes them one day at a time. Every change of a day runs
 * through UpdateYearBalanceDay, which has older files converted, reads the file, hands the decoded
 * record to a callback, then reads again under the lock and writes just that day.
 * Kalenderspeichern, Pulswertchange and ClearYearBalanceDay supply the callback. Since it may run
 * again when another window changed the day, it must work from the record it is given.
 * ReadYearBalance stands apart: it neither converts nor locks.
 */
#include "tourdb/store/year_balance_file.h"

#include "model/file_utils.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/format_settings.h"
#include "tourdb/store/repair_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

const QString kErrorTitle = QStringLiteral("Fehler");
const QString kQuestionTitle = QStringLiteral("Bestätigung");
constexpr int kRequiredVelkorVersion = 107;
constexpr int kConversionMissing = 32;

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, kErrorTitle, text); }

// The path of folder + fileName, spelled as on disk when the file exists.
QString FilePathIn(const QString& folder, const QString& fileName) {
  const QString path = IncludeBackslash(folder) + fileName;
  const QString existing = ExistingFileAnyCase(path);
  return existing.isEmpty() ? path : existing;
}

bool ReadWholeFile(const QString& path, QByteArray& data) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  data = file.readAll();
  return file.error() == QFileDevice::NoError;
}

// The magic at the start of old and new files: a length byte and its text.
QString LeadingMagic(const QByteArray& data) { return ReadShortString(data, 0, 255); }

}  // namespace

QString YearBalanceFilePathFor(const QString& fileName) { return FilePathIn(Options.StatsFolder, fileName); }

QString YearBalanceFilePath(int year, bool hiking) { return YearBalanceFilePathFor(YearBalanceFileName(year, hiking)); }

// True means the caller may go on, not that something was converted: a missing, unreadable or
// full-sized file gives true as well. False comes only after a message. The library is asked for
// its version before the file's format is looked at, so without it even a file in the current
// format is refused.
bool checkandconvert(const QString& folder, const QString& name) {
  const QString fileName = name + QStringLiteral(".dat");
  const QString path = ExistingFileAnyCase(IncludeBackslash(folder) + fileName);
  if (path.isEmpty()) return true;
  // An empty file is no older format: nothing of it can be converted.
  if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0) {
    PlayWaveResource(8);
    ShowError(QStringLiteral("\rDie Jahresbilanz \"%1\" ist leer (0 Bytes) und kann nicht verwendet werden!"
                             "\r\rDie Datei bleibt unverändert und wird nicht verwendet.")
                  .arg(QDir::toNativeSeparators(path)));
    return false;
  }

  const int version = GetDllVersion(QStringLiteral("Velkor.dll"));
  // Both values are below the required version too, so they must be caught first or a missing
  // library would be reported as too old.
  if (version == -1 || version == -32) {
    ShowError(QStringLiteral("\rVELKOR.DLL nicht vorhanden!"));
    return false;
  }
  if (version < kRequiredVelkorVersion) {
    ShowError(QStringLiteral("\rVELKOR.DLL zu alt! - Bitte aktuelle VELKOR.DLL (Ver. 1.07) installieren"));
    return false;
  }

  QByteArray data;
  // A file that cannot be read is refused by the reader that follows.
  if (!ReadWholeFile(path, data)) return true;
  // Size comes before magic: a file long enough is taken as current without a look at its text.
  if (data.size() >= YearBalanceFileSize) return true;

  PlayWaveResource(8);
  const QString magic = LeadingMagic(data);
  // Short, but already in the current format: it needs no conversion, and UpdateYearBalanceDay
  // fills in what is missing at the next write.
  if (magic == QLatin1String(YearBalanceMagic)) return true;
  int variant = 0;
  if (magic == QLatin1String("KVQY2"))
    variant = 2;
  else if (magic == QLatin1String("KVQYearplaner1"))
    variant = 1;
  const QString fileOnDisk = QFileInfo(path).fileName();
  const QString backupName = QFileInfo(path).completeBaseName() + QStringLiteral(".bak");
  const int result =
      ConvertYearDataFile(fileOnDisk, backupName, IncludeBackslash(QFileInfo(path).absolutePath()), variant);
  if (result == kConversionMissing) {
    ShowError(QStringLiteral("\rVELKOR.DLL nicht vorhanden!"));
    return false;
  }
  // The library reports no failure of its own: only a converted file counts.
  QByteArray converted;
  if (ReadWholeFile(path, converted) && converted.size() >= YearBalanceFileSize &&
      LeadingMagic(converted) == QLatin1String(YearBalanceMagic))
    return true;
  ShowError(QStringLiteral("\rDie Jahresbilanz \"%1\" liegt in einem älteren Format vor und "
                           "konnte nicht umgewandelt werden!\r\rDie Datei bleibt unverändert "
                           "und wird nicht verwendet.")
                .arg(fileOnDisk));
  return false;
}

// The record is reset first, so on false it holds the values of a new year. True says only that
// the bytes were read, since the size is not checked here.
bool ReadYearBalance(const QString& path, TYearBalanceType& record) {
  record = NewYearBalance();
  QByteArray data;
  if (!QFileInfo(path).isFile() || !ReadWholeFile(path, data)) return false;
  DecodeYearBalance(data, record);
  return true;
}

// Month and day count from 1, the arrays from 0; a date without a slot changes nothing. Magic and
// the other days are left alone.
void ClearYearDaySlot(TYearBalanceType& r, int month, int day) {
  if (YearSlotIndex(month, day) < 0) return;
  const int m = month - 1, d = day - 1;
  r.Comment[m][d].clear();
  r.Duration[m][d].clear();
  r.ProfileName[m][d].clear();
  r.AvgHeartRate[m][d] = 0;
  r.Distance[m][d] = 0.0f;
  r.Ascent[m][d] = 0;
  r.AvgSpeed[m][d] = 0.0f;
  r.ZoneHeartRate[m][d] = 0;
  r.Weight[m][d] = 0.0f;
  // Empty is not zero here: 0 degrees is a real reading, so the slot takes the marker for no
  // temperature.
  r.Temperature[m][d] = YearNoTemperature;
  r.RestingHeartRate[m][d] = 0;
  r.Mood[m][d] = YearNoMoodWeather;
  r.Weather[m][d] = YearNoMoodWeather;
  r.Overtraining[m][d] = 0;
  r.Supercompensation[m][d] = 0;
  r.EventMarker[m][d] = 0;
}

namespace {

// How a day slot reads in a file image, as bytes of a new file holding only
// that day: two images hold the same day when these are equal.
QByteArray DayBytes(const QByteArray& image, int month, int day) {
  TYearBalanceType record;
  DecodeYearBalance(image, record);
  QByteArray bytes = EncodeYearBalance(NewYearBalance());
  EncodeYearBalanceDay(bytes, record, month, day);
  return bytes;
}

// Missing and Failed are kept apart because only a missing file may be replaced by a new one; an
// unreadable one must stay as it is.
enum class ImageRead { Read, Missing, Failed };

// The file's bytes; a short file keeps its bytes and the rest takes the new
// file's values (short is then true).
ImageRead ReadImage(const QString& path, QByteArray& image, bool& shortFile) {
  shortFile = false;
  if (!QFileInfo(path).isFile()) return ImageRead::Missing;
  if (!ReadWholeFile(path, image)) return ImageRead::Failed;
  if (image.size() < YearBalanceFileSize) {
    shortFile = true;
    image += EncodeYearBalance(NewYearBalance()).mid(image.size());
  }
  return ImageRead::Read;
}

QString ReadFailureText(const QString& path) {
  return QStringLiteral("\rJahresbilanz konnte nicht gelesen werden!\r\r") + QDir::toNativeSeparators(path);
}

}  // namespace

// Skipped covers a date without a slot, a refused file, and a missing file that may not be
// created; Declined means change returned false. Failed follows a message. change can be called up
// to three times, with a freshly decoded record each time. Only the given day and Magic are
// carried into the file, so whatever else it alters is lost.
YearUpdateResult UpdateYearBalanceDay(int year, bool hiking, int month, int day, bool createMissing,
                                      const std::function<bool(TYearBalanceType&)>& change) {
  // Callers work out month - 1 and day - 1 and use them as indexes in their callbacks, so a bad
  // date must stop here.
  if (YearSlotIndex(month, day) < 0) return YearUpdateResult::Skipped;
  const QString fileName = YearBalanceFileName(year, hiking);
  const QString folder = Options.StatsFolder;
  if (!folder.isEmpty()) QDir().mkpath(folder);
  // May rewrite the file, so it has to come before the first read. It adds ".dat" itself and
  // therefore gets the bare name.
  if (!checkandconvert(folder, QFileInfo(fileName).completeBaseName())) return YearUpdateResult::Skipped;

  const QString path = YearBalanceFilePathFor(fileName);
  // The change (with its questions) is made on the file as read without the
  // lock; under the lock the file is read again and the day written into it,
  // as long as the day is still the one the change saw. When another window
  // changed that day meanwhile, the change is made again.
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    QByteArray image;
    bool shortFile = false;
    switch (ReadImage(path, image, shortFile)) {
      case ImageRead::Failed:
        ShowError(ReadFailureText(path));
        return YearUpdateResult::Failed;
      case ImageRead::Missing:
        if (!createMissing) return YearUpdateResult::Skipped;
        image = EncodeYearBalance(NewYearBalance());
        break;
      case ImageRead::Read:
        break;
    }

    TYearBalanceType record;
    DecodeYearBalance(image, record);
    const QString oldMagic = record.Magic;
    if (!change(record)) return YearUpdateResult::Declined;
    // Taken from image, not from record, which change has already altered.
    const QByteArray seenDay = DayBytes(image, month, day);

    QString failure, notice;
    bool changedMeanwhile = false, skipped = false;
    {
      // The lock lives only in this block, so messages and the next attempt run without it.
      FileLock lock(path);
      QByteArray current;
      // A lock that cannot be had ends the call with its message; only a changed day leads to
      // another attempt.
      if (!lock.tryAcquire()) {
        failure = lock.message();
      } else {
        switch (ReadImage(path, current, shortFile)) {
          case ImageRead::Failed:
            failure = ReadFailureText(path);
            break;
          case ImageRead::Missing:
            // If the file vanished since the first read, a fresh image takes its place. A day that
            // had an entry then differs from seenDay, and the change is made again.
            skipped = !createMissing;
            current = EncodeYearBalance(NewYearBalance());
            break;
          case ImageRead::Read:
            break;
        }
      }
      if (failure.isEmpty() && !skipped) {
        changedMeanwhile = DayBytes(current, month, day) != seenDay;
        // A file too short is completed by this write: it is copied first.
        if (!changedMeanwhile && shortFile) {
          // Only made when the write is to follow, so an abandoned attempt leaves no copy behind.
          const QString copy = CopyBeforeRepair(path);
          if (copy.isEmpty())
            failure = QStringLiteral(
                          "\rDie Jahresbilanz ist unvollständig, und es konnte keine "
                          "Sicherungskopie angelegt werden. Sie wurde nicht verändert.\r\r") +
                      QDir::toNativeSeparators(path);
          else
            notice = QStringLiteral("\rDie Jahresbilanz war unvollständig und wurde ergänzt.\r\r") +
                     QDir::toNativeSeparators(path) + QStringLiteral("\r\r") + RepairCopySentence(copy);
        }
      }
      if (failure.isEmpty() && !skipped && !changedMeanwhile) {
        // Goes into the bytes just read, so what other windows wrote to other days is kept.
        EncodeYearBalanceDay(current, record, month, day);
        if (record.Magic != oldMagic) {
          // The field is a length byte and five characters; clearing all six first leaves nothing
          // of a longer old text behind the new one.
          std::memset(current.data() + YearBalanceOffset::Magic, 0, 6);
          WriteShortString(current, YearBalanceOffset::Magic, 5, record.Magic);
        }
        QString error;
        if (!WriteFileAtomically(path, current, &error))
          failure = QStringLiteral("\rJahresbilanz konnte nicht gespeichert werden!\r\r") +
                    QDir::toNativeSeparators(path) + QStringLiteral("\r") + error;
      }
    }
    if (!failure.isEmpty()) {
      ShowError(failure);
      return YearUpdateResult::Failed;
    }
    if (skipped) return YearUpdateResult::Skipped;
    if (changedMeanwhile) continue;
    if (!notice.isEmpty()) Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), notice);
    return YearUpdateResult::Written;
  }
  // Reached only when the day had changed in all three attempts.
  ShowError(QStringLiteral("\rDer Tag wird gerade in einem anderen Trailvex-Fenster geändert; die "
                           "Jahresbilanz wurde nicht verändert.\r\r") +
            QDir::toNativeSeparators(path));
  return YearUpdateResult::Failed;
}

bool Kalenderspeichern(const QString& dateText, const QString& comment, const QString& duration,
                       const QString& heartRateText, const QString& profileName, float distance, float avgSpeed,
                       int32_t ascent, int32_t zone, float temperature, bool hiking) {
  // The date by character positions: exactly "dd.mm.yyyy".
  int day = 0, month = 0, year = 0;
  // From "05.03.2024" positions 0, 3 and 6 give 05, 03 and 2024. A short year as in "05.03.24"
  // leaves two characters and is refused.
  const QString yearText = dateText.mid(6, 4);
  bool yearOk = yearText.size() == 4;
  for (const QChar c : yearText) yearOk = yearOk && c.isDigit();
  if (!TryStrToInt(dateText.mid(0, 2), day) || !TryStrToInt(dateText.mid(3, 2), month) || !yearOk || day < 1 ||
      day > 31 || month < 1 || month > 12) {
    ShowError(QStringLiteral("\rUngültiges Datum \"%1\" - die Tour wurde nicht in die "
                             "Jahresbilanz aufgenommen!")
                  .arg(dateText));
    return false;
  }
  year = yearText.toInt();
  int newSeconds = 0;
  if (!HmsToSeconds(duration, newSeconds)) {
    ShowError(QStringLiteral("\rUngültige Fahrzeit \"%1\" - die Tour wurde nicht in die "
                             "Jahresbilanz aufgenommen!")
                  .arg(duration));
    return false;
  }

  const int m = month - 1, d = day - 1;
  const YearUpdateResult result = UpdateYearBalanceDay(year, hiking, month, day, true, [&](TYearBalanceType& r) {
    // The sums are locals of the callback: on a second run they start again from the new tour,
    // where variables outside it would add the old entry twice.
    float sumDistance = distance;
    int32_t sumAscent = ascent;
    QString storedDuration = duration;
    // A day without a duration counts as free. With one, the same profile asks about replacing,
    // another profile about adding; a stored duration that cannot be read, or a zone value from
    // YearValuesOnlyZone up on another profile, is replaced without a question.
    if (!r.Duration[m][d].isEmpty()) {
      int oldSeconds = 0;
      int seconds = newSeconds;
      if (HmsToSeconds(r.Duration[m][d], oldSeconds)) {
        if (r.ProfileName[m][d] == profileName) {
          if (Dialogs().ask(DialogKind::Question, kQuestionTitle,
                            QStringLiteral("\rTour wurde bereits in Jahresbilanz "
                                           "aufgenommen!\r\rSoll der Eintrag überschrieben "
                                           "werden?"),
                            DialogButtons::YesNo) == DialogAnswer::No)
            return false;
        } else if (r.ZoneHeartRate[m][d] < YearValuesOnlyZone) {
          const DialogAnswer answer =
              Dialogs().ask(DialogKind::Question, kQuestionTitle,
                            QStringLiteral("\rEs liegt bereits ein Eintrag vor.\r\rSollen die Werte "
                                           "addiert werden?"),
                            DialogButtons::YesNo);
          if (answer == DialogAnswer::No) return false;
          if (answer == DialogAnswer::Yes) {
            // A stored 01:30:00 and a new 00:45:00 make 5400 + 2700 = 8100 seconds, which is
            // 02:15:00.
            seconds += oldSeconds;
            sumAscent += r.Ascent[m][d];
            sumDistance += r.Distance[m][d];
          }
        }
      }
      storedDuration = FormatHms(seconds);
    }
    // A day holds nine characters of duration: a longer one would be kept
    // cut, a time nobody gave.
    if (storedDuration.size() > YearBalanceDurationCapacity) {
      ShowError(QStringLiteral("\rDie Fahrzeit \"%1\" ist länger als die 999:59:59 Stunden, die ein Tag der "
                               "Jahresbilanz aufnimmt - die Tour wurde nicht in die Jahresbilanz aufgenommen!")
                    .arg(storedDuration));
      return false;
    }
    r.Magic = QString::fromLatin1(YearBalanceMagic);
    r.Duration[m][d] = storedDuration;
    r.Comment[m][d] = comment.isEmpty() ? QStringLiteral("Vorgabetext") : comment;
    r.ProfileName[m][d] = profileName;
    r.AvgHeartRate[m][d] = static_cast<uint16_t>(StrToIntDef(heartRateText.trimmed(), 0));
    // -99 stands for no value: what the day already holds stays, such as a zone value set through
    // Pulswertchange.
    if (zone != -99) r.ZoneHeartRate[m][d] = static_cast<uint16_t>(zone);
    if (temperature != -99.0f) r.Temperature[m][d] = temperature;
    r.Ascent[m][d] = sumAscent;
    r.AvgSpeed[m][d] = avgSpeed;
    r.Distance[m][d] = sumDistance;
    return true;
  });
  if (result != YearUpdateResult::Written) return false;
  PlayWaveResource(8);
  return true;
}

bool Pulswertchange(int year, bool hiking, int month, int day, int32_t value) {
  const int m = month - 1, d = day - 1;
  return UpdateYearBalanceDay(year, hiking, month, day, true, [&](TYearBalanceType& r) {
           // A day without a profile gets a placeholder entry first. Its duration of 00:00:00 is
           // not empty, so Kalenderspeichern later finds an entry there, and adding to it adds no
           // time.
           if (r.ProfileName[m][d].isEmpty()) {
             r.ProfileName[m][d] = QStringLiteral("Dummy");
             r.Duration[m][d] = QStringLiteral("00:00:00");
             r.Comment[m][d] = QStringLiteral("Manueller Eintrag");
           }
           r.ZoneHeartRate[m][d] = static_cast<uint16_t>(value);
           return true;
         }) == YearUpdateResult::Written;
}

// Skipped can also mean a bad date or a refused file, so it passes as success only when the file
// really is absent.
bool ClearYearBalanceDay(int year, bool hiking, int month, int day) {
  const YearUpdateResult result = UpdateYearBalanceDay(year, hiking, month, day, false, [&](TYearBalanceType& r) {
    ClearYearDaySlot(r, month, day);
    return true;
  });
  // A missing file has nothing to clear.
  if (result == YearUpdateResult::Skipped && !QFileInfo(YearBalanceFilePath(year, hiking)).isFile()) return true;
  return result == YearUpdateResult::Written;
}
