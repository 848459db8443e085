#pragma once
// "Archiv einsehen" (TFormArchiv): lists a zip archive's entries in a
// sortable grid (name, compressed and uncompressed size, ratio, date) and
// loads one: a profile file becomes the loaded profile, a file of an import
// format is imported. The archive is read only through the safe zip layer;
// the chosen entry is extracted into a private folder that lives as long as
// the window, and nothing the program keeps points into it afterwards. A
// damaged archive, an unsafe name or a failed extraction shows "Zip-Archiv
// korrupt!" and loads nothing.

#include "platform/zip_archive.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;

// "n% " of the compressed size against the uncompressed one; "0% " for an
// empty entry.
QString ArchiveRatioText(qint64 compressed, qint64 uncompressed);

// The grid's rows: five texts each, and the totals row in the "all" view.
struct ArchiveListing {
  std::vector<QStringList> Rows;
  QStringList Totals;  // empty unless showAll
  int ListedCount = 0;
  qint64 TotalCompressed = 0;
  qint64 TotalUncompressed = 0;
};
// The entries listed: all with showAll, else those whose name contains ".kvq".
ArchiveListing ListArchiveEntries(const QList<ZipEntryInfo>& entries, bool showAll);

// The extensions "&Laden" takes (upper case, with the dot).
bool IsLoadableArchiveEntry(const QString& name);
// The extensions over whose rows the mouse shows the link cursor (those of
// "&Laden" but the course formats CRS, TCX and HST).
bool IsLinkedArchiveEntry(const QString& name);

// What "&Laden" may unpack: a profile no more than a profile file holds,
// any other tour no more than the import reads.
ZipLimits ArchiveViewerLimits();

class TFormArchiv : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultLoaded = 6;

  explicit TFormArchiv(QWidget* parent = nullptr);
  ~TFormArchiv() override;

  QString ZipFileName;
  bool ShowAll = false;
  bool LoadEnabled = true;
  ArchiveListing Listing;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormArchiv&)> hook);

  void FormActivate();
  void FillGrid();
  void FlatButton3Click();  // "&Alle" / "&Datas"
  void FlatButton2Click();  // "&Laden"
  // Sorts by column (0 and 3 as text, 1 and 2 as numbers, 4 as date), the
  // totals row staying last.
  void SortByColumn(int column, Qt::SortOrder order);
  // Selects the row of an entry (1 = first entry row below the header).
  void SelectEntry(const QString& name);
  // The texts of a shown row (0-based, without the header).
  QStringList RowTexts(int row) const;
  int RowCount() const;
  // Where the chosen entry was extracted.
  QString ExtractionFolder() const;

  QTableWidget* SortGrid1 = nullptr;
  QPushButton* FlatButton1 = nullptr;  // "&OK"
  QPushButton* FlatButton2 = nullptr;  // "&Laden"
  QPushButton* FlatButton3 = nullptr;  // "&Alle"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowRows();
  // Options.ProfilePath leaves the private folder for the profile folder.
  void ForgetPrivateFolder();

  bool activated_ = false;
  int sortedColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QList<ZipEntryInfo> entries_;
  std::unique_ptr<PrivateZipExtraction> extraction_;
};

// Opens the viewer on an archive as its openers do; its result.
int RunArchiveViewer(const QString& archive);
