#pragma once
// The main window's own keys (besides the menu shortcuts): FormKeyDown,
// FormKeyPress and FormKeyUp, and the Enter of the overlay offset field.
// The window sees every key before its controls through KeyPreviewFilter
// (key_preview_filter.h); keys that are menu shortcuts never get here,
// because Qt runs the shortcut first. The list of these keys that the help
// page prints is mainwindow/frame/key_list.h.

#include "mainwindow/frame/key_list.h"

#include <QtCore/qnamespace.h>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class TFormTrailvex;
class QKeyEvent;

// The modifiers that count for the key map: Qt adds KeypadModifier to the
// number-pad keys (arrows included) and GroupSwitch on some layouts; neither
// is a key the user holds.
Qt::KeyboardModifiers KeyMapModifiers(Qt::KeyboardModifiers modifiers);

// The key left of 1 on German keyboards: a dead circumflex there, which an
// input method may turn into a plain one.
bool IsCircumflexKey(int key);

// The animation speed after one key during an animation: PgUp +10 while
// below 100, PgDn -10 and Left -1 while at least -99, Right +1 while below
// 100, Up the default rate. False for keys that are no speed key.
bool AnimationFrameRateKey(int key, int rate, int defaultRate, int& newRate);

// The handlers; each answers whether the key was consumed. Enter in the
// overlay offset field is the field's own (Label22Enter, chart_size_commands.h);
// the preview leaves it to the field.
bool FormKeyDown(TFormTrailvex& form, int key, Qt::KeyboardModifiers modifiers);
bool FormKeyPress(TFormTrailvex& form, const QString& text);
void FormKeyUp(TFormTrailvex& form);

// ---- Calls into other rooms, installed at program start ------------------
// Unset, each does nothing; tests install their own.
struct KeyMapSeams {
  // Number-pad * on a year tab: the current year (main or comparison year).
  std::function<void(TFormTrailvex&, bool comparisonYear)> ShowCurrentYear;
};
KeyMapSeams& KeyMapHooks();

// Strg+Umschalt+X: the newest recent file opened again (linked in app/, the
// import room lying above the view).
void ReopenLastFileByKey();

// Installs the key preview, the offset field's Enter and the gestures.
void BindKeyMapCommands(TFormTrailvex& form);
