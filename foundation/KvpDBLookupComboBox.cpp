/*
 * A combo box that, on top of KvpFocus painting, turns its Button colour yellow while it has focus
 * and sends Enter to KvpFocus::next instead of the base class.
 */
#include "KvpDBLookupComboBox.h"

#include "KvpFocus.h"

TKvpDBLookupComboBox::TKvpDBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setLayoutDirection(Qt::LeftToRight);
}

void TKvpDBLookupComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    KvpFocus::paint(this, true);
    QPalette p = palette();
    p.setColor(QPalette::Button, Qt::yellow);
    setPalette(p);
}

void TKvpDBLookupComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    KvpFocus::paint(this, false);
    QPalette p = palette();
    // The colour comes back from the application palette, so any Button colour set on the widget
    // earlier is lost.
    p.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
    setPalette(p);
}

void TKvpDBLookupComboBox::keyPressEvent(QKeyEvent *e)
{
    if (KvpFocus::isEnter(e)) {
        // The base class never sees Enter.
        e->accept();
        KvpFocus::next(this);
        return;
    }
    QComboBox::keyPressEvent(e);
}
