/*
 * A right-to-left line edit that holds one date as "yyyy/mm/dd" text, Jalali or Gregorian as
 * gregorian() says. It turns typing, input-method commits and pastes into in-place overwrites, and
 * passes() must accept each result against m_minDate and m_maxDate. Accepted text goes through
 * store, which keeps m_date and its parts for SetMonth and SetDay, and then through showText,
 * which puts it on screen and keeps the caret. onTextChanged enforces read-only and emits the
 * change signals. dateValue and setDateValue convert to and from QDateTime and keep the loaded
 * time of day.
 */
#include "DateEdit.h"
#include <QStyle>
#include "Jalali.h"
#include "SysUtil.h"
#include "Tools.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {
// Persian and Arabic-Indic digits are read as the digits 0-9.
QString latinDigits(const QString &text)
{
    // Each digit maps by its offset from the range start, so U+06F5 and U+0665 both become '5'.
    // Every other character is kept.
    QString s = text;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return s;
}

QString withCharAt(const QString &text, int index, QChar ch)
{
    if (index < 0 || index >= text.size())
        return text + ch; // beyond the end: too long, never a date
    // For example, ("1402/05/10", 8, '2') gives "1402/05/20".
    QString s = text;
    s[index] = ch;
    return s;
}
}

QSize TDateEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    const QMargins margins = textMargins();
    // The text, the line edit's own padding and frame, and room for the caret.
    const int whole = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + margins.left() + margins.right()
                      + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
    size.setWidth(qMax(size.width(), whole));
    return size;
}

QSize TDateEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    // The preferred width is never less than the width that fits a whole date.
    size.setWidth(qMax(size.width(), minimumSizeHint().width()));
    return size;
}

TDateEdit::TDateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Ten is the length of "yyyy/mm/dd". Dropping text is turned off so text cannot enter without
    // going through the checks below.
    setMaxLength(10);
    setDragEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setLayoutDirection(Qt::RightToLeft);
    // The digits read left to right, but the field starts at the right like the window.
    setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &TDateEdit::onTextChanged);
    const QDate today = QDate::currentDate();
    // The starting value is today as Jalali text. SetDateText drops it if passes() refuses it.
    SetDateText(GregorianToJalaliText(FormatDateText(today.year(), today.month(), today.day())));
}

