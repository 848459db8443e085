#pragma once
// Byte-level comparison of fixed-layout records for the file-layer targets:
// a record decoded from bytes and encoded again must give every field back
// with the bytes it had. Short strings count up to their length (capped at
// the capacity; the bytes behind are padding), singles count as equal when
// both are NaN (a float conversion may quieten a signalling NaN).

#include <QByteArray>
#include <QList>
#include <QString>

struct FieldSpan {
  const char* name;
  int offset;
  int size;          // bytes; for a short string its capacity
  bool shortString;  // Windows-1252 short string (length byte, then text)
  bool single;       // IEEE single
};

// Fails the target at the first field whose bytes differ between the
// original and the written image (both starting at `base`).
void CheckFieldBytes(const char* target, const QList<FieldSpan>& fields, const QByteArray& original,
                     const QByteArray& written, int base, const QString& where);
