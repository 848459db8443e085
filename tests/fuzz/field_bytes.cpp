#include "field_bytes.h"

#include <cmath>
#include <cstring>

#include "fuzz_support.h"

namespace {

bool IsNanSingle(const QByteArray& bytes, int at) {
  float value = 0;
  std::memcpy(&value, bytes.constData() + at, sizeof value);
  return std::isnan(value);
}

}  // namespace

void CheckFieldBytes(const char* target, const QList<FieldSpan>& fields, const QByteArray& original,
                     const QByteArray& written, int base, const QString& where) {
  for (const FieldSpan& field : fields) {
    const int at = base + field.offset;
    const int span = field.shortString ? field.size + 1 : field.size;
    if (at + span > original.size() || at + span > written.size()) continue;
    const QString what = QStringLiteral("%1: field %2 at byte %3").arg(where, QLatin1String(field.name)).arg(at);
    if (field.shortString) {
      const int length = qMin(int(uchar(original[at])), field.size);
      FUZZ_CHECK(target, uchar(written[at]) == length,
                 what + QStringLiteral(": length %1 read, %2 written").arg(length).arg(uchar(written[at])));
      FUZZ_CHECK(target, written.mid(at + 1, length) == original.mid(at + 1, length),
                 what + QStringLiteral(": the text's bytes changed"));
      continue;
    }
    if (field.single && IsNanSingle(original, at)) {
      FUZZ_CHECK(target, IsNanSingle(written, at), what + QStringLiteral(": NaN written as a number"));
      continue;
    }
    FUZZ_CHECK(target, written.mid(at, span) == original.mid(at, span),
               what + QStringLiteral(": bytes %1 read, %2 written")
                          .arg(QString::fromLatin1(original.mid(at, span).toHex()),
                               QString::fromLatin1(written.mid(at, span).toHex())));
  }
}
