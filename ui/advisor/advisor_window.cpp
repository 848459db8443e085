/*
 * Guides a beginner through lessons in a dialog with three stages. In Selection the radio buttons
 * choose a task; btnWeiterClick then uncovers that task's page and moves to Page, where the same
 * button runs RunAction. RunAction hands the work to the host and either opens a second page or
 * calls Finish, which leads to Done. From Page or Done the other button returns to Selection,
 * where it closes the window. CurrentPage decides which action runs, while the radio buttons only
 * matter at the moment of leaving Selection.
 */
#include "ui/advisor/advisor_window.h"

#include "model/options.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One hook serves all advisor windows. ShowModal also looks at whether it is set to decide if the
// window may open at all under another dialog service.
std::function<void(TFAdvisor&)>& ShowHook() {
  static std::function<void(TFAdvisor&)> hook;
  return hook;
}

constexpr int kWidth = 475;
constexpr int kHeight = 415;
constexpr int kGroupHeight = 248;
// Used when the presentation task is hidden; the window shrinks by the same 248 - 222 = 26 pixels.
constexpr int kShrunkGroupHeight = 222;

// Name becomes the label's object name. Title and Body are UTF-8 and go into rich text unescaped,
// so a literal "<" or "&" in them must be written as an entity.
struct PageText {
  const char* Name;
  const char* Title;
  const char* Body;
};

// The nine lessons' pages, by page number.
const PageText kPages[TFAdvisor::PageCount] = {
    {"rtfText1", "KVQ-Daten Verzeichnis zuweisen",
     "Die Profildateien (KVQ-Dateien) sind die Grundlage der Tourendatenbank. Aus Sicherheitsgründen "
     "liegen sie getrennt von den Datenbankdateien in einem eigenen Verzeichnis, das Sie regelmäßig "
     "sichern sollten.<br>Das Verzeichnis wird in den Grundeinstellungen auf der Seite "
     "\"Verzeichnisse\" zugewiesen.<br><br>Weisen Sie jetzt ihr KVQ-Datenverzeichnis zu."},
    {"rtfText2", "Datensatzdatei anlegen",
     "Ihre Touren werden in Datensatzdateien gespeichert, die Sie selbst anlegen, z.B. eine je Jahr "
     "oder Sportart.<br>Touren werden von Hand in die Datenbank übernommen, nicht automatisch "
     "abgeglichen.<br><br>Legen Sie jetzt die Datensatzdatei \"Übungsdaten\" an."},
    {"rtfText3", "Datensatzdatei löschen",
     "Beim Löschen einer Datensatzdatei werden der Datensatz, seine Vorschaubilder und Kartenbilder "
     "entfernt. Die verknüpften Profildateien bleiben erhalten.<br><br>Löschen Sie jetzt die "
     "Datensatzdatei \"Übungsdaten\"."},
    {"rtftext4", "Datenbank -> Tourenübernahme (Schritt 1)",
     "Eine Tour gelangt in zwei Schritten in die Datenbank: Import und Übernahme.<br>Zuerst wird die "
     "Aufzeichnung importiert. Der Importdialog öffnet sich jetzt; eine Beispieldatei ist bereits "
     "ausgewählt.<br><br>Importieren Sie jetzt eine Tour."},
    {"rtftext5", "Datenbank -> Tourenübernahme (Schritt 2)",
     "Auf der Seite \"Tourendaten\" übernehmen Sie die importierte Tour mit der Schaltfläche "
     "\"Übernehmen\" in den aktuellen Datensatz.<br><br>Übernehmen Sie jetzt die Tour."},
    {"rtftext6", "Aktuellen Datensatz wechseln",
     "Der aktuelle Datensatz wird im Auswahlfeld rechts oben auf der Seite \"Tourendaten\" "
     "gewählt.<br><br>Wechseln Sie jetzt den aktuellen Datensatz."},
    {"rtfText7", "Datenübergabe an GSPies (Schritt 1)",
     "Nur Touren mit GPS-Koordinaten können übergeben werden.<br><br>Importieren Sie jetzt eine "
     "GPS-Tour; eine Beispieldatei ist bereits ausgewählt."},
    {"rtfText8", "Datenübergabe an GSPies (Schritt 2)",
     "Für die Übergabe benötigen Sie ein Benutzerkonto bei diesem Dienst und einen "
     "Internetzugang.<br><br>Übergeben Sie jetzt den Track."},
    {"rtfText9", "Präsentation (Abspieldatei mit eingebunden Snapshots)",
     "Präsentationen spielen Abspieldateien mit ihren Snapshots ab. Eine Abspieldatei wird über das "
     "Menü \"Präsentation\" ausgeführt.<br><br>Spielen Sie jetzt die Beispiel-Abspieldatei ab."},
};

