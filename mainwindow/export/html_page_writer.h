#pragma once
// The page file of the HTML export, line by line: head, templates, tour
// texts, split table, pictures, map, rating table and banner. Every text
// from the recording and the settings is HTML-escaped.

#include <QString>
#include <QStringList>
#include <stdexcept>

// The working values of one export that the page names.
struct HtmlPageValues {
  QString VersionText;         // the build number: the version after its last dot
  QString ProfilePictureName;  // in the HTML folder
  QString ProfileThumbName;    // the picture itself when it needs no thumbnail
  int ProfileWidth = 0;        // sizes written into the page
  int ProfileHeight = 0;
  qint64 ProfileBytes = 0;
  bool MapCopied = false;  // the static map picture lies in the HTML folder
  QString MapPictureName;
  QString MapThumbName;
  int MapWidth = 0;
  int MapHeight = 0;
  qint64 MapBytes = 0;
  bool Banner = false;  // banner.jpg was written
  // The web map: the track's "lat;lon" points; empty writes no map.
  QStringList MapPoints;
};

// A template that exists but cannot be read ends the export.
class HtmlTemplateError : public std::runtime_error {
 public:
  explicit HtmlTemplateError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// Appends the marked lines of an existing template file (Windows-1252) to
// Page; the closing lines are appended also when reading fails, which then
// throws HtmlTemplateError.
void InsertHtmlFile(QStringList& page, const QString& fileName);

// The whole page as lines (without line ends). The templates
// Options.HtmlHeader and HtmlFooter are inserted when they exist; a name
// without a folder is looked up in the HTML folder. Throws HtmlTemplateError.
QStringList WriteHtmlPage(const HtmlPageValues& values);

// The page as the file holds it: Windows-1252 (as its head declares), a
// character without a byte there as a character reference; CR LF after every
// line.
QByteArray HtmlPageBytes(const QStringList& lines);
