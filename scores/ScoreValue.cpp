/*
 * Holds the score rules shared by entry windows, imports and reports, with no state of their own.
 * Typed text passes through latinDigits before cutTypedScore or ceilingFromText parse it. number()
 * reads a QVariant as a double for counts, on20 and shownText. scoreText writes a float the way
 * the server does, and cutDecimal and shownText build on it. Ranks, half-open date ranges and
 * member activity complete the set.
 */
#include "ScoreValue.h"

#include <QRegularExpression>
#include <cmath>

namespace ScoreValue {

QString absentLetter()
{
    return QStringLiteral("غ");
}

// Persian and Arabic-Indic digits and the Persian decimal separator, as a
// Persian keyboard types them, read as plain digits and '.'.
static QString latinDigits(const QString &text)
{
    // Maps U+06F0–06F9 and U+0660–0669 to 0–9 and U+066B to '.', and drops the U+200E/U+200F
    // direction marks that right-to-left fields can insert: "۱۲٫۵" becomes "12.5".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            out += QLatin1Char('.');
        else if (u == 0x200F || u == 0x200E)
            continue;
        else
            out += c;
    }
    return out.trimmed();
}

TypedScore cutTypedScore(const QString &text)
{
    const QString t = latinDigits(text);
    // Blank text (spaces or marks only) is a valid entry meaning "no score", not an error.
    if (t.isEmpty())
        return {true, std::nullopt};
    // Accepts a sign, integer digits and an optional fraction; the check below demands at least
    // one digit, so ".5" passes but "." or "-" alone is refused.
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {false, std::nullopt};
    // The cut is made on the digits, so the stored value is the double
    // nearest to the two-decimal text and 12.2 never turns into 12.19.
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    // Rebuilt text keeps only two fraction digits: "-.555" gives sign "-", whole "0" and "55", so
    // "-0.55".
    const QString cut = m.captured(1) + whole + QLatin1Char('.') + m.captured(3).left(2);
    bool ok = false;
    const double value = cut.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {false, std::nullopt};
    // A cut such as "-0.001" to "-0.00" yields -0.0, stored as plain 0.
    return {true, value == 0 ? 0.0 : value};
}

bool acceptsScore(const std::optional<double> &value, double azNum)
{
    // With ceiling 20, -1 and 20 pass while -1.5 and 20.01 do not; an empty value always passes.
    return !value || (*value >= AbsentMark && *value <= azNum);
}

std::optional<double> ceilingFromText(const QString &text)
{
    bool ok = false;
    const double value = latinDigits(text).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

static std::optional<double> number(const QVariant &v)
{
    // Null, invalid or non-numeric values all read as no number.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

bool counts(const QVariant &num, const QVariant &azNum)
{
    const auto n = number(num);
    const auto az = number(azNum);
    // Num 0 on ceiling 20 counts; Num -1 or a ceiling of 0 or NULL does not, which also keeps on20
    // from dividing by zero.
    return n && *n != AbsentMark && az && *az > 0;
}

std::optional<double> on20(const QVariant &num, const QVariant &azNum)
{
    if (!counts(num, azNum))
        return std::nullopt;
    // Example: 15 on a ceiling of 25 gives 15*20/25 = 12.
    return num.toDouble() * 20 / azNum.toDouble();
}

QString scoreText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // First the 15 significant digits the server keeps of a float, then those
    // rounded half away from zero to six: the database does the same steps.
    const QString e = QString::number(std::fabs(value), 'e', 14);   // d.dddddddddddddde±xx
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    int exponent = e.mid(ePos + 1).toInt();
    qint64 six = digits.left(6).toLongLong();
    if (digits.at(6) >= QLatin1Char('5'))
        ++six;
    // A carry to seven digits, as for 9.999996 (999999 + 1), is brought back to 100000 with the
    // exponent raised to 1, giving "10".
    if (six >= 1000000) {
        six /= 10;
        ++exponent;
    }
    digits = QString::number(six);
    QString out;
    // A negative exponent pads zeros after "0.": 0.05 gives "0.0500000", trimmed to "0.05". An
    // exponent of 5 or more pads zeros: 1234567 gives "1234570".
    if (exponent < 0)
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    else if (exponent >= 5)
        out = digits + QString(exponent - 5, QLatin1Char('0'));
    else
        out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0')))
            out.chop(1);
        if (out.endsWith(QLatin1Char('.')))
            out.chop(1);
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

QString cutDecimalText(const QString &text)
{
    // Truncates without rounding; text with no '.' is returned unchanged.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    return text.left(dot + 1) + text.mid(dot + 1, 2);
}

double cutDecimal(double value)
{
    // Rounding to six digits happens before the cut: 12.3456789 becomes "12.3457" and then 12.34,
    // while 13.9999996 becomes "14".
    const double cut = cutDecimalText(scoreText(value)).toDouble();
    return cut == 0 ? 0.0 : cut;
}

QString shownText(const QVariant &num)
{
    const auto n = number(num);
    if (!n)
        return QString();
    if (*n == AbsentMark)
        return absentLetter();
    return scoreText(*n);
}

// Counts distinct values at or above own: for 19, 18, 18 and 16, own 16 ranks 3. Equal values are
// compared exactly.
int denseRank(const std::optional<double> &own, const QList<std::optional<double>> &all)
{
    if (!own)
        return 0;
    QList<double> seen;
    for (const auto &v : all)
        if (v && *v >= *own && !seen.contains(*v))
            seen.append(*v);
    return int(seen.size());
}

// For 18, 18 and 17, both 18s rank 1 and 17 ranks 3; unset values in the list are ignored.
int competitionRank(const std::optional<double> &own, const QList<std::optional<double>> &all)
{
    if (!own)
        return 0;
    int greater = 0;
    for (const auto &v : all)
        if (v && *v > *own)
            ++greater;
    return greater + 1;
}

QDateTime rangeStart(const QDate &first)
{
    return QDateTime(first, QTime(0, 0));
}

QDateTime rangeEnd(const QDate &last)
{
    // The end is exclusive: a range of one day covers that midnight up to, but not including, the
    // next one.
    return QDateTime(last.addDays(1), QTime(0, 0));
}

bool inRange(const QDateTime &when, const QDate &first, const QDate &last)
{
    // An invalid date-time is never in range.
    return when.isValid() && when >= rangeStart(first) && when < rangeEnd(last);
}

bool isActiveMember(const QVariant &outPutDate)
{
    if (!outPutDate.isValid() || outPutDate.isNull())
        return true;
    const QDate d = outPutDate.toDate();
    // A value that does not convert to a valid date also counts as active.
    return !d.isValid() || d == QDate(1900, 1, 1) || d == QDate(1899, 12, 30);
}

} // namespace ScoreValue
