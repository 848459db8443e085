#pragma once
// The page "TotalDaten" ("Gesamtdaten") of the tour database window: the
// totals of the current record set in boxes and two temperature gauges,
// "Ändern" to store edited totals, and the maintenance of record sets
// (create, choose, delete, repair) on the index and file operations of the
// record-set layer.

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormTourenDaten;
class TemperatureGauge;

// Shows the totals report with its labels ("QRLabel3" ... "QRLabel34")
// filled from the page. Unset (also after an empty function): the report's
// preview (ShowTotalsReport); tests replace it.
using TotalsReportShower = std::function<void(const QHash<QString, QString>& labels)>;
void SetTotalsReportShower(TotalsReportShower shower);

class TTotalsPage : public QWidget {
 public:
  explicit TTotalsPage(TFormTourenDaten& window, QWidget* parent = nullptr);
  ~TTotalsPage() override;

  // Fills the boxes from RecordSetTotals (Hilfszuordnung).
  void Hilfszuordnung();
  void BDAnlegenClick();   // create a set from Edit12
  void ComboBox1Change();  // the window's set selector chose a set
  void BDDeleteClick();    // delete the set chosen in ComboBox3
  void Button3Click();     // repair the current set
  bool BitBtn13Click();    // "Ändern"; true when the header was written
  void BitBtn22Click();    // report
  // The report's labels from the page's boxes.
  QHash<QString, QString> ReportLabels() const;

  QLabel* Label40 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QPushButton* Button3 = nullptr;
  TemperatureGauge* CMeter = nullptr;
  TemperatureGauge* GnouMeter1 = nullptr;

 private:
  QLineEdit* Box(const char* name) const;
  void SetRecordSetLists(const QStringList& names);
  void ReopenCurrentSet();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TFormTourenDaten& window_;
};
