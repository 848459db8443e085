/*
 * Gives the windows their shared helpers: system version tests, redraw and header sizing, Enter as
 * a step to the next field, message boxes, stored strings and the record count. An Enter key press
 * passes from the application-wide filter through EnterToNextControl to MoveFocus. Questions go
 * through the service behind Dialogs(), except that MessageDlgCheck builds its own box when a
 * check box is wanted and the widget service is active. The record count comes from
 * RecordSetTotals after the function given to SetRecordSetOpener has run, so that function has to
 * be set beforehand for the set to be opened.
 */
#include "model/ui_services.h"

#include "model/advisor_box.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "platform/event_receivers.h"
#include "platform/modal_loop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

// LoadRecordCount sets this to the number of tours, or to -1 when there are none.
qint32 RecordCursor = -1;

// ---- Operating system version ------------------------------------------------

OsVersion CurrentOsVersion() {
#ifdef Q_OS_WIN
  const QOperatingSystemVersion current = QOperatingSystemVersion::current();
  return OsVersion{true, current.majorVersion(), current.minorVersion()};
#else
  return OsVersion{};
#endif
}

bool IsWinNT(const OsVersion& Version) { return Version.NtPlatform; }
bool IsWin2000OrLater(const OsVersion& Version) { return Version.NtPlatform && Version.Major > 4; }
bool IsVistaOrLater(const OsVersion& Version) { return Version.NtPlatform && Version.Major > 5; }
// Major and minor are joined into one number: Windows XP is 5.1 and gives 5001, which passes,
// while Windows 2000 is 5.0 and gives 5000, which does not. Windows 10 gives 10000.
bool IsXpOrLater(const OsVersion& Version) { return Version.NtPlatform && Version.Major * 1000 + Version.Minor > 5000; }

bool IsWinNT() { return IsWinNT(CurrentOsVersion()); }
bool IsWin2000OrLater() { return IsWin2000OrLater(CurrentOsVersion()); }
bool IsVistaOrLater() { return IsVistaOrLater(CurrentOsVersion()); }

bool IsDwmComposition() {
#ifdef Q_OS_WIN
  // Composition cannot be switched off from Windows 8 on.
  return QOperatingSystemVersion::current() >= QOperatingSystemVersion::Windows8;
#else
  return false;
#endif
}

// ---- Windows ------------------------------------------------------------------

void SetLayeredAttributes(QWidget* Window, QColor ColourKey, int Alpha, int Flags) {
  // Only the opacity is applied, and only with LWA_ALPHA set. Alpha 128 gives about 0.5; 300 is
  // clamped to 255 and gives 1.0.
  if (Window && (Flags & LWA_ALPHA)) Window->setWindowOpacity(std::clamp(Alpha, 0, 255) / 255.0);
}

void SetWindowAlpha(QWidget* Window, int Alpha, QColor Colour) {
  SetLayeredAttributes(Window, Colour, Alpha, LWA_ALPHA);
}

void UseVistaProgressBar(QProgressBar* Bar) {}

void FixFormUiState(QWidget* Form) {}

// Calls are not counted: one EnableRedraw ends the pause however many times this was called
// before.
void DisableRedraw(QWidget* Window) {
  if (Window) Window->setUpdatesEnabled(false);
}

void EnableRedraw(QWidget* Window, bool Repaint) {
  if (!Window) return;
  Window->setUpdatesEnabled(true);
  // repaint() draws at once, whereas switching updates on only schedules a paint for the event
  // loop.
  if (Repaint) Window->repaint();
}

