#pragma once
#include <QString>
#include <QVariant>

class TDataSetModel;

// Amounts as the tuition windows show them: thousands separated, no
// decimals ("###,"); empty for no amount.
QString SalAmountText(const QVariant &value);

// A number typed by a user: Latin, Persian or Arabic digits, "." or the
// Persian decimal sign, thousands separators allowed. *ok is false when the
// text is no number; an empty text is 0 with *ok false and *empty true.
double SalParseNumber(const QString &text, bool *ok, bool *empty = nullptr);

// A grid's amount columns shown as SalAmountText, its date columns as
// Jalali text.
void SalFormatAmounts(TDataSetModel *model, const QStringList &fields);
void SalFormatDates(TDataSetModel *model, const QStringList &fields);