// The two-argument arg() fills both places in one pass, so a "%2" inside the title would not be
// replaced by the body.
QString PageHtml(const QString& title, const QString& body) {
  return QStringLiteral("<p><b>%1</b></p><p>%2</p>").arg(title, body);
}

QLabel* RichLabel(const QString& name, const QString& html, QWidget* parent) {
  auto* label = new QLabel(html, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// One flag chooses between the two looks: bold for a group's title, italic for the note beside it.
QLabel* GroupLabel(const QString& name, const QString& text, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(bold);
  font.setItalic(!bold);
  label->setFont(font);
  return label;
}

void SetBold(QPushButton* button, bool bold) {
  QFont font = button->font();
  font.setBold(bold);
  button->setFont(font);
}

}  // namespace

// Counted anew at each call, so the check on page 7 sees the list as it is when the button is
// pressed.
int AdvisorHost::CoordinateLineCount() const { return GPSCoordList.Count(); }

QString AdvisorHost::ProgramFolder() const { return QCoreApplication::applicationDirPath(); }

TFAdvisor::TFAdvisor(AdvisorHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("FAdvisor"));
  setWindowTitle(QStringLiteral("Erste Schritte Assistent"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);

  // The white header with its picture and the introduction.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Without this a child widget does not paint its own background, and the white palette colour
  // would not show.
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  auto* header = new QHBoxLayout(Panel1);
  auto* picture = new QLabel(Panel1);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
  picture->setToolTip(QStringLiteral("Der Assistent führt Sie Schritt für Schritt"));
  header->addWidget(picture, 0, Qt::AlignTop);
  RTFLabel1 = RichLabel(QStringLiteral("RTFLabel1"),
                        QStringLiteral("<p><b>Einführung</b></p><p>Diese kurze Einführung hilft Ihnen bei "
                                       "den ersten Schritten.<br>Sie müssen nur den Anweisungen des "
                                       "Assistenten folgen.</p>"),
                        Panel1);
  header->addWidget(RTFLabel1, 1);
  layout->addWidget(Panel1);

  // The middle: the task selection above the pages.
  auto* middle = new QWidget(this);
  auto* stack = new QStackedLayout(middle);
  // StackAll keeps both widgets visible, one above the other. The current one, pnRegie, lies on
  // top, so hiding it is enough to uncover the page below and showing it covers the page again.
  stack->setStackingMode(QStackedLayout::StackAll);

  pnRegie = new QGroupBox(QStringLiteral("Was wollen Sie tun?"), middle);
  pnRegie->setObjectName(QStringLiteral("pnRegie"));
  pnRegie->setFixedHeight(kGroupHeight);
  // The group must paint its background, or the page lying under it would show through.
  pnRegie->setAutoFillBackground(true);
  auto* grid = new QGridLayout(pnRegie);
  grid->setVerticalSpacing(2);
  // Files the button under the page it opens, which is how SelectedPage finds it. The buttons
  // share one parent, so Qt keeps them exclusive: checking one in code unchecks the others.
  auto task = [this](const char* name, const char* caption, int page) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), pnRegie);
    button->setObjectName(QLatin1String(name));
    tasks_[page] = button;
    return button;
  };
  // The numbers in the button names are not page numbers: RadioButton5 opens page 5, but
  // RadioButton4 opens page 3 and RadioButton7 page 8. Pages 4 and 7 have no button, as they are
  // reached only from pages 3 and 6.
  RadioButton1 = task("RadioButton1", "KVQ-Datenverzeichnis zuweisen", 0);
  RadioButton2 = task("RadioButton2", "Neue Datensatzdatei anlegen", 1);
  RadioButton3 = task("RadioButton3", "Datensatzdatei löschen", 2);
  RadioButton5 = task("RadioButton5", "Aktuellen Datensatz wechseln", 5);
  // In a button's caption "&&" shows a single "&"; one alone would mark a shortcut key.
  RadioButton4 = task("RadioButton4", "Import && Datenbankübernahme", 3);
  RadioButton6 = task("RadioButton6", "Trackübergabe an GPSies", 6);
  RadioButton7 = task("RadioButton7", "Beispiel TV-Bericht", 8);
  int row = 0;
  // Title and note share a grid row and each button spans both columns below them. The row counter
  // runs on between calls: the first group takes rows 0 and 1, the second 2 to 5, and after the
  // last one it stands at 12.
  auto group = [&](const char* name, const char* title, const char* note,
                   std::initializer_list<QRadioButton*> buttons) {
    grid->addWidget(GroupLabel(QLatin1String(name), QString::fromUtf8(title), true, pnRegie), row, 0);
    grid->addWidget(GroupLabel(QLatin1String(name) + QStringLiteral("Note"), QString::fromUtf8(note), false, pnRegie),
                    row, 1);
    ++row;
    for (QRadioButton* button : buttons) grid->addWidget(button, row++, 0, 1, 2);
  };
  group("lblGrund", "Grundeinstellungen", "(einmalige Aktion)", {RadioButton1});
  group("lblWartung", "Datensatzwartung", "(selten wiederkehrende Aktionen)",
        {RadioButton2, RadioButton3, RadioButton5});
  group("lblImport", "Datenübernahme", "(sehr häufige Aktionen)", {RadioButton4});
  group("lblExport", "Exporte", "(häufige Aktionen)", {RadioButton6});
  group("lblPresentation", "Präsentation", "(anwenderspezifische Aktion)", {RadioButton7});
  // Found by the object names that group() has just given, so this must follow the calls above.
  // FormShow needs both labels to hide them.
  lblPresentation = pnRegie->findChild<QLabel*>(QStringLiteral("lblPresentation"));
  lblPresentationNote = pnRegie->findChild<QLabel*>(QStringLiteral("lblPresentationNote"));
  // The empty row after the last button takes the spare height, which keeps the tasks together at
  // the top.
  grid->setRowStretch(row, 1);
  // A default for the first visit; FormShow may move it once the settings and samples are known.
  RadioButton1->setChecked(true);

  pnlPages = new QWidget(middle);
  pnlPages->setObjectName(QStringLiteral("pnlPages"));
  auto* pagesLayout = new QVBoxLayout(pnlPages);
  // All pages are built once and hidden; later steps only switch their visibility.
  for (int page = 0; page < PageCount; ++page) {
    pages_[page] =
        RichLabel(QLatin1String(kPages[page].Name),
                  PageHtml(QString::fromUtf8(kPages[page].Title), QString::fromUtf8(kPages[page].Body)), pnlPages);
    pages_[page]->hide();
    pagesLayout->addWidget(pages_[page]);
  }
  rtfACK = RichLabel(QStringLiteral("rtfACK"),
                     PageHtml(QStringLiteral("Fertig!"),
                              QStringLiteral("Gratulation: Sie haben diese Lektion(en) erfolgreich absolviert.")),
                     pnlPages);
  rtfACK->hide();
  pagesLayout->addWidget(rtfACK);
  pagesLayout->addStretch(1);

  stack->addWidget(pnlPages);
  stack->addWidget(pnRegie);
  stack->setCurrentWidget(pnRegie);
  layout->addWidget(middle, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch(1);
  btnWeiter = new QPushButton(QStringLiteral("A&ktion ausführen"), this);
  btnWeiter->setObjectName(QStringLiteral("btnWeiter"));
  btnAbort = new QPushButton(QStringLiteral("&Abbruch"), this);
  btnAbort->setObjectName(QStringLiteral("btnAbort"));
  // Buttons in a QDialog are auto-default otherwise, and Return could then start an action or
  // leave the page unasked.
  btnWeiter->setAutoDefault(false);
  btnAbort->setAutoDefault(false);
  buttons->addWidget(btnWeiter);
  buttons->addWidget(btnAbort);
  layout->addLayout(buttons);

  connect(btnWeiter, &QPushButton::clicked, this, [this] { btnWeiterClick(); });
  connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
}

