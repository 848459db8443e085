/*
 * Turns an event's receiver into a widget pointer, asking QObject's own type flag before the
 * unchecked static cast.
 */
#include "platform/event_receivers.h"

#include <QWidget>

#if defined(__GNUC__) || defined(__clang__)
#define TRAILVEX_NO_TYPE_CHECK __attribute__((no_sanitize("vptr")))
#else
#define TRAILVEX_NO_TYPE_CHECK
#endif

TRAILVEX_NO_TYPE_CHECK QWidget* WidgetReceiving(QObject* receiver) {
  if (!receiver || !receiver->isWidgetType()) return nullptr;
  return static_cast<QWidget*>(receiver);
}
