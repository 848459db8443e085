#pragma once
// Windows-1252, the encoding of the program's own text files. Our own table,
// so the result never depends on what codecs the system has. The five bytes
// Windows leaves unassigned map to the C1 controls of the same number, which
// makes decoding and encoding of every byte lossless.

#include <QByteArray>
#include <QChar>
#include <QString>

QString Cp1252ToUnicode(const QByteArray& bytes);
// The same for Size bytes from Bytes, without copying them first.
QString Cp1252ToUnicode(const char* bytes, qsizetype size);
QChar Cp1252ToUnicode(char byte);
// Characters without a Windows-1252 byte become '?' (one per character, also
// for characters outside the basic plane).
QByteArray UnicodeToCp1252(const QString& text);
bool IsCp1252Encodable(QChar character);
