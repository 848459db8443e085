/*
 * Shows in a dialog how much disk space a user's files take, row by row, with totals and two pie
 * charts. FormShow fills the user list and shows the current user; choosing another name runs
 * ComboBox1Change, and both end in ShowStatistics. That method stores its result in statistics_,
 * from which OpenRowFolder later takes the folder of a clicked caption. Captions, byte labels,
 * count labels and statistics rows belong together by index alone.
 */
#include "tourdb/exchange/storage_statistics_window.h"

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/user_names.h"
#include "model/users_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "platform/shell.h"
#include "tourdb/frame/named_widget.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

// One hook for all instances, created on first use; SetShowHook replaces it and ShowModal passes
// it on.
std::function<void(TFormDGroesse&)>& ShowHook() {
  static std::function<void(TFormDGroesse&)> hook;
  return hook;
}

// In pixels: the limit elidedText gets for each of the two path headings, not counting the
// parentheses.
constexpr int kPathWidth = 388;

// The order has to match the rows of ComputeStorageStatistics (kvq, dat, stats, preview, map,
// kmz), since the same index picks the caption, its labels and the folder opened by a click.
const struct {
  const char* Caption;
  const char* CaptionName;
  const char* BytesName;
  const char* CountName;
} kRows[6] = {{"KVQ-Dateien:", "Label114", "Label119", "Label5"}, {"Dat-Dateien:", "Label9", "Label121", "Label13"},
              {"Jahres-Dats:", "Label11", "Label15", "Label16"},  {"Preview-JPGs:", "Label112", "Label120", "Label6"},
              {"Karten-JPGs:", "Label110", "Label12", "Label7"},  {"KMZ-Dateien:", "lblkmz", "lblkmzB", "lblkmzA"}};

// The drive of a folder as the heading names it ("C:" on Windows, the mount
// point elsewhere).
QString DriveOf(const QString& folder) {
  QString root = QStorageInfo(folder).rootPath();
  if (root.isEmpty()) return {};
  // "C:/" loses its slash and becomes "C:", while a bare "/" is kept because nothing would remain
  // of it.
  if (root.size() > 1 && (root.endsWith(u'/') || root.endsWith(u'\\'))) root.chop(1);
  return QDir::toNativeSeparators(root);
}

// The users of the users file in file order, and the header's current user.
QStringList UsersOfFile(QString& currentUser) {
  // The master user is the answer until the file says otherwise: with no base folder or an
  // unreadable file the list holds just this name. It therefore is never empty.
  currentUser = QLatin1String(kMasterUserName);
  QStringList names{currentUser};
  if (Options.BaseFolder.isEmpty()) return names;
  QFile file(UsersFilePath(Options.BaseFolder));
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QByteArray bytes = file.readAll();
  const TUserHeader header = DecodeUserHeader(bytes);
  // An empty name in the header keeps the master user as the current one.
  if (!header.UserName.isEmpty()) currentUser = header.UserName;
  return names + AddedUserNames(bytes);
}

}  // namespace

// Builds the controls and connects them, but measures nothing; the value labels stay empty until
// FormShow runs.
TFormDGroesse::TFormDGroesse(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDGroesse"));
  setWindowTitle(QStringLiteral("Datenbankstatistik"));

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  Panel4 = new QFrame(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setAutoFillBackground(true);
  lblDefault = Named(new QLabel(QString(), Panel4), "lblDefault");
  (new QHBoxLayout(Panel4))->addWidget(lblDefault);
  Panel5 = new QFrame(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->setAutoFillBackground(true);
  lblDefault2 = Named(new QLabel(QString(), Panel5), "lblDefault2");
  (new QHBoxLayout(Panel5))->addWidget(lblDefault2);

  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    Captions[i] = Named(new QLabel(QString::fromUtf8(kRows[i].Caption), this), kRows[i].CaptionName);
    Captions[i]->setCursor(Qt::PointingHandCursor);
    // Labels have no clicked signal, so eventFilter watches for the mouse release on the six
    // captions.
    Captions[i]->installEventFilter(this);
    ByteLabels[i] = Named(new QLabel(QString(), this), kRows[i].BytesName);
    ByteLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CountLabels[i] = Named(new QLabel(QString(), this), kRows[i].CountName);
    CountLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Captions[i], i, 0);
    grid->addWidget(ByteLabels[i], i, 1);
    grid->addWidget(CountLabels[i], i, 2);
  }
  Label117 = Named(new QLabel(QString(), this), "Label117");
  Label117->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label8 = Named(new QLabel(QString(), this), "Label8");
  Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(Named(new QLabel(QStringLiteral("Total:"), this), "Label118"), 6, 0);
  grid->addWidget(Label117, 6, 1);
  grid->addWidget(Label8, 6, 2);
  grid->addWidget(Named(new QLabel(QStringLiteral("Trailvex belegt:"), this), "Label1"), 7, 0);
  Label2 = Named(new QLabel(QStringLiteral("Disk frei:"), this), "Label2");
  Label3 = Named(new QLabel(QString(), this), "Label3");
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(Label2, 8, 0);
  grid->addWidget(Label3, 8, 1);
  Label4 = Named(new QLabel(QString(), this), "Label4");
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(Named(new QLabel(QStringLiteral("Kapazität:"), this), "Label10"), 9, 0);
  grid->addWidget(Label4, 9, 1);

  Win95PieChart1 = MakePieChart(this);
  WinPie = MakePieChart(this);
  // A chart may come without a widget; it then gets no grid cell, but ShowStatistics still sets
  // its values.
  if (QWidget* pie = Win95PieChart1->Widget()) grid->addWidget(pie, 7, 1, 1, 2);
  if (QWidget* pie = WinPie->Widget()) grid->addWidget(pie, 10, 0, 1, 3);

  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Komplettbelegung"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addStretch();
  buttons->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ComboBox1);
  layout->addWidget(Panel4);
  layout->addWidget(Panel5);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

