/*
 * Asks for a kilometre length and an end-altitude choice and closes with one of three results.
 * ShowModal fills the fields through Prepare. The OK button and Enter in the box both lead to
 * AcceptLength, which converts the text and either stores the length in AxisKm and the choice in
 * Options, or keeps the window open through RefuseLength. Cancelling and leaving the fixed mode
 * store neither.
 */
#include "ui/smalldialogs/form_fixed_axis.h"

#include "model/number_utils.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <limits>

namespace {

// One hook serves all instances and stays in place until SetShowHook replaces it.
std::function<void(TFormFixedAxis&)>& ShowHook() {
  static std::function<void(TFormFixedAxis&)> hook;
  return hook;
}

// Bit of Options.ProfileOptions ("PMisc"): keep the end altitude while the
// axis is fixed.
constexpr int kKeepEndAltitudeBit = 1;

}  // namespace

TFormFixedAxis::TFormFixedAxis(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFixedAxis"));
  setWindowTitle(QStringLiteral("Kilometerachse fixieren"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Kilometerwert:"), this);
  row->addWidget(caption);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // This has to come first: the completer, the validator and lineEdit() below need the line edit
  // that an editable box creates.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // No inline completion: a typed "5" must stay 5, not become the item "50".
  ComboBox1->setCompleter(nullptr);
  // Pasted text obeys the same rule as typed keys.
  ComboBox1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), ComboBox1));
  for (const char* km : {"10", "25", "50", "75", "100", "150", "200", "250", "300"})
    ComboBox1->addItem(QString::fromLatin1(km));
  // Adding the first item to an empty box selects it and puts "10" into the edit field, so the
  // text is cleared again.
  ComboBox1->setEditText(QString());
  caption->setBuddy(ComboBox1);
  row->addWidget(ComboBox1, 1);
  layout->addLayout(row);

  chkEndH = new QCheckBox(QStringLiteral("Endhöhe beibehalten"), this);
  chkEndH->setObjectName(QStringLiteral("chkEndH"));
  layout->addWidget(chkEndH);

  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton(QStringLiteral("&OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  EndFixButton = new QPushButton(QStringLiteral("&Fixmodus beenden"), this);
  EndFixButton->setObjectName(QStringLiteral("EndFixButton"));
  for (QPushButton* button : {OkButton, CancelButton, EndFixButton}) {
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them. In the box, Enter is handled by eventFilter.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);

  connect(OkButton, &QPushButton::clicked, this, [this] { AcceptLength(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(EndFixButton, &QPushButton::clicked, this, [this] { done(ResultLeaveFixedMode); });
  // The box holds the focus and hands its keys to its line edit directly,
  // past any filter there: the keys are filtered where they arrive.
  ComboBox1->installEventFilter(this);
  ComboBox1->lineEdit()->installEventFilter(this);
}

void TFormFixedAxis::SetShowHook(std::function<void(TFormFixedAxis&)> hook) { ShowHook() = std::move(hook); }

// Halves round up: "12,5" becomes 13.0 and gives 13, while "0,4" becomes 0.9 and gives 0. The
// validator lets an empty text and several commas through, so the text still has to be checked
// here.
int TFormFixedAxis::AxisKmFromText(const QString& text) {
  // The box takes only digits and the comma, whatever separator the
  // program uses elsewhere.
  const DecimalPointGuard comma(QLatin1Char(','));
  double value = 0;
  if (!TryStrToFloat(text, value)) return 0;
  const double rounded = value + 0.5;
  if (!(rounded >= 1)) return 0;  // also NaN
  // Converting a double beyond the range of int is undefined, so a huge number is capped before
  // the cast. AcceptLength then refuses it as longer than MaxAxisKm.
  if (rounded >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(Trunc(rounded));
}

void TFormFixedAxis::Prepare() {
  // With AxisKm 0 the box keeps the text it has, which is empty in a new dialog.
  if (AxisKm != 0) ComboBox1->setEditText(IntToStr(AxisKm));
  chkEndH->setChecked(BitIsSet(Options.ProfileOptions, kKeepEndAltitudeBit));
  ComboBox1->setFocus();
  setResult(0);
}

int TFormFixedAxis::ShowModal() {
  Prepare();
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// The limit applies to the rounded length: "10000,4" passes as 10000, "10000,5" is refused as
// 10001. A length of 0 is accepted and closes with ResultOk. A refusal returns before AxisKm or
// Options is touched.
void TFormFixedAxis::AcceptLength() {
  const int km = AxisKmFromText(ComboBox1->currentText());
  if (km > MaxAxisKm) {
    RefuseLength();
    return;
  }
  AxisKm = km;
  Options.ProfileOptions =
      static_cast<quint8>(chkEndH->isChecked() ? BitSet(Options.ProfileOptions, kKeepEndAltitudeBit)
                                               : BitClear(Options.ProfileOptions, kKeepEndAltitudeBit));
  done(ResultOk);
}

void TFormFixedAxis::RefuseLength() {
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                        QStringLiteral("\rDie Kilometerachse kann höchstens %1 km lang sein.\r"
                                       "Bitte einen kleineren Kilometerwert eingeben.")
                            .arg(MaxAxisKm));
  // The length is typed anew over the refused one.
  ComboBox1->setFocus();
  ComboBox1->lineEdit()->selectAll();
}

// Returning true swallows the key. Enter is taken here so that it accepts the length and goes no
// further to the box or the dialog.
bool TFormFixedAxis::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      AcceptLength();
      return true;
    }
    // Only typed characters are filtered; editing and moving keys pass.
    const QString text = key->text();
    // Backspace and Ctrl+V carry a control character and the arrow keys carry no text, so they get
    // through, whereas a letter, a point or a minus sign is dropped.
    if (!text.isEmpty() && text.at(0).isPrint()) {
      const QChar c = text.at(0);
      if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','))) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog::reject would end with 0, which is none of this dialog's results.
void TFormFixedAxis::reject() { done(ResultCancel); }
