/*
 * Judges new user names by a fixed sequence of tests that stops at the first failure, and
 * separately turns names already stored into one folder component, replacing characters instead of
 * rejecting the name.
 */
#include "model/user_names.h"

#include "platform/cp1252.h"

namespace {

// Besides the five of the original rule, ":", "*" and "?": a user so named
// could get no folders on Windows.
const QString kForbidden = QStringLiteral("\"<>\\|:*?");

bool IsStorable(QChar c) { return c.unicode() >= 0x20 && IsCp1252Encodable(c); }

}  // namespace

// With several faults the earlier test decides: a name of 21 characters with a dot gives
// DotOrComma, not TooLong.
UserNameProblem CheckUserName(const QString& name) {
  if (name.isEmpty()) return UserNameProblem::Empty;
  const QString lower = name.toLower();
  // Master's own folders of these names lie directly in datas, where a user's folder would go too,
  // so the two would coincide.
  if (lower == u"datapic" || lower == u"mappic" || lower == u"stats") return UserNameProblem::Reserved;
  if (name.contains(u'.') || name.contains(u',')) return UserNameProblem::DotOrComma;
  if (name.size() > kMaxUserNameLength) return UserNameProblem::TooLong;
  if (CountForbiddenUserNameCharacters(name) > 0) return UserNameProblem::ForbiddenCharacter;
  if (name.contains(u'/')) return UserNameProblem::PathSeparator;
  for (const QChar c : name)
    if (!IsStorable(c)) return UserNameProblem::NotStorable;
  return UserNameProblem::None;
}

int CountForbiddenUserNameCharacters(const QString& name) {
  int count = 0;
  for (const QChar c : name)
    if (kForbidden.contains(c)) ++count;
  return count;
}

bool IsMasterUserName(const QString& name) { return name == QLatin1String(kMasterUserName); }

QString UserFolderComponent(const QString& storedName) {
  if (storedName.isEmpty()) return QStringLiteral("_");
  QString component = storedName;
  for (QChar& c : component)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) c = u'_';
  // Only a name made wholly of dots is replaced, at equal length: ".." becomes "__", while "a.."
  // stays.
  bool onlyDots = !component.isEmpty();
  for (const QChar c : component) onlyDots = onlyDots && c == u'.';
  if (onlyDots) component.fill(u'_');
  return component;
}
