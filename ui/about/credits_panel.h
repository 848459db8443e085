#pragma once
// The about box's credits: a black panel whose lines scroll upwards from
// its lower edge until the last one has left the top. Then the panel
// reports the end (OnStopPlay); a click on it reports OnMouseDown.

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class TSecretPanel : public QWidget {
 public:
  explicit TSecretPanel(QWidget* parent = nullptr);

  QStringList Lines;
  std::function<void()> OnStopPlay;
  std::function<void()> OnMouseDown;

  // Starts the scrolling at the lower edge.
  void Play();
  void Stop();
  bool Active() const { return timer_.isActive(); }
  // One scroll step (the timer's work); reports the end after the last line.
  void Step();
  // Top of the first line, from the panel's top.
  int TextTop() const { return top_; }
  int LineHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer timer_;
  int top_ = 0;
};