TFormDGroesse::~TFormDGroesse() = default;

void TFormDGroesse::SetShowHook(std::function<void(TFormDGroesse&)> hook) { ShowHook() = std::move(hook); }

// Reads the users file anew on each showing, so users added since the last time appear in the
// list.
void TFormDGroesse::FormShow() {
  QString current;
  const QStringList users = UsersOfFile(current);
  {
    // Keeps the box silent while it is cleared and refilled. The inner block ends the silence
    // before the statistics are shown.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(users);
    // indexOf gives -1 for a current user missing from the list; qMax turns that into 0, the first
    // entry.
    ComboBox1->setCurrentIndex(qMax(0, users.indexOf(current)));
  }
  // The current user's folders come straight from the settings; ComboBox1Change has to derive them
  // from the chosen name.
  ShowStatistics(CurrentStorageFolders(Options), current);
}

int TFormDGroesse::ShowModal() {
  setResult(0);
  // The labels are filled before adjustSize so that the window fits their texts, and the size is
  // final before it is centred.
  FormShow();
  adjustSize();
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(1); });
}

// Connected to activated, which QComboBox emits only for a choice by the user, so setting the
// index in FormShow does not lead here.
void TFormDGroesse::ComboBox1Change() {
  PlayWaveResource(9);
  const QString user = ComboBox1->currentText();
  ShowStatistics(StorageFoldersOfUser(user, Options), user);
}

// Fills the headings, rows, totals and charts for one set of folders. userName affects only the
// profile heading; the measuring relies on folders alone.
void TFormDGroesse::ShowStatistics(const StorageFolders& folders, const QString& userName) {
  const QFontMetrics metrics(lblDefault->font());
  QString profile = Options.ProfileFolder2.isEmpty() ? folders.Profile : Options.ProfileFolder2;
  if (!IsMasterUserName(userName)) profile = IncludeBackslash(profile) + userName;
  lblDefault->setText(QLatin1Char('(') +
                      metrics.elidedText(QDir::toNativeSeparators(profile), Qt::ElideMiddle, kPathWidth) +
                      QLatin1Char(')'));
  Panel4->setToolTip(profile);
  lblDefault2->setText(QLatin1Char('(') +
                       metrics.elidedText(QDir::toNativeSeparators(Options.BaseFolder), Qt::ElideMiddle, kPathWidth) +
                       QLatin1Char(')'));
  Panel5->setToolTip(Options.BaseFolder);
  Label2->setText(QStringLiteral("Disk (") + DriveOf(Options.BaseFolder) + QStringLiteral(") frei:"));

  // Kept as a member because a later click on a caption must open the folder of the user shown at
  // that time.
  statistics_ = ComputeStorageStatistics(folders, Options.BaseFolder);
  // The second bound guards against fewer rows than labels; labels beyond it would keep their
  // text.
  for (int i = 0; i < 6 && i < statistics_.Rows.size(); ++i) {
    ByteLabels[i]->setText(StorageBytesText(statistics_.Rows[i].Bytes));
    CountLabels[i]->setText(QString::number(statistics_.Rows[i].Count));
  }
  Label117->setText(StorageBytesText(statistics_.TotalBytes));
  Label8->setText(QString::number(statistics_.TotalCount));

  const int64_t free = statistics_.DiskFree;
  const int64_t capacity = statistics_.DiskSize;
  Label3->setText(StorageKiloText(free));
  Label4->setText(StorageKiloText(capacity));
  // Maximum and value are both rounded to units of 1024 bytes, like Label3 and Label4, so the
  // chart and the texts agree.
  WinPie->SetMaxValue(double(Round(double(capacity) / 1024.0)));
  WinPie->SetValue(double(Round(double(free) / 1024.0)));
  WinPie->SetHint(FreeSpaceHint(free, capacity));
  // This chart gets a whole percentage. Small databases round to 0: 2 GB on a 1000 GB drive is 0.2
  // percent, which only the hint shows.
  const int occupied = OccupiedPercent(statistics_.TotalBytes, capacity);
  Win95PieChart1->SetValue(occupied);
  if (occupied <= 0) Win95PieChart1->SetFreeShadowColor(Qt::green);
  Win95PieChart1->SetHint(OccupiedHint(statistics_.TotalBytes, capacity));
}

bool TFormDGroesse::OpenRowFolder(int row) {
  // QList::value returns a default row for an index out of range, and so also before the first
  // ShowStatistics. Its empty folder ends the call with false instead of an invalid access.
  const QString folder = statistics_.Rows.value(row).Folder;
  if (folder.isEmpty()) return false;
  return Shell().OpenDocument(folder);
}

void TFormDGroesse::Button2Click() {
  QString root;
  GetUsersRootFolder(QStringLiteral("Trailvex Datenwächter"), true, root);
}

// The position of the caption is the row number for OpenRowFolder. The release is consumed even if
// the folder could not be opened; all other events go to QDialog.
bool TFormDGroesse::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 6; ++i)
      if (watched == Captions[i]) {
        OpenRowFolder(i);
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}
