#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

// The shared feel of the input components: yellow while focused, the window
// colour after the focus leaves (whatever colour the control was designed
// with), Enter moving to the next control of the window like Tab, and text
// on the reading side of the window.
namespace KvpFocus {

inline void paint(QWidget *w, bool focused)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, focused ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

// Puts an edit's text on the side its direction reads from: right in the
// station's right-to-left windows, left in a field set left to right. Qt
// otherwise lays each text out by its own letters (digits and Latin at the
// left of a Persian window) and mirrors a plain AlignRight into the left.
// Called at creation and on every direction change (a window sets its
// direction after creating its edits); an alignment the window set itself
// is left alone.
inline void followDirection(QLineEdit *e)
{
    static const char *const kSet = "telvarinoReadingSide";
    const QVariant set = e->property(kSet);
    if (set.isValid() && set.toInt() != int(e->alignment()))
        return;
    const Qt::Alignment side = Qt::AlignAbsolute | (e->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment a = side | (e->alignment() & Qt::AlignVertical_Mask);
    e->setAlignment(a);
    e->setProperty(kSet, int(a));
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
