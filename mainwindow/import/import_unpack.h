#pragma once
// Unpacking of the archives the import dispatcher meets (".kmz" holds a KML
// file, Suunto ".ste" an XML file), with the main window's zip progress.

#include "model/main_window_services.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class EscapeWatch;

// The progress of zip work on the main window's bar (TFormTrailvex.
// ZipMaster1Progress), fed with the events of the loop over the members.
// While it lives, Escape asks the work to stop.
class ZipProgress {
 public:
  enum EventType { MemberBytes = 1, BatchEnd = 2, BatchTotal = 4 };

  explicit ZipProgress(MainWindowServices& window);
  ~ZipProgress();
  ZipProgress(const ZipProgress&) = delete;
  ZipProgress& operator=(const ZipProgress&) = delete;

  // Shows the bar at 0 with this maximum (members + 10000 for an unpack).
  void Start(int maximum);
  // One event: BatchTotal sets the bar to 1 and the bytes to come, MemberBytes
  // adds done bytes (bar at done * 10000 / total, rounded, + 1), BatchEnd puts
  // the bar to 0; other types change nothing more. Pending messages run, so
  // that Escape is seen.
  void Event(int type, qint64 bytes, const QString& member);
  // Escape was pressed since the progress began.
  bool Cancelled() const;
  int Position() const { return position_; }

 private:
  MainWindowServices& window_;
  std::unique_ptr<EscapeWatch> escape_;
  bool shown_ = false;
  int maximum_ = 0;
  int position_ = 0;
  qint64 total_ = 0;
  qint64 done_ = 0;
};

// Reads the first member at the archive's root, in the archive's order,
// whose name matches mask ("*.kml", "*.xml", any case) into memory; members
// in sub-folders and names that could lead outside a folder are passed over.
// Panel 3 keeps its text and the bar is hidden afterwards, also when the
// reading fails. False, bytes untouched, when the archive cannot be read,
// holds no such member, or Escape stopped it. A member that unpacks to more
// than kZipMemberReadLimit is not read: refusal (when given) then gets the
// German reason.
bool UnpackFirstMember(const QString& archive, const QString& mask, QByteArray& bytes, QString* refusal = nullptr);
