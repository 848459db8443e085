#pragma once
// The XML imports as the program reads a file: the input lies in a file,
// and the reader gets the file's tag lines as a stream (XmlTagLineProducer
// behind ImportLines), counted and made again as it goes, the way the
// import dispatcher prepares them. The targets of the whole text
// (gpx, training_center, kml) read the lines from memory instead.

#include "formats/xml_import_lines.h"
#include "fuzz_support.h"
#include "model/import_reader.h"

#include <QByteArray>
#include <QString>

// Writes bytes to the file name in folder and prepares context as the
// dispatcher prepares an XML file for Reader: the file's name, not
// interactive, its tag lines as a stream with the reader's own options (a
// GPX file's long name lines condensed, a KML document's as the KML reader
// takes them), read in small pieces. False when the file could not be
// written or the dispatcher would refuse it before any reader runs.
bool FuzzXmlFileContext(const FuzzFolder& folder, const QString& name, const QByteArray& bytes, XmlLineReader reader,
                        ImportContext& context);

// After a reader went through the stream: it was a stream, and no more
// lines than the window were held at once, whatever the reader did.
void CheckStreamedLines(const char* target, const ImportContext& context);
