/*
 * Converts one settings row's recipient ticks to and from its Mobile text. Encode writes the
 * codes, then "@", the trimmed numbers and "|". Decode splits such a text back into ticks and
 * numbers. Both drop the father, mother and active-parent codes when staff is true.
 */
#include "IoSmsRecipients.h"

#include <QStringList>

QString TIoSmsRecipients::Encode(bool staff) const
{
    QString codes;
    if (!staff && Father)
        codes += QStringLiteral("1,");
    if (!staff && Mother)
        codes += QStringLiteral("2,");
    if (Own)
        codes += QStringLiteral("3,");
    if (!staff && ActiveParent)
        codes += QStringLiteral("4,");
    // With nothing ticked the text still starts with a single ",", so an empty row becomes ",@|"
    // and Decode finds no code in it.
    if (codes.isEmpty())
        codes = QStringLiteral(",");
    const QString numbers = ToNumbers ? Numbers.trimmed() : QString();
    return codes + QLatin1Char('@') + numbers + QLatin1Char('|');
}

TIoSmsRecipients TIoSmsRecipients::Decode(const QString &text, bool staff)
{
    TIoSmsRecipients r;
    const int at = text.indexOf(QLatin1Char('@'));
    const QString codePart = at < 0 ? text : text.left(at);
    // Every code is followed by its ",": what stands after the last one is no code.
    QStringList codes = codePart.split(QLatin1Char(','));
    // Example: "1,3,@" splits into "1", "3" and "", and the trailing empty piece is dropped. A
    // text with no "," at all ("3" or "") gives one piece, and dropping it ticks nothing.
    codes.removeLast();
    for (const QString &c : codes) {
        const QString code = c.trimmed();
        if (code == QLatin1String("3"))
            r.Own = true;
        else if (!staff && code == QLatin1String("1"))
            r.Father = true;
        else if (!staff && code == QLatin1String("2"))
            r.Mother = true;
        else if (!staff && code == QLatin1String("4"))
            r.ActiveParent = true;
    }
    // Without "@" the numbers stay empty. With "@" but no "|", everything after "@" is taken.
    if (at >= 0) {
        QString rest = text.mid(at + 1);
        const int bar = rest.indexOf(QLatin1Char('|'));
        if (bar >= 0)
            rest.truncate(bar);
        r.Numbers = rest;
    }
    r.ToNumbers = !r.Numbers.trimmed().isEmpty();
    return r;
}