bool TDateEdit::isDate(const QString &text) const
{
    // Checks only that the text is a date somewhere in the four-digit years, ignoring the bounds.
    // This is how a real date is told apart from the blank mask.
    return IsDateInRange(text, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/31"), gregorian());
}

bool TDateEdit::passes(const QString &candidate) const
{
    return IsDateInRange(candidate, m_minDate, m_maxDate, gregorian());
}

int TDateEdit::fixedDigits() const
{
    // clampCaret keeps the caret at or after this position, and fillTypedDigit takes this many
    // leading digits from the minimum.
    return FixedYearDigits(m_minDate, m_maxDate);
}

void TDateEdit::store(const QString &text)
{
    // The stored parts change only together with m_date. They are the base that SetMonth and
    // SetDay combine with their new value.
    m_date = text;
    SplitDateText(text, m_year, m_month, m_day);
}

void TDateEdit::showText(const QString &text)
{
    // setText moves the caret to the end, so the caret is put back to let overwrite typing
    // continue at the same place.
    const int caret = cursorPosition();
    setText(text);
    setCursorPosition(caret);
}

void TDateEdit::SetDateText(const QString &text)
{
    // Text that is out of range is ignored silently: no beep and no change.
    if (!passes(text))
        return;
    store(text);
    showText(text);
}

void TDateEdit::setDateTextValue(const QString &value)
{
    // The flag lets a value set from code pass onTextChanged's read-only revert. It must be
    // cleared again afterwards, or user edits would get through as well.
    m_bypassReadOnly = true;
    if (value.trimmed().isEmpty())
        setText(BlankDateMask());
    else
        setText(value);
    m_bypassReadOnly = false;
}

QDateTime TDateEdit::dateValue() const
{
    const QString t = text();
    QDate date;
    // The Jalali upper bound is 9999/12/30 and the Gregorian one is 12/31. Text such as the blank
    // mask gives a null QDateTime.
    if (gregorian()) {
        if (IsDateInRange(t, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/31"), true))
            date = QDate(DatePart(t, 1), DatePart(t, 2), DatePart(t, 3));
    } else if (IsDateInRange(t, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/30"), false)) {
        date = Jalali::toGregorian(DatePart(t, 1), DatePart(t, 2), DatePart(t, 3));
    }
    return date.isValid() ? QDateTime(date, m_loadedTime) : QDateTime();
}

void TDateEdit::setDateValue(const QDateTime &value)
{
    // A zero date shows the blank mask and resets the kept time to midnight.
    if (IsZeroDate(value)) {
        m_loadedTime = QTime(0, 0);
        setDateTextValue(QString());
        return;
    }
    m_loadedTime = value.time().isValid() ? value.time() : QTime(0, 0);
    const QDate d = value.date();
    QString shown;
    if (gregorian()) {
        shown = FormatDateText(d.year(), d.month(), d.day());
    } else {
        const Jalali::Date j = Jalali::fromGregorian(d);
        // If the Jalali conversion fails, shown stays empty and the blank mask is shown.
        if (j.isValid())
            shown = FormatDateText(j.year, j.month, j.day);
    }
    setDateTextValue(shown);
}

void TDateEdit::onTextChanged(const QString &text)
{
    // When read-only, an edit not made from code is reverted to the last shown text. Signals are
    // blocked so the revert does not re-enter this slot.
    if (m_readOnly && !m_bypassReadOnly && text != m_lastShown) {
        const QSignalBlocker blocker(this);
        setText(m_lastShown);
        return;
    }
    m_lastShown = text;
    // Text out of range is still shown and signalled, but m_date and its parts keep the last date
    // that passed. A blank mask therefore emits an invalid QDateTime.
    if (passes(text))
        store(text);
    Q_EMIT changed();
    Q_EMIT dateTextChanged(text);
    Q_EMIT dateValueChanged(dateValue());
}

void TDateEdit::SetMonth(int month)
{
    // The combination is built from the stored parts, not the shown text. If passes() refuses it,
    // for instance a day that the new month lacks, nothing changes.
    const QString candidate = FormatDateText(m_year, month, m_day);
    if (passes(candidate)) {
        store(candidate);
        showText(candidate);
    }
}

void TDateEdit::SetDay(int day)
{
    const QString candidate = FormatDateText(m_year, m_month, day);
    if (passes(candidate)) {
        store(candidate);
        showText(candidate);
    }
}

void TDateEdit::SetMinDate(const QString &value)
{
    // The new minimum must be a date in the current calendar up to 9999/12/29, or a Gregorian date
    // up to 12/31. Otherwise it is ignored without a beep.
    if (!IsDateInRange(value, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/29"), gregorian())
        && !(gregorian() && IsDateInRange(value, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/31"), true)))
        return;
    // Comparing the digit strings works as a date comparison because both have eight digits; for
    // example "14020510" < "14021201".
    if (StripDateSeparators(value) > StripDateSeparators(m_maxDate)) {
        SystemBeep();
        return;
    }
    m_minDate = value;
    // A shown date below the new minimum is raised to it.
    if (StripDateSeparators(text()) < StripDateSeparators(value))
        SetDateText(value);
}

void TDateEdit::SetMaxDate(const QString &value)
{
    if (!IsDateInRange(value, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/29"), gregorian())
        && !(gregorian() && IsDateInRange(value, QStringLiteral("0001/01/01"), QStringLiteral("9999/12/31"), true)))
        return;
    if (StripDateSeparators(value) < StripDateSeparators(m_minDate)) {
        SystemBeep();
        return;
    }
    m_maxDate = value;
    // A shown date above the new maximum is lowered to it.
    if (StripDateSeparators(text()) > StripDateSeparators(value))
        SetDateText(value);
}

void TDateEdit::SetSunOrBirth(TSunOrBirth value)
{
    if (value == m_calendar)
        return;
    // Changing to sbBirth converts Jalali text to Gregorian; any other value converts Gregorian
    // text to Jalali.
    auto convert = [value](const QString &t) {
        return value == sbBirth ? JalaliToGregorianText(t) : GregorianToJalaliText(t);
    };
    const QString defaultMin = QStringLiteral("0001/01/01");
    const QString defaultMax = QStringLiteral("9999/12/29");
    // The default bounds are the same text in both calendars, so they are kept as they are rather
    // than converted.
    const QString newMax = m_maxDate == defaultMax ? defaultMax : convert(m_maxDate);
    const QString newMin = m_minDate == defaultMin ? defaultMin : convert(m_minDate);
    const QString newDate = convert(m_date);
    // The bounds are replaced together (each conversion keeps them ordered),
    // then the calendar, then the date.
    if (!newMax.isEmpty())
        m_maxDate = newMax;
    if (!newMin.isEmpty())
        m_minDate = newMin;
    m_calendar = value;
    // An empty conversion result keeps the old value.
    if (!newDate.isEmpty())
        SetDateText(newDate);
}

void TDateEdit::skipSeparator(int &caret) const
{
    // After a part is typed, the caret moves to the next part. In dtYYMMDD it steps over the
    // separator at 4 or 7. In dtDDMMYY the order is day (8-9), then month (5-6), then year, so 10
    // jumps to 5 and 7 jumps to the year.
    if (m_direction == dtYYMMDD) {
        if (caret == 4 || caret == 7)
            ++caret;
    } else {
        if (caret == 10)
            caret = 5;
        else if (caret == 7)
            caret = fixedDigits();
    }
}

void TDateEdit::clampCaret()
{
    // The caret is kept between fixedDigits() and 10.
    const int caret = cursorPosition();
    if (caret > 10)
        setCursorPosition(10);
    else if (caret < fixedDigits())
        setCursorPosition(fixedDigits());
}

// Typing into an empty date: the digits typed so far stand at the start of
// the date and the rest comes from the first of today, the lowest
// completions (01 and 00, for a day like 30), the highest, the minimum and
// the maximum that makes a date in range. The whole date typed digit by
// digit, after Home or not, gives that date.
bool TDateEdit::fillTypedDigit(QChar ch)
{
    if (m_direction != dtYYMMDD)
        return false;
    // Any text that is not a date starts a new fill, seeded with the leading digits of the
    // minimum.
    const bool start = !isDate(text());
    if (start) {
        m_fillDigits = StripDateSeparators(m_minDate).left(fixedDigits());
    } else if (m_fillDigits.isEmpty() || cursorPosition() != m_fillCaret) {
        m_fillDigits.clear();
        return false;   // not a date being typed from its start: the ordinary rules
    }
    const QString digits = m_fillDigits + ch;
    const QDate today = QDate::currentDate();
    QString todayText = FormatDateText(today.year(), today.month(), today.day());
    if (!gregorian())
        todayText = GregorianToJalaliText(todayText);
    for (const QString &base : {todayText, QStringLiteral("0001/01/01"), QStringLiteral("0000/00/00"),
                                 QStringLiteral("9999/12/29"), m_minDate, m_maxDate}) {
        // The typed digits replace the front of the base. For example, with digits "140" and
        // today's text 1403/07/15, all is "140" + "30715" = "14030715". The first base that gives
        // a date passes() accepts wins.
        const QString all = digits + StripDateSeparators(base).mid(digits.size());
        if (all.size() != 8)
            continue;
        const QString candidate = all.left(4) + QLatin1Char('/') + all.mid(4, 2) + QLatin1Char('/') + all.mid(6, 2);
        if (!passes(candidate))
            continue;
        store(candidate);
        showText(candidate);
        const int n = int(digits.size());
        // The caret stands after n typed digits plus the separators they passed: n=4 gives 5, n=6
        // gives 8, and eight digits end the fill at 10.
        m_fillCaret = n >= 8 ? 10 : n + (n >= 6 ? 2 : n >= 4 ? 1 : 0);
        m_fillDigits = n >= 8 ? QString() : digits;
        setCursorPosition(m_fillCaret);
        return true;
    }
    // A digit that makes no date: refused, the typing goes on from here.
    if (start)
        m_fillDigits.clear();
    // The digit is still consumed, so it does not fall through to ordinary overwriting.
    return true;
}

void TDateEdit::typeCharacter(QChar ch)
{
    if (ch.isDigit() && ch.unicode() < 128 && fillTypedDigit(ch))
        return;
    // A "/" typed where the date being filled already stands at the next part.
    if (ch == QLatin1Char('/') && !m_fillDigits.isEmpty() && cursorPosition() == m_fillCaret
        && (m_fillCaret == 5 || m_fillCaret == 8))
        return;
    m_fillDigits.clear();
    const QString before = text();
    const int caret0 = cursorPosition();
    const bool hadSelection = hasSelectedText();
    const int selectionLength = int(selectedText().size());

    // The caret jumps to the next part. In dtYYMMDD, a caret in the year goes to the month (5) and
    // a caret in the month goes to the day (8). dtDDMMYY runs from day to month to year.
    if (ch == QLatin1Char('/')) {
        int caret = caret0;
        if (m_direction == dtYYMMDD) {
            if (caret == 5 || caret == 6)
                caret = 8;
            else if (caret <= 3)
                caret = 5;
        } else {
            if (caret == 5 || caret == 6)
                caret = fixedDigits();
            else if (caret >= 8)
                caret = 5;
        }
        setCursorPosition(caret);
        return;
    }
    if (!ch.isDigit() || ch.unicode() > 127)
        return;

    // In dtDDMMYY the year is the last part, so a digit at its end wraps to the day without being
    // typed.
    if (m_direction == dtDDMMYY && caret0 == 4) {
        setCursorPosition(8);
        return;
    }

    int caret = caret0;
    // The digit overwrites in place. If that is refused, the next character is also zeroed: in
    // "1402/05/28" with the caret at 8, '3' gives "38", which is refused, so "1402/05/30" is
    // tried.
    QString candidate = withCharAt(before, caret0, ch);
    bool applied = false;
    if (passes(candidate)) {
        applied = true;
    } else if (caret0 + 1 < before.size()) {
        candidate = withCharAt(withCharAt(before, caret0, ch), caret0 + 1, QLatin1Char('0'));
        applied = passes(candidate);
    }
    if (applied) {
        store(candidate);
        showText(candidate);
        if (caret < 10)
            ++caret;
        skipSeparator(caret);
        setCursorPosition(caret);
        // A selection of several characters shrinks by one and moves along with the caret.
        if (hadSelection && selectionLength > 1)
            setSelection(caret, selectionLength - 1);
    }

    // After a "0" in the month or day: a month or day that a leading zero
    // cannot make valid becomes 01, so the next digit completes it.
    if (ch == QLatin1Char('0') && caret >= 5 && caret <= 10) {
        const bool month = caret <= 7;
        const int value = month ? DatePart(before, 2) : DatePart(before, 3);
        const bool changed = text() != before;
        // A "0" typed at the start of a part whose value ends in 0 can leave a part no date
        // allows. For example, '0' at 5 in "1402/10/15" makes month 00, so the month becomes 01
        // and the caret moves to 6, where the next digit completes it.
        if ((value % 10 == 0 && (caret0 == 5 || caret0 == 8)) || (value < 10 && changed)) {
            QString one = month ? FormatDateText(DatePart(before, 1), 1, DatePart(before, 3))
                                : FormatDateText(DatePart(before, 1), DatePart(before, 2), 1);
            if (applied) // keep what the digit itself changed outside that part
                one = month ? FormatDateText(DatePart(text(), 1), 1, DatePart(text(), 3))
                            : FormatDateText(DatePart(text(), 1), DatePart(text(), 2), 1);
            if (passes(one)) {
                store(one);
                showText(one);
                int c = caret0 + 1;
                skipSeparator(c);
                setCursorPosition(c);
            }
        }
    }
}

void TDateEdit::deleteAt(int index, bool beepOnFailure)
{
    const QString current = text();
    QString candidate = withCharAt(current, index, QLatin1Char('0'));
    // Deleting writes '0' in place. A separator, a position outside 0-9, or a refused result falls
    // back to setting that whole part to 1 instead. For example, day 01 becomes 00, and if that is
    // refused, day 01 again.
    if (index < 0 || index >= 10 || index == 4 || index == 7 || !passes(candidate)) {
        if (index >= 0 && index <= 3)
            candidate = FormatDateText(1, DatePart(current, 2), DatePart(current, 3));
        else if (index == 5 || index == 6)
            candidate = FormatDateText(DatePart(current, 1), 1, DatePart(current, 3));
        else if (index == 8 || index == 9)
            candidate = FormatDateText(DatePart(current, 1), DatePart(current, 2), 1);
        else
            candidate.clear();
        // Separators give an empty candidate, so they always fail here.
        if (candidate.isEmpty() || !passes(candidate)) {
            if (beepOnFailure)
                SystemBeep();
            return;
        }
    }
    store(candidate);
    showText(candidate);
}

void TDateEdit::paste(const QString &clipText)
{
    const QString clip = latinDigits(clipText);
    const int caret = cursorPosition();
    const QString current = text();
    // The clip overwrites from the caret and the rest of the text stays. For example, "07" at 5 in
    // "1402/05/15" gives "1402/07/15". The result is applied whole or not at all.
    const QString candidate = current.left(caret) + clip + current.mid(caret + clip.size());
    if (passes(candidate)) {
        store(candidate);
        showText(candidate);
    } else {
        SystemBeep();
    }
    // The caret moves past the clip even when the paste is refused.
    setCursorPosition(qMin(10, caret + int(clip.size())));
}

void TDateEdit::pageMonthOrDay(bool up)
{
    const QString current = text();
    if (!passes(current))
        return; // nothing sensible to search from
    const int caret = cursorPosition();
    const int y = DatePart(current, 1), m = DatePart(current, 2), d = DatePart(current, 3);
    // Up tries months from 12 downward and down tries from 1 upward. The first month that passes
    // wins, giving the highest or lowest month allowed. A caret in the year does nothing.
    if (caret >= 5 && caret <= 7) {
        for (int i = 0; i < 12; ++i) {
            const int month = up ? 12 - i : 1 + i;
            const QString candidate = FormatDateText(y, month, d);
            if (passes(candidate)) {
                store(candidate);
                showText(candidate);
                return;
            }
        }
    } else if (caret >= 8) {
        if (up) {
            // There is no return here, so the last of 29, 30 and 31 that passes wins: the highest
            // allowed day.
            for (int day : {29, 30, 31}) {
                const QString candidate = FormatDateText(y, m, day);
                if (passes(candidate)) {
                    store(candidate);
                    showText(candidate);
                }
            }
        } else {
            for (int day = 1; day <= 31; ++day) {
                const QString candidate = FormatDateText(y, m, day);
                if (passes(candidate)) {
                    store(candidate);
                    showText(candidate);
                    return;
                }
            }
        }
    }
}

// Virtual keys; true when the key is consumed.
bool TDateEdit::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const int caret = cursorPosition();

    // Any key with Ctrl and Shift together sets the layout back to right-to-left.
    if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier))
        setLayoutDirection(Qt::RightToLeft);

    if (event->matches(QKeySequence::Paste) || (event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier)) {
        paste(QGuiApplication::clipboard()->text());
        return true;
    }
    // These are consumed so they cannot edit the text outside the overwrite rules.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;

    switch (event->key()) {
    case Qt::Key_Delete:
        // Delete zeroes the digit under the caret, does not beep, and leaves the caret where it
        // was.
        deleteAt(caret, false);
        setCursorPosition(caret);
        return true;
    case Qt::Key_Backspace: {
        int target = -1;
        if (m_direction == dtYYMMDD) {
            // From the start of a part, Backspace steps over the separator: 5 goes to 3 and 8 goes
            // to 6. Positions 0 and 7 have no target and beep.
            if ((caret >= 1 && caret <= 4) || caret == 6 || caret == 9 || caret == 10)
                target = caret - 1;
            else if (caret == 5)
                target = 3;
            else if (caret == 8)
                target = 6;
        } else {
            // In dtDDMMYY, Backspace goes back along the typing order: the start of the month (5)
            // goes to the end of the day (9), and the start of the year (0) goes to the end of the
            // month (6).
            if ((caret >= 1 && caret <= 4) || caret == 6 || caret == 9)
                target = caret - 1;
            else if (caret == 0)
                target = 6;
            else if (caret == 5)
                target = 9;
        }
        if (target < 0) {
            SystemBeep();
            return true;
        }
        deleteAt(target, true);
        setCursorPosition(target);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            const QString candidate = event->key() == Qt::Key_Home ? FirstDayOfYearText(text())
                                                                   : LastDayOfYearText(text(), gregorian());
            if (isDate(text()) && passes(candidate)) {
                store(candidate);
                showText(candidate);
            }
            // The caret is moved even when the date is unchanged; clampCaret then raises 0 to
            // fixedDigits().
            setCursorPosition(event->key() == Qt::Key_Home ? 0 : 10);
            return true;
        }
        if (!plain)
            return false;
        if (event->key() == Qt::Key_Home) {
            // Home goes to the first part that is typed: the year in dtYYMMDD and the day (8) in
            // dtDDMMYY.
            const int to = m_direction == dtYYMMDD ? fixedDigits() : 8;
            if (shift && m_direction == dtYYMMDD)
                setSelection(caret, to - caret);
            else
                setCursorPosition(to);
        } else {
            if (m_direction == dtYYMMDD) {
                if (shift) {
                    const int from = hasSelectedText() ? selectionEnd() : caret;
                    setSelection(from, 10 - from);
                } else {
                    setCursorPosition(10);
                }
            } else {
                // In dtDDMMYY, End goes to the end of the year, the last part typed.
                setCursorPosition(4);
            }
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (ctrl) {
            // Ctrl+PageUp jumps to the minimum and Ctrl+PageDown to the maximum.
            SetDateText(event->key() == Qt::Key_PageUp ? m_minDate : m_maxDate);
            setCursorPosition(caret);
            return true;
        }
        if (plain) {
            pageMonthOrDay(event->key() == Qt::Key_PageUp);
            setCursorPosition(caret);
            return true;
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!plain)
            return false;
        const bool upKey = event->key() == Qt::Key_Up;
        const QString current = text();
        if (!isDate(current)) {
            // An empty record's blank mask has no date to step from (it
            // would otherwise step to the year 0001).
            SystemBeep();
            return true;
        }
        QString candidate;
        // The caret position picks which part steps: the year up to 4, the month up to 7, and the
        // day after that. A step that leaves the date unchanged or out of range beeps.
        if (caret <= 4)
            candidate = upKey ? NextYearText(current) : PrevYearText(current);
        else if (caret <= 7)
            candidate = upKey ? NextMonthText(current, m_minDate, m_maxDate, gregorian())
                              : PrevMonthText(current, m_minDate, m_maxDate, gregorian());
        else
            candidate = upKey ? NextDayText(current, 1, m_minDate, m_maxDate, gregorian())
                              : PrevDayText(current, 1, m_minDate, m_maxDate, gregorian());
        if (candidate != current && passes(candidate)) {
            store(candidate);
            showText(candidate);
        } else {
            SystemBeep();
        }
        setCursorPosition(caret);
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!plain)
            return false;
        // The text reads left to right whatever the layout, so Left is one back.
        const bool back = event->key() == Qt::Key_Left;
        int to = caret + (back ? -1 : 1);
        // The separators at 4 and 7 are stepped over; for example, Left from 5 lands on 3.
        if (to == 4 || to == 7)
            to += back ? -1 : 1;
        to = qBound(0, to, 10);
        if (shift)
            cursorForward(true, to - caret);
        else
            setCursorPosition(to);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default:
        return false;
    }
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    // These keys go to QLineEdit so focus moves and the dialog can handle Escape.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (handleKey(event)) {
        clampCaret();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift is not in this mask, so shifted characters still arrive as typed text below.
    if (mods != Qt::NoModifier) {
        // Copy and select-all stay; anything else that could edit is refused.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
            QLineEdit::keyPressEvent(event);
        clampCaret();
        event->accept();
        return;
    }
    const QString typed = latinDigits(event->text());
    for (QChar ch : typed)
        typeCharacter(ch);
    // Anything past ten characters is cut off.
    if (text().size() > 10)
        setText(text().left(10));
    clampCaret();
    event->accept();
}

void TDateEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    clampCaret();
}

void TDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    deselect();
    // Focus puts the caret at the first part typed in the current direction.
    setCursorPosition(m_direction == dtDDMMYY ? 8 : fixedDigits());
}

void TDateEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
}

void TDateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !hasSelectedText()) {
        const int caret = cursorPosition();
        // A click just before a separator would make the next digit overwrite the "/", so the
        // caret moves past it.
        if (caret == 4 || caret == 7)
            setCursorPosition(caret + 1);
    }
}

void TDateEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
}

void TDateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu minus everything that would edit the text freely;
    // Paste goes through the same overwrite rule as Shift+Insert.
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")
            || name == QLatin1String("edit-cut") || name == QLatin1String("edit-delete")) {
            action->setEnabled(false);
        } else if (name == QLatin1String("edit-paste")) {
            // This removes QLineEdit's own paste connection, so the menu's Paste follows the same
            // overwrite rule as the keys.
            action->disconnect();
            action->setEnabled(!m_readOnly && !QGuiApplication::clipboard()->text().isEmpty());
            connect(action, &QAction::triggered, this, [this] {
                const int caret = cursorPosition();
                const QString clip = latinDigits(QGuiApplication::clipboard()->text());
                const QString before = text();
                paste(clip);
                // A paste that changed the text selects the pasted span.
                if (text() != before)
                    setSelection(caret, int(clip.size()));
            });
        }
    }
    // The menu is freed when it closes, because each right-click makes a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TDateEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed text is used, and each character goes through the same path as a typed
    // key.
    for (QChar ch : latinDigits(event->commitString()))
        typeCharacter(ch);
    event->accept();
}
