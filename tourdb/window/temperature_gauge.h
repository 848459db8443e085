#pragma once
// A thermometer of the totals page: a tube over a scale from its minimum to
// its maximum (degrees Celsius), filled in its colour up to the value, with
// the scale's ends and zero written below. It is no progress bar: nothing
// runs while it shows a temperature. Without a value (ClearValue) the glass
// stays empty: a filled tube would read as a measured temperature.

#include <QColor>
#include <QWidget>

class TemperatureGauge : public QWidget {
 public:
  TemperatureGauge(int minimum, int maximum, const QColor& colour, QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }
  bool hasValue() const { return hasValue_; }
  // Clamped to the range; the gauge then shows a value.
  void setValue(int value);
  // Shows no value until the next setValue.
  void ClearValue();

  // The tube's inner part, and the x where the fill of a value ends in it.
  QRect Tube() const;
  int FillEnd(int value) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int minimum_;
  int maximum_;
  int value_;
  bool hasValue_ = true;
  QColor colour_;
};
