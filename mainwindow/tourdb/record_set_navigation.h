#pragma once
// Stepping through the tours of the open record set from the main window:
// next and previous tour (both wrap around), a jump to a position, the first
// and last tour of the gestures, the record-set chooser and the position
// label "(n/N)". Each step loads the tour's profile file from the profile
// folder after the save question.
//
// RecordCursor (model/ui_services.h) is the record number the navigation
// stands on: the tour at position p (from 1) is record p + 1, -1 means no
// position is known yet.

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class TFormTrailvex;

// What the navigation needs of the record-set store, the save question and
// the profile loader. Defaults: NextRecord / PreviousRecord / OpenRecordSet of
// the file layer, ChangeAbfrage, and the profile loader of CurrentOpenTarget()
// (name given, not added to the recent files). Tests replace single members.
struct RecordSetNavigationServices {
  std::function<void(int& recordNumber, bool quiet, QString& profileName)> NextRecord;
  std::function<void(int& recordNumber, bool quiet, QString& profileName)> PreviousRecord;
  // Fills list with the names of the record sets (OpenRecordSet(list, false, true)).
  std::function<void(QStringList& list)> ListRecordSets;
  std::function<bool()> SaveQuestion;
  std::function<bool(const QString& path)> LoadProfile;
  // "CicloTour-Datenbank übernehmen": 16 when the database was taken over.
  std::function<quint8()> TakeOverCicloTour;
};
RecordSetNavigationServices& RecordSetNavigation();
// Puts the default services back.
void ResetRecordSetNavigation();

// False while a step runs: a step asked for meanwhile (the loader lets
// events run) is ignored.
extern bool RecordStepReady;

// The label text "(" + (RecordCursor - 1) + "/" + tour count + ")" while the
// cursor is above 0, the set has tours and a set is chosen; empty otherwise.
QString RecordPositionText();

// The steps; each answers whether a tour was loaded. A step whose save
// question is cancelled puts RecordCursor back where it stood.
bool StepToNextRecord();
bool StepToPreviousRecord();
// Position 1..tour count (values outside are clamped).
bool JumpToRecordPosition(int position);
// The gestures' first and last tour.
bool OpenFirstRecord();
bool OpenLastRecord();

// "Springe zur Position": the position the user typed, clamped to
// 1..tourCount; nothing for a text that is no integer.
std::optional<int> ParseRecordPosition(const QString& text, int tourCount);

// Binds the five navigation rows, gives the previous/next rows Alt+Left and
// Alt+Right and installs the gestures' first and last tour.
void BindRecordSetNavigationCommands(TFormTrailvex& form);