void TFAdvisor::SetShowHook(std::function<void(TFAdvisor&)> hook) { ShowHook() = std::move(hook); }

int TFAdvisor::ShowModal() {
  // Clears the result that an earlier run of the same window may have left.
  setResult(0);
  // Under a test's dialog service the window never blocks: without a hook it
  // closes at once, as if the user had closed it untouched.
  if (!ShowHook() && &Dialogs() != WidgetDialogService()) return 0;
  return ExecOrHook(*this, ShowHook(), [this] { done(0); });
}

// A page outside the range gives null, which ShowPage relies on.
QLabel* TFAdvisor::PageLabel(int page) const { return page >= 0 && page < PageCount ? pages_[page] : nullptr; }

QRadioButton* TFAdvisor::TaskButton(int page) const { return page >= 0 && page < PageCount ? tasks_[page] : nullptr; }

// The null test covers the pages without a radio button. With none checked the first page is the
// answer.
int TFAdvisor::SelectedPage() const {
  for (int page = 0; page < PageCount; ++page)
    if (tasks_[page] && tasks_[page]->isChecked()) return page;
  return 0;
}

// Makes the page current for RunAction and shows its label alone. An empty text keeps the texts
// built in the constructor, and each call in this file passes one. A page outside the range leaves
// every label hidden.
void TFAdvisor::ShowPage(const QString& text, int page) {
  if (!text.isEmpty()) pages_[0]->setText(text);
  CurrentPage = static_cast<quint8>(page);
  for (QLabel* label : pages_) label->hide();
  if (QLabel* label = PageLabel(page)) label->show();
}

