#pragma once
// The status panels' texts and the sizes their texts have grown them to,
// kept before the program writes passing texts there (a ride's frame rate,
// a presentation's tours) and given back afterwards. A panel only grows with
// its texts (status_panel.h): without the sizes given back, a longer passing
// text would leave it wider and move every panel right of the stretching one.

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

class TFormTrailvex;

class KeptStatusPanels {
 public:
  explicit KeptStatusPanels(TFormTrailvex& form);
  // Every panel's text and size back as kept (a window gone meanwhile: nothing).
  void GiveBack() const;

 private:
  struct PanelLook {
    QString Text;
    QSize Minimum;
    QSize Maximum;
  };

  QPointer<TFormTrailvex> form_;
  QList<PanelLook> panels_;
};
