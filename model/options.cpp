#include "model/options.h"

TOptions Options;

void InitDefaults(TOptions& options) {
  options = TOptions{};
}
