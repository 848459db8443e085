#pragma once
// Reading into a recording of its own. While a file is read, the loaded
// recording is set aside whole and fresh records stand in its place; when
// the read succeeds the records read take over, otherwise the loaded
// recording comes back exactly as it was (its samples, totals, track points,
// markers, comments, settings, file name and the main window's view of it),
// so that a refused file costs the user nothing and a following save still
// writes the tour that was loaded. RecordingAside keeps it the same way
// while other recordings are loaded and shown for a while.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

struct TKVQType;
struct THRMType;
struct THRMGenType;
// The loaded recording while it is set aside (fresh_recording.cpp).
struct KeptRecording;

class FreshRecording {
 public:
  // Sets the loaded recording aside: ImportBuffer, Recording and
  // RecordingInfo trade places with spare records (made at the first read
  // and kept for the next, since they are large), and Options, the track
  // points, markers, comments and sample counters are kept. The track,
  // markers, comments and counters start empty, the general data and the
  // import buffer's laps as the loaded recording's; the samples hold
  // whatever an earlier read left (MakeFree empties them for a reader that
  // counts on it). While one is open, MakeFree leaves the main window alone:
  // it still shows the loaded recording.
  FreshRecording();
  // Unless taken over: the loaded recording back.
  ~FreshRecording();
  FreshRecording(const FreshRecording&) = delete;
  FreshRecording& operator=(const FreshRecording&) = delete;

  // The recording read becomes the loaded one. The main window now hears of
  // the clearing a MakeFree asked for meanwhile.
  void TakeOver();
  // The read is dropped now: the loaded recording back (nothing when taken
  // over or restored already).
  void Restore();
  bool Open() const { return open_; }

  // The profile path the loaded recording had before the caller named the
  // file to read in Options.ProfilePath (the ways into the import do so);
  // Restore puts it back instead of the one kept at the start.
  void KeepProfilePath(const QString& path);

 private:
  std::unique_ptr<KeptRecording> kept_;
  bool open_ = true;
  bool noticeBefore_ = false;
};

// The loaded recording set aside for a while in which other recordings are
// loaded one after another and shown (a presentation's tours), then given
// back whole: its records, settings, track points, markers, comments and
// counters, saved or not. It is kept as a read keeps it, in a holder of its
// own that no read meanwhile can reuse, so any number of reads in between
// cost at most one further set of records. Unlike a FreshRecording it is no
// read: the reads in between are reads of their own, which take over and
// tell the main window as any other. Meanwhile no recording is loaded and
// nothing is modified, so that no load asks to save the records in between.
class RecordingAside {
 public:
  RecordingAside();
  // Unless given back already: the recording back.
  ~RecordingAside();
  RecordingAside(const RecordingAside&) = delete;
  RecordingAside& operator=(const RecordingAside&) = delete;

  // The set-aside recording becomes the loaded one again, the recording of
  // the last read in between is dropped (nothing when given back already).
  void GiveBack();
  bool Held() const { return kept_ != nullptr; }

 private:
  std::unique_ptr<KeptRecording> kept_;
};

// How many sets of records the reads have made so far (each is some 11 MB,
// value-initialised): the unpacking and the tests watch that reads reuse them.
std::size_t FreshRecordSetsMade();

// For MakeFree: true while a FreshRecording is open, after noting that the
// main window is to hear of the clearing when the read takes over.
bool DeferRecordingClearedNotice();

// The ways into the import name the file in Options.ProfilePath; this does
// so and remembers the path before, which a refused import gives back
// (TakeImportPathBefore). Cleared by the next take.
void NameImportFile(const QString& file);
// The path before the last NameImportFile, once; false when none is waiting.
bool TakeImportPathBefore(QString& path);
