#pragma once
// The commands that open a window of their own: each creates the window,
// shows it modally, frees it and then does what its row asks (a modified or
// redraw check, copying a value back, loading a chosen profile ...).
//
// The windows come from a window factory. A window the factory cannot make
// leaves its commands unbound (disabled); once a window is built it only has
// to be offered by the factory, and its commands follow the rules here.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TFormTrailvex;

// One created window, seen through what the openers ask of it.
class OpenedWindow {
 public:
  virtual ~OpenedWindow() = default;
  virtual void ShowPage(const QString& page) = 0;
  virtual void HidePage(const QString& page) = 0;
  // Named values of the window: "Caption", "Height", "RecordSetSelectorVisible",
  // "Weight", "Kind", "MapMode", "List", "BaseAddress", "Mode", "ListEntry",
  // "MapPicture", "MapPictureSize", "ChosenProfile".
  virtual void SetValue(const QString& name, const QVariant& value) = 0;
  virtual QVariant Value(const QString& name) const = 0;
  // Shows the window modally; true when it closed with OK. May throw.
  virtual bool Exec() = 0;
  // Shows the window without waiting, in front of the others.
  virtual void ShowNonModal() {}
};

class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  virtual bool Provides(const QString& windowClass) const = 0;
  virtual std::unique_ptr<OpenedWindow> Create(const QString& windowClass) = 0;
};

// The factory of the program; the default one makes no window yet.
WindowFactory& Windows();
void SetWindowFactory(WindowFactory* factory);  // nullptr restores the default

// What happens after the window closed.
enum class AfterOpener { Nothing, ModifiedCheck, RedrawCheck };

struct OpenerRow {
  QStringList Handlers;  // the handler and the twins that do the same
  QString WindowClass;
  bool Hourglass = false;
  bool OnlyWhenLoaded = false;
  AfterOpener After = AfterOpener::Nothing;
};

// The table of openers, in menu order.
const QList<OpenerRow>& OpenerTable();
const OpenerRow* FindOpener(const QString& handler);

// Runs the opener of a handler with the keys held. Returns false when it
// opened nothing (no window of that kind, or the row's condition failed).
bool RunOpener(const QString& handler, Qt::KeyboardModifiers modifiers = Qt::NoModifier, TFormTrailvex* form = nullptr);

// The non-modal windows. The clipboard viewer, made once and kept, opens
// only while the clipboard holds a picture or text (value "TextMode" tells
// which view it shows); the snapshot overview of the loaded recording opens
// only while one is loaded. False when nothing opened.
bool Zwischenablageffnen1Click(bool clipboardHasPicture, bool clipboardHasText);
bool Snapshotbersichtffnen1Click();
// Forgets the kept windows (before the application goes, and in tests).
void ForgetNonModalWindows();

// Set while the first-steps assistant runs, opened from the menu or at the
// first start (which sets it through SetAssistantRunningFlag).
bool OpenerAssistantRunning();
void SetAssistantRunningFlag(bool running);

// The record-set overview list (kinds 2 and 3): the previews (2) or map
// pictures (3) of the current record set's tours that exist, in file order,
// each as its path + "$$;" + its file time (seconds since 1970).
QStringList RecordSetOverviewPictures(int kind);

// Binds every opener whose window the factory provides; the others stay
// disabled.
void BindOpenerCommands(TFormTrailvex& form);
// Binds the non-modal windows the factory provides.
void BindNonModalWindows(TFormTrailvex& form);

// The command map's own commands: the openers, the programs and documents,
// help and the tip of the day.
void BindCommandMapCommands(TFormTrailvex& form);

// The handlers not bound by BindOpenerCommands, by window class not provided.
QStringList OpenersWaitingForWindows();
