#pragma once
// The place button of the distance and the sun calculator: the place list,
// loaded at the first click, pops up as a menu below the button; a chosen
// place hands its latitude and longitude texts over and plays the place
// sound. The windows carry it as a base, so that its fields are theirs.

#include <QStringList>
#include <functional>

class QMenu;
class QToolButton;
class QWidget;

class PlaceEntry {
 public:
  explicit PlaceEntry(QWidget* owner);

  QStringList PlaceList;
  bool PlaceListPending = true;
  QMenu* PlaceMenu = nullptr;

 protected:
  // Loads the list when pending and pops the menu up below the button;
  // false (nothing shown) when there is no place to offer.
  bool PopUpPlacesBelow(QToolButton* button);
  // Called with the chosen place's texts, after the place sound.
  virtual void PlaceChosen(const QString& latitude, const QString& longitude) = 0;
  ~PlaceEntry() = default;

 private:
  void Choose(int tag);
};