void TFAdvisor::ShowDone() {
  // Holding back repaints makes the change from page to message appear in one step.
  setUpdatesEnabled(false);
  for (QLabel* label : pages_) label->hide();
  rtfACK->show();
  setUpdatesEnabled(true);
}

void TFAdvisor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  // Show events can come more than once, but FormShow would reset the user's choice and should run
  // a single time. Setting the flag first also covers a show event raised from within FormShow.
  shown_ = true;
  FormShow();
}

void TFAdvisor::FormShow() {
  // Without an anchor from the host the window keeps its default position.
  if (const std::optional<QPoint> anchor = host_.WindowAnchor()) PlaceAtAnchor(*this, *anchor);
  FixFormUiState(this);
  // With an existing profile folder the first lesson is already done, so the import task is
  // offered; an unset or vanished folder leaves the first task checked.
  if (!Options.ProfileFolder.isEmpty() && QFileInfo(Options.ProfileFolder).isDir()) RadioButton4->setChecked(true);
  const QString playlist =
      QDir(host_.ProgramFolder()).filePath(QStringLiteral("samples/") + QLatin1String(kAdvisorPlaylistSample));
  // Without the sample file the presentation lesson has nothing to play, so its title, note and
  // button disappear together.
  if (!QFileInfo(playlist).isFile()) {
    lblPresentation->hide();
    lblPresentationNote->hide();
    RadioButton7->hide();
    // A hidden button can still be checked, and SelectedPage would then return page 8.
    if (RadioButton7->isChecked()) RadioButton1->setChecked(true);
    // Gives 415 - (248 - 222) = 389 pixels; the group loses the same 26, so the other parts keep
    // their heights.
    setFixedHeight(kHeight - (kGroupHeight - kShrunkGroupHeight));
    pnRegie->setFixedHeight(kShrunkGroupHeight);
  }
}

// The else matters: checking RadioButton2 in the first branch must not lead straight on to
// RadioButton4. Import and record switching (RadioButton4 and RadioButton5) keep their own
// selection.
void TFAdvisor::PreselectFollowingTask() {
  // The lesson that usually comes next.
  if (RadioButton1->isChecked()) {
    RadioButton2->setChecked(true);
  } else if (RadioButton2->isChecked() || RadioButton3->isChecked() || RadioButton6->isChecked() ||
             RadioButton7->isChecked()) {
    RadioButton4->setChecked(true);
  }
}

