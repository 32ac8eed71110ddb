/*
 * Holds the number helpers shared by the tuition windows. Stored amounts are shown as rounded,
 * comma-grouped text, and user-typed numbers are parsed from mixed digit scripts. SalFormatAmounts
 * and SalFormatDates install per-column formatters on a grid's model.
 */
#include "SalTools.h"

#include "DataSetModel.h"
#include "SysUtil.h"

#include <QLocale>
#include <cmath>

QString SalAmountText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Rounds to the nearest whole amount before grouping: 1234567.6 shows as "1,234,568".
    return QLocale(QLocale::English).toString(qint64(std::llround(value.toDouble())));
}

double SalParseNumber(const QString &text, bool *ok, bool *empty)
{
    QString t;
    for (QChar c : text.trimmed()) {
        const ushort u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)           // Persian digits
            t += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)      // Arabic digits
            t += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B || u == u'/')        // the Persian decimal sign (and the slash typed for it)
            t += u'.';
        else if (u == u',' || u == 0x066C || u == 0x060C || u == u' ')
            continue;                             // thousands separators
        else
            t += c;
    }
    // Emptiness is judged after separators are stripped, so text of only spaces and commas counts
    // as empty.
    if (empty)
        *empty = t.isEmpty();
    bool good = false;
    // The C locale always reads '.' as the decimal point, whatever the user's locale: "۱۲/۵"
    // becomes "12.5" and yields 12.5.
    const double v = t.isEmpty() ? 0.0 : QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good ? v : 0.0;
}

void SalFormatAmounts(TDataSetModel *model, const QStringList &fields)
{
    for (const QString &f : fields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant { return SalAmountText(v); });
}

void SalFormatDates(TDataSetModel *model, const QStringList &fields)
{
    for (const QString &f : fields)
        model->setFormatter(f, [](const QVariant &v) -> QVariant { return DateToJalaliStr(v.toDateTime()); });
}
