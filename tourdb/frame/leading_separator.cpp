/*
 * Makes a menu draw its separators, with room above the first.
 */
#include "tourdb/frame/leading_separator.h"

#include <QMenu>
#include <QVariant>

void KeepLeadingSeparatorDrawn(QMenu* menu) {
  static const char* const kKept = "leadingSeparatorKept";
  // The property stops repeated calls from adding the room again.
  if (!menu || menu->property(kKept).toBool()) return;
  menu->setProperty(kKept, true);
  menu->setSeparatorsCollapsible(false);
  QMargins margins = menu->contentsMargins();
  margins.setTop(margins.top() + LeadingSeparatorRoom);
  menu->setContentsMargins(margins);
}