void TFAdvisor::btnWeiterClick() {
  if (stage_ != Stage::Selection) {
    RunAction();
    return;
  }
  setUpdatesEnabled(false);
  pnRegie->hide();
  btnWeiter->setText(QStringLiteral(">> &Weiter"));
  btnAbort->setText(QStringLiteral("&Fertig"));
  // The page must be read before the next task is preselected. With RadioButton1 checked this
  // opens page 0, and only then does RadioButton2 become the choice waiting on return; in the
  // other order page 1 would open.
  ShowPage(QString(), SelectedPage());
  PreselectFollowingTask();
  stage_ = Stage::Page;
  setUpdatesEnabled(true);
}

// In the selection this button ends the dialog with ResultOk, while the window's close button ends
// it with 0. In the other stages it only goes back.
void TFAdvisor::btnAbortClick() {
  if (stage_ == Stage::Selection) {
    done(ResultOk);
    return;
  }
  BackToSelection();
}

// Serves both the Page and the Done stage, so it also undoes what Finish changed: the message, the
// hidden button and the bold type. The page label may stay visible beneath the group; the next
// ShowPage hides it.
void TFAdvisor::BackToSelection() {
  setUpdatesEnabled(false);
  rtfACK->hide();
  pnRegie->show();
  btnWeiter->setText(QStringLiteral("A&ktion ausführen"));
  btnWeiter->show();
  btnAbort->setText(QStringLiteral("&Abbruch"));
  SetBold(btnAbort, false);
  stage_ = Stage::Selection;
  setUpdatesEnabled(true);
}

// Leaves "&Fertig" as the only button, in bold, so the one way on is back to the selection.
void TFAdvisor::Finish() {
  ShowDone();
  btnWeiter->hide();
  btnAbort->show();
  SetBold(btnAbort, true);
  stage_ = Stage::Done;
}

// Runs the current page's lesson. The host call comes first and Finish after it returns. The
// number passed to OpenTourDatabase is not the page number: pages 1, 2, 4 and 5 pass 1, 3, 2 and
// 4.
void TFAdvisor::RunAction() {
  switch (CurrentPage) {
    case 0:
      host_.OpenFolderSettings();
      Finish();
      break;
    case 1:
      host_.OpenTourDatabase(1);
      Finish();
      break;
    case 2:
      host_.OpenTourDatabase(3);
      Finish();
      break;
    case 3:
      // A cancelled import stays on this page.
      if (host_.ImportSample(QLatin1String(kAdvisorImportSample))) ShowPage(QString(), 4);
      break;
    case 4:
      host_.OpenTourDatabase(2);
      Finish();
      break;
    case 5:
      host_.OpenTourDatabase(4);
      Finish();
      break;
    case 6:
      // Works like page 3: on success the stage stays Page with page 7 current, so the next click
      // runs that case; otherwise page 6 remains.
      if (host_.ImportSample(QLatin1String(kAdvisorGpsSample))) ShowPage(QString(), 7);
      break;
    case 7:
      // Needs at least two coordinate lines. With 0 or 1 the user is told and sent back to page 6
      // to import again, and the lesson is not marked as finished.
      if (host_.CoordinateLineCount() > 1) {
        host_.HandOverToGpsies();
        Finish();
      } else {
        Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                              QStringLiteral("Die Daten enthalten keine GPS-Koordinaten!"));
        ShowPage(QString(), 6);
      }
      break;
    case 8:
      // The path is built as in FormShow, which has hidden this task if the file was not there.
      host_.SelectAndRunPlaylist(
          QDir(host_.ProgramFolder()).filePath(QStringLiteral("samples/") + QLatin1String(kAdvisorPlaylistSample)));
      Finish();
      // Brings the advisor with its closing message to the front again after the playlist call.
      raise();
      activateWindow();
      break;
    default:
      break;
  }
}

void TFAdvisor::keyPressEvent(QKeyEvent* event) {
  // Escape presses "&Abbruch"/"&Fertig", the Cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // A click takes the same path as the mouse, so Escape on a page returns to the selection;
    // QDialog's own handling would call reject and close the window.
    btnAbort->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window's close button only closes.
void TFAdvisor::reject() { done(0); }
