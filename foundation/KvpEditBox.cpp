/*
 * A single-line edit that takes the shared focus colour and reading-side alignment from KvpFocus,
 * and turns Enter into a move to the next control of the window.
 */
#include "KvpEditBox.h"

#include "KvpFocus.h"

TKvpEditBox::TKvpEditBox(QWidget *parent)
    : QLineEdit(parent)
{
    KvpFocus::followDirection(this);
}

void TKvpEditBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    KvpFocus::paint(this, true);
}

void TKvpEditBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    KvpFocus::paint(this, false);
}

void TKvpEditBox::keyPressEvent(QKeyEvent *e)
{
    if (KvpFocus::isEnter(e)) {
        QLineEdit::keyPressEvent(e);   // returnPressed / editingFinished
        e->accept();                   // not the dialog's default button
        KvpFocus::next(this);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TKvpEditBox::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // The alignment is redone whenever the direction changes after creation, since a window may
    // set its direction after building its edits.
    if (e->type() == QEvent::LayoutDirectionChange)
        KvpFocus::followDirection(this);
}

TKvpEditBox *TKvpEditBox::searchBox(QWidget *parent, const QString &name, const QString &hint,
                                    std::function<void()> changed)
{
    auto *box = new TKvpEditBox(parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    // The callback is moved into the lambda and runs with no arguments, whatever the new text.
    connect(box, &QLineEdit::textChanged, box, [changed = std::move(changed)] { changed(); });
    return box;
}
