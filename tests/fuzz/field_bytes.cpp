/*
 * Walks the field list over two images of the same record and fails the target at the first field
 * that did not survive, holding it to one of three rules: short string, NaN single or plain bytes.
 */
#include "field_bytes.h"

#include <cmath>
#include <cstring>

#include "fuzz_support.h"

namespace {

// Copied out with memcpy because a field may start at an unaligned offset.
bool IsNanSingle(const QByteArray& bytes, int at) {
  float value = 0;
  std::memcpy(&value, bytes.constData() + at, sizeof value);
  return std::isnan(value);
}

}  // namespace

void CheckFieldBytes(const char* target, const QList<FieldSpan>& fields, const QByteArray& original,
                     const QByteArray& written, int base, const QString& where) {
  // Thousands of fields an input: the messages are made only for a failure.
  auto what = [&](const FieldSpan& field, int at) {
    return QStringLiteral("%1: field %2 at byte %3").arg(where, QLatin1String(field.name)).arg(at);
  };
  auto same = [&](int at, int length) {
    return std::memcmp(written.constData() + at, original.constData() + at, size_t(length)) == 0;
  };
  for (const FieldSpan& field : fields) {
    const int at = base + field.offset;
    const int span = field.shortString ? field.size + 1 : field.size;
    // A field running past the end of either image is passed over, which keeps the reads below
    // from overrunning.
    if (at + span > original.size() || at + span > written.size()) continue;
    if (field.shortString) {
      // With capacity 10, a length byte of 200 counts as 10, and the written byte must then be 10.
      const int length = qMin(int(uchar(original[at])), field.size);
      FUZZ_CHECK(target, uchar(written[at]) == length,
                 what(field, at) + QStringLiteral(": length %1 read, %2 written").arg(length).arg(uchar(written[at])));
      FUZZ_CHECK(target, same(at + 1, length), what(field, at) + QStringLiteral(": the text's bytes changed"));
      continue;
    }
    // A number in the original falls through to the byte comparison, where 0.0 and -0.0 differ.
    if (field.single && IsNanSingle(original, at)) {
      FUZZ_CHECK(target, IsNanSingle(written, at), what(field, at) + QStringLiteral(": NaN written as a number"));
      continue;
    }
    FUZZ_CHECK(target, same(at, span),
               what(field, at) + QStringLiteral(": bytes %1 read, %2 written")
                                     .arg(QString::fromLatin1(original.mid(at, span).toHex()),
                                          QString::fromLatin1(written.mid(at, span).toHex())));
  }
}
