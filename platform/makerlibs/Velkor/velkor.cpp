// Conversion library: turns data files of older program versions into the
// current layouts. The older layouts ("JVQUser001" users files, record sets
// without "KVQ1", "KVQY2"/"KVQYearplaner1" year balances) are not known to
// us, so every conversion leaves its files untouched and answers 0 ("nothing
// converted"); callers find out by reading the file's magic again.
// Texts arrive as zero-terminated strings in the file system's encoding; an
// empty text is a null pointer.

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Version × 100; 1.07 is the first that offers the year-balance conversions.
constexpr int kVersion = 107;
constexpr int kNothingConverted = 0;
}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }

// Users file in baseFolder.
MAKER_EXPORT int ConvertMVU(const char* /*unused*/, const char* /*unused*/, const char* /*baseFolder*/) {
  return kNothingConverted;
}

// Record-set file whose header lacks "KVQ1".
MAKER_EXPORT int newformat(const char* /*recordSetFile*/, const char* /*profileFile*/, const char* /*datasFolder*/) {
  return kNothingConverted;
}

// Year-balance files of the three older layouts.
MAKER_EXPORT int ConvertYearData(const char* /*fileName*/, const char* /*backupName*/, const char* /*folder*/) {
  return kNothingConverted;
}

MAKER_EXPORT int ConvertYearData2(const char* /*fileName*/, const char* /*backupName*/, const char* /*folder*/) {
  return kNothingConverted;
}

MAKER_EXPORT int ConvertYearData3(const char* /*fileName*/, const char* /*backupName*/, const char* /*folder*/) {
  return kNothingConverted;
}