// Adds to the text width all the room the style takes around it. With a label area of 992 in the
// probe of 1000 and a margin of 4, that is 1000 - 992 + 2 * 4 = 16 pixels before any arrow or
// icon. A missing header or model or a blank caption gives 0, which makes WidenSectionsToCaptions
// leave the section alone.
int SectionWidthForCaption(const QHeaderView* Header, int Section) {
  const QAbstractItemModel* model = Header ? Header->model() : nullptr;
  if (!model) return 0;
  const Qt::Orientation orientation = Header->orientation();
  const QString text = model->headerData(Section, orientation, Qt::DisplayRole).toString();
  if (text.trimmed().isEmpty()) return 0;
  QStyle* style = Header->style();
  const bool across = orientation == Qt::Horizontal;
  QStyleOptionHeader option;
  option.initFrom(Header);
  option.section = Section;
  option.text = text;
  option.orientation = orientation;
  option.icon = qvariant_cast<QIcon>(model->headerData(Section, orientation, Qt::DecorationRole));
  // The sort arrow takes room in the section it stands at.
  const bool sorted = Header->isSortIndicatorShown() && Header->sortIndicatorSection() == Section;
  // Has to be set before the label area is measured, because a style may shrink that area for the
  // arrow.
  if (sorted) option.sortIndicator = QStyleOptionHeader::SortDown;
  // The label area lies inside the section by margins of a fixed size:
  // measured at a probe size, they hold for every size.
  constexpr int kProbe = 1000;
  // A header not laid out yet can be smaller than it will be; the size hint gives a usable extent
  // across the sections.
  const QSize shown = Header->size().expandedTo(Header->sizeHint());
  option.rect = across ? QRect(0, 0, kProbe, shown.height()) : QRect(0, 0, shown.width(), kProbe);
  const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, Header);
  const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
  // The header keeps its caption a margin clear of each edge of that area.
  int besides = kProbe - (across ? label.width() : label.height()) + 2 * margin;
  // A style may place the arrow above or below the caption instead; only a vertically centred one
  // stands beside the text and needs width.
  const bool arrowBeside =
      Qt::Alignment(style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, Header)) & Qt::AlignVCenter;
  if (sorted && arrowBeside) besides += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, Header);
  if (!option.icon.isNull()) besides += style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, Header) + margin;
  return Header->fontMetrics().horizontalAdvance(text) + besides;
}

void WidenSectionsToCaptions(QHeaderView* Header) {
  if (!Header) return;
  for (int section = 0; section < Header->count(); ++section) {
    // A hidden section reports size 0, so without this skip it would look too narrow and the size
    // kept for showing it again would be overwritten.
    if (Header->isSectionHidden(section)) continue;
    const int needed = SectionWidthForCaption(Header, section);
    // Sections are only ever widened, so a larger width set by the user stays.
    if (Header->sectionSize(section) < needed) Header->resizeSection(section, needed);
  }
}

