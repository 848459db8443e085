#include "support/resident_gl_drivers.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRAILVEX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TRAILVEX_LEAK_CHECKED 1
#endif
#endif

#ifdef TRAILVEX_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// The loaded libraries that are DRI drivers (Mesa's "<name>_dri.so").
std::vector<std::string> LoadedGlDrivers() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string path = info->dlpi_name ? info->dlpi_name : "";
        const std::string suffix = "_dri.so";
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
          static_cast<std::vector<std::string>*>(data)->push_back(path);
        return 0;
      },
      &drivers);
  return drivers;
}

}  // namespace

int KeepGlDriversResident() {
  int kept = 0;
  // RTLD_NOLOAD loads nothing new; RTLD_NODELETE makes the loaded driver
  // stay when its last user closes it.
  for (const std::string& driver : LoadedGlDrivers())
    if (dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) ++kept;
  return kept;
}

#else

int KeepGlDriversResident() { return 0; }

#endif
