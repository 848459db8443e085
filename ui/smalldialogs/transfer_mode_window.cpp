/*
 * Lets the user pick one of four device kinds and remembers the choice as an index in the registry
 * store. ShowModal first runs FormShow, which reads the stored index and checks the matching radio
 * button; OK writes the checked index back. The same number serves as caption position, button id
 * and stored value, which ties these parts together.
 */
#include "ui/smalldialogs/transfer_mode_window.h"

#include "platform/modal_run.h"
#include "platform/registry_store.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared by StoredTransferDevice and Button1Click, so that reading and writing meet at the same
// value.
const QString kDeviceValue = QStringLiteral("CDev");
// Has to match the number of captions in the constructor. With a fifth caption and 4 here, a
// stored 4 would be read back as the default.
constexpr int kDeviceCount = 4;

std::function<void(TFDevice&)>& ShowHook() {
  static std::function<void(TFDevice&)> hook;
  return hook;
}

}  // namespace

// Answers DefaultDevice when the key cannot be opened, the value cannot be read, or it lies
// outside 0 to 3.
int StoredTransferDevice() {
  int index = TFDevice::DefaultDevice;
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QString::fromLatin1(kMainSettingsKey), false)) {
    int stored = 0;
    // A value no item answers would leave the dialog without a choice.
    if (store->ReadInteger(kDeviceValue, stored) && stored >= 0 && stored < kDeviceCount) index = stored;
    store->CloseKey();
  }
  return index;
}

TFDevice::TFDevice(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDevice"));
  setWindowTitle(QString::fromUtf8("Übertragungsmodus"));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  RadioGroup1 = new QGroupBox(QString::fromUtf8("Gerät"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  auto* items = new QVBoxLayout(RadioGroup1);
  Items = new QButtonGroup(this);
  const QStringList captions{QStringLiteral("HAC4(Pro)/HAC4000/CM4xyM"), QStringLiteral("HAC5"),
                             QString::fromUtf8("Polar Geräte (nur Unterstützte!)"),
                             QString::fromUtf8("GPS Geräte (über externes Tool)")};
  // The position becomes the id that is stored, so reordering the captions would change the
  // meaning of choices already saved. New ones belong at the end.
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QRadioButton(captions[i], RadioGroup1);
    item->setObjectName(QStringLiteral("Item%1").arg(i));
    Items->addButton(item, i);
    items->addWidget(item);
  }
  layout->addWidget(RadioGroup1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("&Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

void TFDevice::SetShowHook(std::function<void(TFDevice&)> hook) { ShowHook() = std::move(hook); }

// QButtonGroup answers -1 when nothing is checked.
int TFDevice::SelectedItem() const { return Items->checkedId(); }

// An index without a button leaves the present choice as it is.
void TFDevice::SelectItem(int index) {
  if (QAbstractButton* item = Items->button(index)) item->setChecked(true);
}

// Reads the store at each showing, so DeviceIndex holds the stored device after a cancel, not the
// one clicked.
void TFDevice::FormShow() {
  CentreOverMainWindow(*this);
  DeviceIndex = StoredTransferDevice();
  SelectItem(DeviceIndex);
}

// DeviceIndex is set before the store is touched, and the dialog ends with ResultOk even if the
// key cannot be opened; the choice then holds for this object but is not remembered.
void TFDevice::Button1Click() {
  DeviceIndex = SelectedItem();
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) {
    store->WriteInteger(kDeviceValue, DeviceIndex);
    store->CloseKey();
  }
  done(ResultOk);
}

int TFDevice::ShowModal() {
  FormShow();
  return ExecOrHook<TFDevice>(*this, ShowHook(), [this] { done(ResultCancel); });
}
