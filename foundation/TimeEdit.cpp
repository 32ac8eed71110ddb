/*
 * Provides a line edit for a time of day, "hh:mm" or "hh:mm:ss", whose text is always rebuilt from
 * three values: hour, minute and second. Typed digits, arrow steps and deletions each build a
 * candidate text, check it with IsTimeOfDay, and only then write it through apply(), which keeps
 * the caret in place. m_secondView decides whether seconds are shown and edited, and m_readOnly
 * turns any change into a beep. Paste, cut, drag and drop, and most of the context menu are
 * blocked, so the text never holds anything but digits in place.
 */
#include "TimeEdit.h"
#include "TimeTools.h"
#include "Tools.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTime>

namespace {
QChar latinDigit(QChar c)
{
    const char16_t u = c.unicode();
    // Extended Arabic-Indic digits (U+06F0 to U+06F9) and Arabic-Indic digits (U+0660 to U+0669)
    // map to ASCII; for example, U+06F5 becomes '5'. Other characters are returned unchanged, and
    // the callers drop them.
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    return c;
}

bool isDigitsAt(const QString &text, int from)
{
    const QString part = text.mid(from, 2);
    // QChar::isDigit also accepts digits from other scripts, so the ASCII check keeps toInt from
    // seeing them; any other text reads as 0.
    return part.size() == 2 && part[0].isDigit() && part[1].isDigit() && part[0].unicode() < 128
        && part[1].unicode() < 128;
}
}

TTimeEdit::TTimeEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    setDragEnabled(false);
    setAcceptDrops(false);
    // Input methods are switched off, yet inputMethodEvent still filters any commit strings that
    // reach the edit.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetSecondView(false);
}

void TTimeEdit::SetSecondView(bool value)
{
    m_secondView = value;
    // m_secondView is set before length() is read for the maximum length and before the template
    // text and current time are applied.
    setMaxLength(length());
    setText(value ? QStringLiteral("00:00:00") : QStringLiteral("00:00"));
    const QTime now = QTime::currentTime();
    SetValueHour(now.hour());
    SetValueMin(now.minute());
    SetValueSec(now.second());
}

int TTimeEdit::ValueHour() const
{
    // The fields sit at fixed positions: hour at 0, minute at 3 and second at 6, each two
    // characters long.
    return isDigitsAt(text(), 0) ? text().mid(0, 2).toInt() : 0;
}

int TTimeEdit::ValueMin() const
{
    return isDigitsAt(text(), 3) ? text().mid(3, 2).toInt() : 0;
}

int TTimeEdit::ValueSec() const
{
    return isDigitsAt(text(), 6) ? text().mid(6, 2).toInt() : 0;
}

void TTimeEdit::apply(int hour, int minute, int second)
{
    // setText moves the caret to the end, so the caret position is saved and restored, capped at
    // the new length.
    const int caret = cursorPosition();
    setText(FormatTimeText(hour, minute, second).left(length()));
    setCursorPosition(qMin(caret, length()));
}

void TTimeEdit::SetValueHour(int value)
{
    // Hours are clamped to 0..24, so 24 is accepted here; minutes and seconds are clamped to
    // 0..59.
    apply(qBound(0, value, 24), ValueMin(), ValueSec());
}

void TTimeEdit::SetValueMin(int value)
{
    apply(ValueHour(), qBound(0, value, 59), ValueSec());
}

void TTimeEdit::SetValueSec(int value)
{
    // Without the second view, the second is left unchanged, which is 0 after
    // SetSecondView(false).
    if (!m_secondView)
        return;
    apply(ValueHour(), ValueMin(), qBound(0, value, 59));
}

QString TTimeEdit::fullText() const
{
    return FormatTimeText(ValueHour(), ValueMin(), ValueSec());
}

