#pragma once
// Where the tests find what lies outside the build: the corpus of real device
// files beside the repository, the fixtures and kept regression inputs in the
// source tree, and the programs and libraries the build puts beside the tests.
// Only test_paths.cpp carries the absolute paths, so that every other test
// unit compiles to the same object in any clone of the project and the
// compiler cache serves it to all of them.

#include <QString>

QString TestCorpusDir();        // ../shared/corpus beside the repository
QString TestFixtureDir();       // tests/fixtures
QString TestRegressionDir();    // tests/fuzz/regressions
QString TestSourceDir();        // the repository's top folder
QString TestMakerLibraryDir();  // the build folder, where the maker libraries lie
QString TestMakerVariantDir();  // the build folder of the test variants of the maker libraries
QString TestStoreWriterPath();  // the second program instance of the tour database tests
QString TestGeoDataDir();       // the place lists the build makes (GEO beside the program)
