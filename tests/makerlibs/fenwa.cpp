// Test fixture only (not shipped with the program): a "Fenwa.dll" whose
// version is FENWA_VERSION (no "GetVers" at all with FENWA_NO_VERSION). Its
// dialogs record their arguments in the connect folder, write "Connect.dat"
// there as if a device had been read, and answer 1.

#include "record_call.h"

#include <cstdint>

namespace {

int ReadDevice(const char* exportName, const char* connectFolder, const std::string& arguments) {
  testlib::RecordCall(connectFolder, exportName, arguments);
  if (std::FILE* file = std::fopen(testlib::InFolder(connectFolder, "Connect.dat").c_str(), "wb")) {
    std::fputs("memory image", file);
    std::fclose(file);
  }
  return 1;
}

std::string DialogArguments(void* window, const char* connectFolder, const char* portName, std::uint8_t nhac, int left,
                            int top, int right, int bottom, int checkValue) {
  return std::string(window ? "window" : "no window") + "\n" + testlib::Text(connectFolder) + "\n" +
         testlib::Text(portName) + "\n" + std::to_string(nhac) + "\n" + std::to_string(left) + "\n" +
         std::to_string(top) + "\n" + std::to_string(right) + "\n" + std::to_string(bottom) + "\n" +
         std::to_string(checkValue) + "\n";
}

}  // namespace

#ifndef FENWA_NO_VERSION
MAKER_EXPORT int GetVers() { return FENWA_VERSION; }
#endif

MAKER_EXPORT int ShowDialog(void* window, const char* connectFolder, const char* portName, std::uint8_t nhac, int left,
                            int top, int right, int bottom, int checkValue) {
  return ReadDevice("ShowDialog", connectFolder,
                    DialogArguments(window, connectFolder, portName, nhac, left, top, right, bottom, checkValue));
}

MAKER_EXPORT int ShowDialogH5(void* window, const char* connectFolder, const char* portName, std::uint8_t nhac,
                              int left, int top, int right, int bottom, int checkValue, std::uint8_t mode,
                              std::uint16_t baudRate) {
  return ReadDevice("ShowDialogH5", connectFolder,
                    DialogArguments(window, connectFolder, portName, nhac, left, top, right, bottom, checkValue) +
                        std::to_string(mode) + "\n" + std::to_string(baudRate) + "\n");
}

#ifdef FENWA_USB_DEVICES
// Three USB devices, two of them serial adapters of the maker.
MAKER_EXPORT int GetNumberOfUSBDevices() { return 3; }

MAKER_EXPORT int GetDeviceDescription(int index, char* buffer) {
  static const char* const descriptions[] = {"FT232R USB UART", "Other", "CICLOSPORT"};
  if (!buffer || index < 0 || index > 2) return 0;
  std::snprintf(buffer, 257, "%s", descriptions[index]);
  return 1;
}
#endif
