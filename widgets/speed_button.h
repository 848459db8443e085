#pragma once
// TMySpeedButton: a flat tool button that is highlighted while the mouse is
// over it. At most one button of the program is highlighted: the one the
// mouse entered last, until the mouse leaves it.

#include <QToolButton>

class QStyleOptionToolButton;

// True unless the classic Windows look (Qt's "windows" style) is in use: the
// program's flat buttons then always stay flat.
bool VisualStylesActive();

class TMySpeedButton : public QToolButton {
 public:
  explicit TMySpeedButton(QWidget* parent = nullptr);
  ~TMySpeedButton() override;

  bool FlatButton() const { return flat_; }
  // Stores On, but true whenever the visual styles are active.
  void SetFlatButton(bool on);
  // True while this is the button the mouse is over (and it is flat).
  bool Highlighted() const;
  // The highlighted button of the program, if any.
  static TMySpeedButton* Tracked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void initStyleOption(QStyleOptionToolButton* option) const override;

 private:
  bool flat_ = false;
};