void TTimeEdit::typeDigit(QChar digit)
{
    int caret = cursorPosition();
    // Only digit positions accept a digit; the colons at 2 and 5 and anything past the shown
    // fields are ignored silently.
    if (!(caret == 0 || caret == 1 || caret == 3 || caret == 4 || (m_secondView && (caret == 6 || caret == 7))))
        return;
    if (m_readOnly) {
        SystemBeep();
        return;
    }
    // Worked example: in "12:34" with the caret at 4, typing '9' gives "12:39". The caret then
    // skips the colon after positions 1 and 4, so 1 becomes 3.
    QString candidate = fullText();
    candidate[caret] = digit;
    int h, m, s;
    SplitTimeText(candidate, h, m, s);
    if (!IsTimeOfDay(h, m, s))
        return;
    apply(h, m, s);
    caret += (caret == 1 || caret == 4) ? 2 : 1;
    setCursorPosition(qMin(caret, length()));
}

void TTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const int caret = cursorPosition();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        const QString t = fullText();
        QString stepped;
        // A caret at 0 to 2 steps the hour, 3 to 5 steps the minute, and a later caret steps the
        // second only in the second view; otherwise nothing changes.
        if (caret <= 2)
            stepped = up ? TimeStepHourUp(t) : TimeStepHourDown(t);
        else if (caret <= 5)
            stepped = up ? TimeStepMinuteUp(t) : TimeStepMinuteDown(t);
        else if (m_secondView)
            stepped = up ? TimeStepSecondUp(t) : TimeStepSecondDown(t);
        if (!stepped.isEmpty()) {
            if (m_readOnly) {
                SystemBeep();
            } else {
                int h, m, s;
                SplitTimeText(stepped, h, m, s);
                apply(h, m, s);
            }
        }
        // The caret is put back where it was, since apply may have moved it.
        setCursorPosition(caret);
        event->accept();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home sets 23:59 (23:59:59 in the second view), and Ctrl+End sets 00:00 (00:00:01
        // with seconds). Plain Home and End fall through to the navigation below.
        if (mods == Qt::ControlModifier) {
            if (m_readOnly)
                SystemBeep();
            else if (event->key() == Qt::Key_Home)
                apply(23, 59, m_secondView ? 59 : 0);
            else
                apply(0, 0, m_secondView ? 1 : 0);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        const bool back = event->key() == Qt::Key_Backspace;
        // Backspace zeroes the digit left of the caret and Delete zeroes the one right of it, so
        // only positions next to a digit are accepted.
        const bool allowed = back ? (caret == 1 || caret == 2 || caret == 4 || caret == 5 || caret == 7 || caret == 8)
                                  : (caret == 0 || caret == 1 || caret == 3 || caret == 4 || caret == 6 || caret == 7);
        if (allowed && !m_readOnly) {
            QString candidate = fullText();
            candidate[back ? caret - 1 : caret] = QLatin1Char('0');
            int h, m, s;
            SplitTimeText(candidate, h, m, s);
            if (IsTimeOfDay(h, m, s)) {
                apply(h, m, s);
                // Worked example: Backspace at 4 zeroes index 3 and moves the caret to 2, before
                // the colon. Delete at 1 zeroes index 1 and moves the caret to 3.
                int to = back ? caret - ((caret == 4 || caret == 7) ? 2 : 1)
                              : caret + ((caret == 1 || caret == 4) ? 2 : 1);
                setCursorPosition(qBound(0, to, length()));
            }
        }
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves focus to the next field instead of ending editing.
        focusNextChild();
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Of the Ctrl and Alt shortcuts, only copy and select all reach QLineEdit; the rest, including
    // undo, are swallowed.
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
            QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Home
        || event->key() == Qt::Key_End) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Paste and cut are swallowed so the text can change only digit by digit.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    // Every character of the key text goes through typeDigit, so a key that produces several
    // digits types each in turn.
    for (QChar c : event->text()) {
        const QChar d = latinDigit(c);
        if (d >= QLatin1Char('0') && d <= QLatin1Char('9'))
            typeDigit(d);
    }
    event->accept();
}

void TTimeEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        // The standard menu's object names are used to keep only copy and select all enabled.
        if (name != QLatin1String("edit-copy") && name != QLatin1String("select-all") && !action->isSeparator())
            action->setEnabled(false);
    }
    // The menu deletes itself when closed, since popup() returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TTimeEdit::inputMethodEvent(QInputMethodEvent *event)
{
    for (QChar c : event->commitString()) {
        const QChar d = latinDigit(c);
        if (d >= QLatin1Char('0') && d <= QLatin1Char('9'))
            typeDigit(d);
    }
    event->accept();
}
