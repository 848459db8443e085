/*
 * Sums the check value and the weighted digits, then tests divisibility by 11.
 */
#include "tourdb/pictures/isbn.h"

bool IsValidIsbn10(const QString& text) {
  if (text.size() < 2) return false;
  const QChar check = text.back();
  const QString body = text.left(text.size() - 2);
  if (body.size() != 11) return false;
  int sum = 0;
  if (check == QLatin1Char('X'))
    sum = 10;
  else if (check >= QLatin1Char('0') && check <= QLatin1Char('9'))
    sum = check.unicode() - '0';
  else
    return false;
  int weight = 10;
  for (const QChar c : body) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
    sum += weight * (c.unicode() - '0');
    --weight;
  }
  // 3-12-345678-1: 30+9+16+21+24+25+24+21+16 is 186, plus 1 is 187 = 17 * 11, so valid.
  return sum % 11 == 0;
}
