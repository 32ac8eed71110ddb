#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

// The shared feel of the input components: yellow while focused, the window
// colour after the focus leaves (whatever colour the control was designed
// with), Enter moving to the next control of the window like Tab.
namespace KvpFocus {

inline void paint(QWidget *w, bool focused)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, focused ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

inline bool isEnter(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier);
}

// Moves the focus on from w, from the last tab stop to the first.
inline void next(QWidget *w)
{
    QWidget *n = w->nextInFocusChain();
    while (n && n != w && (!(n->focusPolicy() & Qt::TabFocus) || !n->isVisible() || !n->isEnabled()
                           || n->window() != w->window()))
        n = n->nextInFocusChain();
    if (n && n != w)
        n->setFocus(Qt::TabFocusReason);
}

} // namespace KvpFocus
