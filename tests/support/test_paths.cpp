/*
 * Turns path macros, which must be string literals for QStringLiteral, into QStrings fixed at
 * compile time, so a moved folder needs a rebuild.
 */
#include "support/test_paths.h"

QString TestCorpusDir() { return QStringLiteral(TRAILVEX_CORPUS_DIR); }
QString TestFixtureDir() { return QStringLiteral(TRAILVEX_FIXTURE_DIR); }
// KeptInputBody appends the slash before the file name itself.
QString TestRegressionDir() { return QStringLiteral(TRAILVEX_REGRESSION_DIR); }
QString TestSourceDir() { return QStringLiteral(TRAILVEX_SOURCE_DIR); }
QString TestMakerLibraryDir() { return QStringLiteral(TRAILVEX_MAKER_LIBRARY_DIR); }
QString TestMakerVariantDir() { return QStringLiteral(TRAILVEX_TEST_MAKERLIB_DIR); }
QString TestStoreWriterPath() { return QStringLiteral(TRAILVEX_STORE_WRITER); }
QString TestGeoDataDir() { return QStringLiteral(TRAILVEX_GEO_DIR); }
