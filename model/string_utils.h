#pragma once
// Text helpers used by every reader and writer: field splitting, replacing,
// cleaning, substrings with 1-based positions, small tests and conversions,
// the umlaut byte maps of the UTF-8 formats and the scrambling of stored texts.

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QString>
#include <QStringList>

// ---- Splitting and lists ----------------------------------------------------

// Returns Count + 1 fields (indices 0..Count). Count times the text up to the
// next Separator becomes a field and is removed with its separator; a missing
// separator gives an empty field. The last field receives whatever is left.
QStringList SplitFields(int Count, QChar Separator, const QString& Text);

// Clears List and adds every piece of Text ended by Separator as a line (a
// final piece without separator counts too). False for an empty text.
bool SplitToList(QChar Separator, const QString& Text, QStringList& List);

// Moves Entry (exact match) or inserts it at the top of a recent-files list
// and drops the line at MaxIndex + 1 when the list grew past it. Entries of
// two characters or fewer are ignored.
void AddToRecentList(const QString& Entry, int MaxIndex, QStringList& List);

// Joins lines the way the program writes line lists: CR LF after every line,
// the last one included.
QString StringListText(const QStringList& Lines);
// Splits a text at CR LF, CR or LF; a line break at the very end gives no
// empty last line.
QStringList TextToStringList(const QString& Text);

// ---- Replacing and cleaning -------------------------------------------------

constexpr int ReplaceAll = 1;         // every occurrence, else only the first
constexpr int ReplaceIgnoreCase = 2;  // compare without regard to case

// Replaces Old by New; the search goes on after each inserted replacement, so
// replacements are never searched again. An empty Old changes nothing.
QString StrReplace(const QString& Text, const QString& Old, const QString& New, int Flags);
QString ReplaceText(const QString& Text, const QString& Old, const QString& New, int Flags);

// TAB becomes a blank; a CR and the character after it become one blank.
QString StrFlattenWhitespace(const QString& Text);
QString StrRemoveSpaces(const QString& Text);
// Drops the LF of every CR LF pair.
QString CrLfToCr(const QString& Text);
// Inserts a CR before every "<" that directly follows a ">", except where a
// CDATA section keeps it with its element (TagLineScanner).
QString BreakTagLines(const QString& Text);
// As BreakTagLines, but leaves "<!" (comments, declarations) where it is.
QString BreakTagLinesNoComment(const QString& Text);
// Names longer than 20 characters become their first 16 and last 4.
QString ShortenFileName(const QString& Name);

// ---- Substrings and positions (positions are 1-based) ------------------------

QString StrLeft(const QString& Text, int N);
QString StrRight(const QString& Text, int N);
// The text from position N to its end.
QString StrRestOf(const QString& Text, int N);
// N characters from position From; from position 1 when From lies past the end.
QString StrCopyFrom(const QString& Text, int From, int N);
// 0-based index of the last occurrence of Pattern in Text; -1 when either is
// empty, Pattern is longer than Text or does not occur.
int StrRPos(const QString& Text, const QString& Pattern);
// 1-based position of the last occurrence of Pattern in Text; 0 when absent.
int StrLastPos(const QString& Pattern, const QString& Text);
// A non-empty path that ends in neither "/" nor "\" gets a "/".
QString StrAddBackslash(const QString& Text);

// ---- Tests and small conversions --------------------------------------------

bool IsIntegerText(const QString& Text);
bool ContainsBackslash(const QString& Text);
// "@" at position 2 or later, and the first "." after the first "@" is
// neither the first nor the last character of the part after it.
bool IsValidEmail(const QString& Text);
// "#rrggbb", lower-case hexadecimal.
QString ColorToHtml(const QColor& Colour);

// ---- Umlauts and UTF-8 --------------------------------------------------------
// The three umlaut maps touch only ä ö ü Ä Ü Ö ß; anything else passes as it is.

QByteArray Latin1ToUtf8Umlauts(const QByteArray& Text);
QByteArray Utf8ToLatin1Umlauts(const QByteArray& Text);
QByteArray UmlautsToUrlEscapes(const QByteArray& Text);

// Full Windows-1252 <-> UTF-8 conversion for readers and writers of UTF-8
// files. Utf8ToCp1252 drops a leading byte-order mark, turns characters that
// Windows-1252 lacks into "?" and keeps bytes that are no valid UTF-8 as they
// are (files written by older versions hold raw Windows-1252 bytes).
QByteArray Cp1252ToUtf8(const QByteArray& Text);
QByteArray Utf8ToCp1252(const QByteArray& Text);

// ---- Scrambling -------------------------------------------------------------

// Mode 0 scrambles, mode 1 unscrambles (the same step, so twice restores the
// text); the text is cut to 255 characters. Other modes return Text unchanged.
QString ScrambleText(const QString& Text, int Mode);
// Unscrambles a stored text; empty when the result holds control characters
// (the value was not scrambled by this program).
QString UnscrambleText(const QString& Text);

// A program path from the settings without the double quotes around it:
// only a pair enclosing the whole text goes, quotes elsewhere stay.
QString WithoutSurroundingQuotes(const QString& Text);