namespace {

// The focus chain covers the whole window, hence the ancestor test. Visibility is taken relative
// to the form, so it also works while the form itself is not shown. A widget with a focus proxy
// would hand the focus on and is no stop itself.
bool TakesTabFocus(QWidget* widget, QWidget* form) {
  return widget != form && form->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
         widget->isEnabled() && widget->isVisibleTo(form) && !widget->focusProxy();
}

void MoveFocus(QWidget* form, bool forward) {
  QWidget* start = form->focusWidget() ? form->focusWidget() : form;
  QWidget* widget = start;
  // The focus chain is a ring; once round it is enough (the bound only
  // guards against a chain broken while we walk it).
  for (int step = 0; step < 100000; ++step) {
    widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    // Back at the start no other control takes the focus, so it stays where it is.
    if (!widget || widget == start) return;
    if (TakesTabFocus(widget, form)) {
      widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

// Sees the events of the whole application and picks out the Enter presses meant for its form's
// focused control. It is a child of the form and goes away with it; form_ turns null when the form
// is destroyed, and events then pass untouched.
class EnterToNextControlFilter final : public QObject {
 public:
  EnterToNextControlFilter(QWidget* form, bool memosKeepEnter)
      : QObject(form), form_(form), memosKeepEnter_(memosKeepEnter) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !form_) return false;
    // Only the control that has the focus; an Enter it ignored comes here
    // again for each parent on its way up.
    auto* widget = WidgetReceiving(watched);
    if (!widget || widget != (form_->focusWidget() ? form_->focusWidget() : form_.data())) return false;
    // A push button takes Enter as its own click; a check box or radio
    // button is a field like the others and passes the focus on.
    if (qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QCheckBox*>(widget) &&
        !qobject_cast<QRadioButton*>(widget))
      return false;
    // Tested before the key and its modifiers, so Shift+Enter stays with the memo too.
    if (memosKeepEnter_ && (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key_Return is the main Enter key, Key_Enter the one on the keypad.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // EnterToNextControl expects the character code 13 and sets it to 0, so it gets a local copy.
    // Its true result stops the event here, and the control never sees the Enter.
    int code = 13;
    return EnterToNextControl(code, form_, key->modifiers() & Qt::ShiftModifier);
  }

 private:
  QPointer<QWidget> form_;
  bool memosKeepEnter_ = false;
};

QString DialogTitle(DialogKind kind) {
  switch (kind) {
    case DialogKind::Information:
      return QStringLiteral("Information");
    case DialogKind::Warning:
      return QStringLiteral("Warnung");
    case DialogKind::Error:
      return QStringLiteral("Fehler");
    case DialogKind::Question:
      return QStringLiteral("Bestätigen");
  }
  return {};
}

QMessageBox::Icon DialogIcon(DialogKind kind) {
  switch (kind) {
    case DialogKind::Information:
      return QMessageBox::Information;
    case DialogKind::Warning:
      return QMessageBox::Warning;
    case DialogKind::Error:
      return QMessageBox::Critical;
    case DialogKind::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons StandardButtonsOf(DialogButtons buttons) {
  switch (buttons) {
    case DialogButtons::Ok:
      return QMessageBox::Ok;
    case DialogButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case DialogButtons::YesNoAbort:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
  }
  // A value without a case above still gets a button to close the box with.
  return QMessageBox::Ok;
}

}  // namespace

// Key is set to 0 to mark it as used. The result is true for every Enter, even if Form is null or
// no other control can take the focus.
bool EnterToNextControl(int& Key, QWidget* Form, bool Shift) {
  if (Key != 13) return false;
  Key = 0;
  if (Form) MoveFocus(Form, !Shift);
  return true;
}

QObject* InstallEnterToNextControl(QWidget* Form, bool MemosKeepEnter) {
  if (!Form || !qApp) return nullptr;
  auto* filter = new EnterToNextControlFilter(Form, MemosKeepEnter);
  // Installed on the application because key presses go to the focused child, where a filter on
  // the form alone would miss those the child accepts.
  qApp->installEventFilter(filter);
  return filter;
}

// The caller deletes the box. Its parent is the active window, if there is one, which would
// otherwise delete it at its own end.
QMessageBox* CreateMessageDlgCheck(const QString& Message, DialogKind Type, DialogButtons Buttons, bool Checked,
                                   const QString& CheckCaption) {
  auto* box = new QMessageBox(DialogIcon(Type), DialogTitle(Type), Message, StandardButtonsOf(Buttons),
                              QApplication::activeWindow());
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  // Without a caption the box has no check box and checkBox() returns null; callers must allow for
  // that.
  if (!CheckCaption.isEmpty()) {
    auto* check = new QCheckBox(CheckCaption);
    check->setChecked(Checked);
    box->setCheckBox(check);
  }
  return box;
}

DialogAnswer MessageBoxAnswer(int StandardButton) {
  switch (StandardButton) {
    case QMessageBox::Ok:
      return DialogAnswer::Ok;
    case QMessageBox::Yes:
      return DialogAnswer::Yes;
    case QMessageBox::No:
      return DialogAnswer::No;
    case QMessageBox::Abort:
      return DialogAnswer::Abort;
    // Covers Cancel and also a box closed without one of the buttons above.
    default:
      return DialogAnswer::Cancel;
  }
}

DialogAnswer MessageDlgCheck(const QString& Message, DialogKind Type, DialogButtons Buttons, bool& Checked,
                             const QString& CheckCaption, int HelpContext) {
  // On this path Checked keeps the value the caller gave it.
  if (CheckCaption.isEmpty() || &Dialogs() != WidgetDialogService())
    return Dialogs().ask(Type, DialogTitle(Type), Message, Buttons);
  QMessageBox* box = CreateMessageDlgCheck(Message, Type, Buttons, Checked, CheckCaption);
  const int pressed = RunDialog(*box);
  // Read before the box is deleted, since the box owns the check box. The state is taken over
  // whatever button was pressed, Cancel included.
  Checked = box->checkBox()->isChecked();
  delete box;
  return MessageBoxAnswer(pressed);
}

// ---- Stored strings of other programs --------------------------------------------

void ReadRegString(QSettings& Store, const QString& Key, const QString& ValueName, QString& Text) {
  // QSettings separates groups with '/', so "Software\Name" becomes "Software/Name".
  QString group = Key;
  group.replace(QLatin1Char('\\'), QLatin1Char('/'));
  Store.beginGroup(group);
  // A missing value leaves Text as it was, so the caller can put a default there first.
  if (Store.contains(ValueName)) Text = Store.value(ValueName).toString();
  Store.endGroup();
}

// Root 1 selects the machine-wide store; any other value selects that of the current user.
void ReadRegString(const QString& Key, const QString& ValueName, int Root, QString& Text) {
#ifdef Q_OS_WIN
  QSettings store(Root == 1 ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER"),
                  QSettings::NativeFormat);
#else
  QSettings store(QSettings::IniFormat, Root == 1 ? QSettings::SystemScope : QSettings::UserScope,
                  QStringLiteral("Trailvex"), QStringLiteral("Registry"));
#endif
  ReadRegString(store, Key, ValueName, Text);
}

// ---- Shared questions and notices ------------------------------------------------

bool AskIgnoreDistanceJumps() {
  const QString text = QStringLiteral(
      "Die GPS-Daten könnten korrupt sein!\r\n\r\n"
      "Beim Importieren der GPS Daten ist ein sehr großer Distanzsprung festgestellt worden.\r\n"
      "Sofern dieser 'Sprung' nicht auf natürliche Weise entstanden ist (z.B. 'Flugzeugreise'),\r\n"
      "könnte eine fehlerhafte Aufzeichnung (fehlerhafte GPS Koordinaten) vorliegen. \r\n\r\n"
      "Soll Trailvex die betreffenden womöglich 'fehlerhaften' Datenreihen ignorieren?");
  // Any answer other than Yes, including a closed box, gives false.
  return Dialogs().ask(DialogKind::Warning, DialogTitle(DialogKind::Warning), text, DialogButtons::YesNo) ==
         DialogAnswer::Yes;
}

void ShowIgnoredSeriesCount(int Count) {
  Dialogs().showMessage(
      DialogKind::Information, DialogTitle(DialogKind::Information),
      QStringLiteral("%1 Datenreihe(n) wurde(n) aufgrund zu großer Distanzsprünge ignoriert.").arg(Count));
}

void ShowExportNotice() {
  if (!Options.AdvisorBox) return;
  const QString text = QStringLiteral(
      "Sofern Sie diesen Datenexport veröffentlichen wollen (z.B. auf ihrer Homepage), tragen Sie "
      "bitte SORGE, dass sie keine URHEBERRECHTE verletzen.\r"
      "Sofern Sie fremdes Kartenmaterial verwenden ist eine Veröffentlichung IMMER PROBLEMATISCH "
      "und sollte von ihnen auf etwaige RECHTE Dritter genaustens geprüft werden!\r\r"
      "Soll diese Hinweismeldung auch zukünftig eingeblendet werden?");
  TMassi advisor;
  // Only an explicit No switches the notice off; after that the test at the top returns before
  // anything is shown.
  if (advisor.Execute(text, true) == kAdvisorNo) Options.AdvisorBox = false;
}

// ---- Main window state -------------------------------------------------------------

void ResetGestureCommands() { LooseSettings.GestureCommands = {0, 1, 2, 3, 8, 4, 5, 9}; }

namespace {
// Empty until SetRecordSetOpener is called. Calling an empty std::function throws, hence the test
// in OpenCurrentRecordSet, which then reports false.
std::function<bool()> recordSetOpener;
}  // namespace

void SetRecordSetOpener(std::function<bool()> Opener) { recordSetOpener = std::move(Opener); }

bool OpenCurrentRecordSet() { return recordSetOpener ? recordSetOpener() : false; }

void LoadRecordCount() {
  // Must come before the totals are read, as opening may change them. The result is not needed:
  // missing totals count as 0 tours.
  OpenCurrentRecordSet();
  const int tours = RecordSetTotals ? RecordSetTotals->TourCount : 0;
  // 12 tours give 12; none give -1, not 0.
  RecordCursor = tours > 0 ? tours : -1;
}
