/*
 * Turns a day number into text through a date-time pattern and a number into text through a number
 * pattern. The date-time path converts the day number with DayNumberToDateTime and scans the
 * pattern once for a 12-hour marker. DateTimeWriter then walks the pattern left to right, writing
 * quoted text, am/pm markers, runs of one specifier letter, or single literal characters. The
 * number path parses the pattern into prefix, suffix and digit counts, formats the magnitude in
 * fixed notation, pads and trims it to those counts, groups thousands, and adds a sign only when a
 * nonzero digit remains.
 */
#include "label_format.h"

#include "day_time.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool IsQuote(QChar c)
{
  return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// The quoted text starting at i (a quote) and the position after its closing quote.
QString QuotedText(const QString& pattern, qsizetype& i)
{
  const QChar quote = pattern[i];
  qsizetype end = pattern.indexOf(quote, i + 1);
  // An unclosed quote takes the rest of the pattern, and i then lands one past the end, which ends
  // the callers' loops.
  if (end < 0)
    end = pattern.size();
  const QString text = pattern.mid(i + 1, end - i - 1);
  i = end + 1;
  return text;
}

bool StartsWithAt(const QString& pattern, qsizetype i, QLatin1String word)
{
  // mid yields a shorter view near the end of the string, so a word that runs past the end
  // compares unequal instead of reading out of range.
  return QStringView(pattern).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

qsizetype RunLength(const QString& pattern, qsizetype i)
{
  // Letters compare without case, so "Hh" counts as one run of two.
  const QChar c = pattern[i].toLower();
  qsizetype n = 1;
  while (i + n < pattern.size() && pattern[i + n].toLower() == c)
    ++n;
  return n;
}

QString Padded(int value, int width)
{
  // Pads with zeros on the left up to width and never cuts a wider value, so Padded(123, 2) gives
  // 123.
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Whether the pattern asks for a 12-hour clock (am/pm, a/p or ampm outside quotes).
bool UsesTwelveHours(const QString& pattern)
{
  // Quoted text is skipped, so an am/pm inside quotes does not switch hours to the 12-hour clock.
  for (qsizetype i = 0; i < pattern.size();) {
    if (IsQuote(pattern[i])) {
      QuotedText(pattern, i);
      continue;
    }
    if (StartsWithAt(pattern, i, QLatin1String("am/pm")) ||
        StartsWithAt(pattern, i, QLatin1String("a/p")) ||
        StartsWithAt(pattern, i, QLatin1String("ampm")))
      return true;
    ++i;
  }
  return false;
}

class DateTimeWriter {
public:
  DateTimeWriter(const QDateTime& dateTime, bool twelveHours)
      : m_dateTime(dateTime), m_date(dateTime.date()), m_time(dateTime.time()),
        m_twelveHours(twelveHours)
  {
  }

  QString Write(const QString& pattern)
  {
    // Each WriteAt call advances at least one character, so the loop ends.
    for (qsizetype i = 0; i < pattern.size();)
      i = WriteAt(pattern, i);
    return m_out;
  }

private:
  // Writes the specifier or literal at i; returns the position after it.
  qsizetype WriteAt(const QString& pattern, qsizetype i)
  {
    if (IsQuote(pattern[i])) {
      m_out += QuotedText(pattern, i);
      return i;
    }
    // Markers are tried before runs, so the m in am/pm or ampm is never read as a month or minute
    // specifier.
    if (const qsizetype marker = WriteMarker(pattern, i))
      return i + marker;
    // A run of one letter in any case is a single specifier: "mmm" writes one short month name,
    // not three months.
    const qsizetype run = RunLength(pattern, i);
    if (WriteSpecifier(pattern[i].toLower().toLatin1(), run))
      return i + run;
    m_out += pattern[i];
    return i + 1;
  }

  // The am/pm markers; returns the length of the one at i, or 0.
  qsizetype WriteMarker(const QString& pattern, qsizetype i)
  {
    // Case follows only the marker's first character, so "Am/pm" writes AM or PM.
    const bool pm = m_time.hour() >= 12;
    const bool upper = pattern[i].isUpper();
    if (StartsWithAt(pattern, i, QLatin1String("am/pm"))) {
      m_out += upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
      return 5;
    }
    if (StartsWithAt(pattern, i, QLatin1String("a/p"))) {
      m_out += upper ? (pm ? "P" : "A") : (pm ? "p" : "a");
      return 3;
    }
    if (StartsWithAt(pattern, i, QLatin1String("ampm"))) {
      m_out += pm ? QLocale().pmText() : QLocale().amText();
      return 4;
    }
    return 0;
  }

  bool WriteSpecifier(char c, qsizetype run)
  {
    // The hour flag lasts until the next specifier, and literals, quotes and markers leave it
    // alone. "h:mm" therefore writes minutes, while in "h d m" the d clears the flag and m writes
    // the month.
    const bool afterHour = m_afterHour;
    m_afterHour = false;
    switch (c) {
    case 'd':
      WriteDay(run);
      return true;
    case 'm':
      if (afterHour)
        m_out += Padded(m_time.minute(), run >= 2 ? 2 : 1);
      else
        WriteMonth(run);
      return true;
    case 'y':
      // Two or fewer y give the year modulo 100 in two digits; three or more give the full year
      // padded to four.
      m_out += run <= 2 ? Padded(m_date.year() % 100, 2) : Padded(m_date.year(), 4);
      return true;
    case 'h':
      m_out += Padded(Hour(), run >= 2 ? 2 : 1);
      m_afterHour = true;
      return true;
    case 'n':
      m_out += Padded(m_time.minute(), run >= 2 ? 2 : 1);
      return true;
    case 's':
      m_out += Padded(m_time.second(), run >= 2 ? 2 : 1);
      return true;
    case 'z':
      // z and zz write milliseconds unpadded; three or more z pad to three digits.
      m_out += Padded(m_time.msec(), run >= 3 ? 3 : 1);
      return true;
    case 't':
      m_out += TimeOfDay(run >= 2 ? QLocale::LongFormat : QLocale::ShortFormat);
      return true;
    case 'c':
      m_out += QLocale().toString(m_date, QLocale::ShortFormat) + QLatin1Char(' ') +
               TimeOfDay(QLocale::LongFormat);
      return true;
    // A character that is not a specifier is written as a literal by the caller. The hour flag is
    // restored so that literals between h and m still give minutes.
    default:
      m_afterHour = afterHour;
      return false;
    }
  }

  void WriteDay(qsizetype run)
  {
    const QLocale locale;
    // One or two d pad the day to that width, three or four give the short or long day name, and
    // five or more give the short or long locale date.
    if (run <= 2)
      m_out += Padded(m_date.day(), int(run));
    else if (run <= 4)
      m_out +=
          locale.dayName(m_date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    else
      m_out += locale.toString(m_date, run == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
  }

  void WriteMonth(qsizetype run)
  {
    if (run <= 2)
      m_out += Padded(m_date.month(), int(run));
    else
      m_out += QLocale().monthName(m_date.month(),
                                   run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
  }

  // The locale's time format applied to the date-time itself: a time without a date would name
  // the machine's zone where the format shows one, and the value is UTC.
  QString TimeOfDay(QLocale::FormatType type) const
  {
    const QLocale locale;
    return locale.toString(m_dateTime, locale.timeFormat(type));
  }

  int Hour() const
  {
    if (!m_twelveHours)
      return m_time.hour();
    // Maps hour 0 to 12 and hour 13 to 1.
    const int hour = m_time.hour() % 12;
    return hour == 0 ? 12 : hour;
  }

  QDateTime m_dateTime;
  QDate m_date;
  QTime m_time;
  bool m_twelveHours;
  bool m_afterHour = false;
  QString m_out;
};

struct NumberPattern {
  QString prefix;
  QString suffix;
  int integerRequired = 0;  // digits from the first 0 before the point
  int decimals = 0;         // placeholders after the point
  int decimalsRequired = 0; // up to the last 0 after the point
  bool thousands = false;
};

NumberPattern ParseNumberPattern(const QString& pattern)
{
  NumberPattern parsed;
  bool inDigits = false;
  bool inFraction = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    const bool placeholder = c == QLatin1Char('#') || c == QLatin1Char('0');
    if (placeholder && inFraction) {
      ++parsed.decimals;
      // decimalsRequired follows the last 0, so "0.0#0#" gives 4 decimals with 3 of them required.
      if (c == QLatin1Char('0'))
        parsed.decimalsRequired = parsed.decimals;
    } else if (placeholder) {
      // A # before the first 0 is not counted: "#,#00" requires 2 integer digits and "0##"
      // requires 3.
      if (c == QLatin1Char('0') || parsed.integerRequired > 0)
        ++parsed.integerRequired;
    } else if (c == QLatin1Char('.') && !inFraction) {
      inFraction = true;
    } else if (c == QLatin1Char(',') && !inFraction) {
      parsed.thousands = true;
    } else {
      // Literals seen before any digit, point or comma go to the prefix, and later ones to the
      // suffix. A quote moves i past its own text, while any other literal advances by one.
      const QString text = IsQuote(c) ? QuotedText(pattern, i) : QString(c);
      (inDigits ? parsed.suffix : parsed.prefix) += text;
      if (!IsQuote(c))
        ++i;
      continue;
    }
    inDigits = true;
    ++i;
  }
  return parsed;
}

QString GroupThousands(const QString& digits)
{
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits to its right, so
    // "1234567" becomes 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped += QLatin1Char(',');
    grouped += digits[i];
  }
  return grouped;
}

} // namespace

QString FormatDateTimePattern(const QString& pattern, double dayNumber)
{
  const QDateTime dateTime = DayNumberToDateTime(dayNumber);
  // A day number with no valid date-time gives an empty string.
  if (!dateTime.isValid())
    return QString();
  return DateTimeWriter(dateTime, UsesTwelveHours(pattern)).Write(pattern);
}

QString FormatNumberPattern(const QString& pattern, double value)
{
  // NaN and the infinities skip the pattern and get the text of QString::number.
  if (!std::isfinite(value))
    return QString::number(value);
  const NumberPattern parsed = ParseNumberPattern(pattern);
  // Only the magnitude is formatted, so the sign can go after the prefix. Rounding to the
  // pattern's places happens here: 2.36 with one decimal gives 2.4.
  const QString fixed = QString::number(std::fabs(value), 'f', parsed.decimals);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString integer = point < 0 ? fixed : fixed.left(point);
  QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
  // A lone 0 is dropped so that a pattern of # only writes .5 for 0.5; integerRequired zeros put
  // it back.
  if (integer == QLatin1String("0"))
    integer.clear();
  while (integer.size() < parsed.integerRequired)
    integer.prepend(QLatin1Char('0'));
  // Trailing zeros past decimalsRequired are dropped: with "0.0#", 1.50 becomes 1.5 and 1.00
  // becomes 1.0.
  while (fraction.size() > parsed.decimalsRequired && fraction.endsWith(QLatin1Char('0')))
    fraction.chop(1);
  if (parsed.thousands)
    integer = GroupThousands(integer);
  QString number = fraction.isEmpty() ? integer : integer + QLatin1Char('.') + fraction;
  // A zero in a pattern of optional digits only would vanish; an axis label needs it.
  if (number.isEmpty())
    number = QStringLiteral("0");
  // The minus sign is written only when a nonzero digit survives rounding, so -0.004 with "0.##"
  // reads 0 rather than -0.
  const bool negative = value < 0 && std::any_of(number.begin(), number.end(), [](QChar c) {
                          return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                        });
  return parsed.prefix + (negative ? QStringLiteral("-") : QString()) + number + parsed.suffix;
}
