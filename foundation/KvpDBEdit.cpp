/*
 * A line edit that passes focus painting and layout direction to KvpFocus. Enter is handled by the
 * base class first and then moves focus on. With upCaseFirst, a lowercase a–z letter typed at the
 * start, after a blank or after "." is replaced by its capital.
 */
#include "KvpDBEdit.h"

#include "KvpFocus.h"

TKvpDBEdit::TKvpDBEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignVCenter);
    KvpFocus::followDirection(this);
}

void TKvpDBEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    KvpFocus::paint(this, true);
}

void TKvpDBEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    KvpFocus::paint(this, false);
}

void TKvpDBEdit::keyPressEvent(QKeyEvent *e)
{
    if (KvpFocus::isEnter(e)) {
        // The base class still handles Enter, so its Enter handling runs before focus moves.
        QLineEdit::keyPressEvent(e);
        e->accept();
        KvpFocus::next(this);
        return;
    }
    const QString t = e->text();
    // Only ASCII a–z is raised. With text "ali " and the cursor at the end, typing "r" inserts
    // "R".
    if (m_upCaseFirst && t.size() == 1 && t[0] >= u'a' && t[0] <= u'z') {
        const int pos = cursorPosition();
        const QString s = text();
        if (pos == 0 || s.at(pos - 1) == u' ' || s.at(pos - 1) == u'.') {
            QKeyEvent upper(e->type(), e->key(), e->modifiers() | Qt::ShiftModifier, t.toUpper(), e->isAutoRepeat());
            QLineEdit::keyPressEvent(&upper);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TKvpDBEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange)
        KvpFocus::followDirection(this);
}
