/*
 * Turns a signature into CP1252 text and back, and keeps it as a file in a folder. The first line
 * holds author, e-mail, date and region, parted by tabs; each further line is one comment line.
 * Encoding strips these separators from the texts, so decoding can simply split on them.
 */
#include "tourdb/exchange/signature.h"

#include "platform/atomic_file.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>

namespace {
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
}

// Each separator becomes one space, so a CR LF pair leaves two; a tab left in would shift the
// later fields.
QString SignatureField(const QString& text) {
  QString field = text;
  for (QChar& c : field)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return field;
}

QByteArray EncodeSignature(const TSignature& signature) {
  QString text = SignatureField(signature.Author) + QLatin1Char('\t') + SignatureField(signature.EMail) +
                 QLatin1Char('\t') + (signature.Date.isValid() ? signature.Date.toString(kDateFormat) : QString()) +
                 QLatin1Char('\t') + SignatureField(signature.Region) + QStringLiteral("\r\n");
  for (const QString& line : signature.Comment) text += SignatureField(line) + QStringLiteral("\r\n");
  return UnicodeToCp1252(text);
}

TSignature DecodeSignature(const QByteArray& bytes) {
  TSignature signature;
  QString text = Cp1252ToUnicode(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // The final line end yields one empty piece. Only that goes, so an empty last comment line
  // survives.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) return signature;
  const QStringList fields = lines.takeFirst().split(QLatin1Char('\t'));
  // value() returns an empty string for a missing field, so a short first line still decodes.
  signature.Author = fields.value(0);
  signature.EMail = fields.value(1);
  signature.Date = QDate::fromString(fields.value(2).trimmed(), kDateFormat);
  signature.Region = fields.value(3);
  signature.Comment = lines;
  return signature;
}

bool WriteSignatureFile(const QString& folder, const TSignature& signature, QString* error) {
  return WriteFileAtomically(QDir(folder).filePath(QLatin1String(kSignatureFileName)), EncodeSignature(signature),
                             error);
}

bool ReadSignatureFile(const QString& path, TSignature& signature) {
  QFile file(path);
  // On failure signature keeps its old content.
  if (!file.open(QIODevice::ReadOnly)) return false;
  // A signature is a few lines; a huge file is no signature.
  signature = DecodeSignature(file.read(1 << 20));
  return true;
}
