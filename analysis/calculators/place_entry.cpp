/*
 * Offers the place list as a menu and passes the chosen line's coordinates to the derived window.
 * The items carry indices into PlaceList, so the list must not change without rebuilding the menu.
 */
#include "analysis/calculators/place_entry.h"

#include "analysis/calculators/place_list.h"
#include "model/sounds.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {
constexpr int kPlaceSound = 9;
}  // namespace

PlaceEntry::PlaceEntry(QWidget* owner) : PlaceMenu(new QMenu(owner)) {
  PlaceMenu->setObjectName(QStringLiteral("PlaceMenu"));
  QObject::connect(PlaceMenu, &QMenu::triggered, PlaceMenu,
                   [this](QAction* item) { Choose(item->property("Tag").toInt()); });
}

bool PlaceEntry::PopUpPlacesBelow(QToolButton* button) {
  // A failed load leaves the flag set, so the next click tries again.
  if (PlaceListPending) {
    if (!LoadPlaceList(PlaceList)) return false;
    PlaceListPending = false;
    BuildPlaceMenu(*PlaceMenu, PlaceList);
  }
  if (PlaceMenu->isEmpty()) return false;
  PlaceMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
  return true;
}

void PlaceEntry::Choose(int tag) {
  if (tag < 0 || tag >= PlaceList.size()) return;
  QString latitude, longitude;
  PlaceCoordinates(PlaceList.at(tag), latitude, longitude);
  PlaceChosen(latitude, longitude);
  PlayWaveResource(kPlaceSound);
}
