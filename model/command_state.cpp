/*
 * Keeps one replaceable callback that answers whether a command is enabled; while none is set, the
 * answer is false.
 */
#include "model/command_state.h"

namespace {

std::function<bool(const QString&)>& Query() {
  static std::function<bool(const QString&)> query;
  return query;
}

}  // namespace

bool IsMainWindowCommandEnabled(const QString& name) { return Query() && Query()(name); }

void SetMainWindowCommandQuery(std::function<bool(const QString& name)> query) { Query() = std::move(query); }
