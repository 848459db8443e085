// Device library of the Ciclosport bike computers: the read-out dialogs and
// the USB device list. This build talks to no device: the dialogs read
// nothing (no "Connect.dat" is written) and the USB list is empty.
// Texts arrive as zero-terminated strings in the file system's encoding.

#include <cstdint>

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Version × 100; above 109 the program offers the HAC5 dialog.
constexpr int kVersion = 110;
// "ShowDialog" answers 1 only when a device was read.
constexpr int kNothingRead = 0;
}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }

MAKER_EXPORT int ShowDialog(void* /*applicationWindow*/, const char* /*connectFolder*/, const char* /*portName*/,
                            std::uint8_t /*nhac*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                            int /*checkValue*/) {
  return kNothingRead;
}

MAKER_EXPORT int ShowDialogH5(void* /*applicationWindow*/, const char* /*connectFolder*/, const char* /*portName*/,
                              std::uint8_t /*nhac*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                              int /*checkValue*/, std::uint8_t /*mode*/, std::uint16_t /*baudRate*/) {
  return kNothingRead;
}

MAKER_EXPORT int GetNumberOfUSBDevices() { return 0; }

// Writes the zero-terminated description (at most 256 characters) of device
// index into buffer; there are no devices, so the description stays empty.
MAKER_EXPORT int GetDeviceDescription(int /*index*/, char* buffer) {
  if (buffer) buffer[0] = '\0';
  return 0;
}
