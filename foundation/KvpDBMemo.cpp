/*
 * A plain-text multi-line edit that turns its base yellow through KvpFocus while it has the focus,
 * reports every text change as textEdited, and ignores setText calls that would change nothing.
 */
#include "KvpDBMemo.h"

#include "KvpFocus.h"

TKvpDBMemo::TKvpDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TKvpDBMemo::textEdited);
}

void TKvpDBMemo::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void TKvpDBMemo::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    KvpFocus::paint(this, true);
}

void TKvpDBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    KvpFocus::paint(this, false);
}
