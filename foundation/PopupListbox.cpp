/*
 * Implements the popup pick list. Key and mouse handlers either move the current row, take it
 * through take(), or hide the list. hideEvent turns every hiding into a Closed signal. The
 * incremental search keeps its text in m_search and the time of its last key in m_lastKey.
 */
#include "PopupListbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

TPopupListbox::TPopupListbox(QWidget *parent)
    : QListWidget(parent)
{
    // As a Qt::Popup window, the list closes on a click outside it.
    setWindowFlags(Qt::Popup);
    setFrameShape(QFrame::Box);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
}

int TPopupListbox::FindPrefix(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TPopupListbox::take()
{
    // The text is captured before hiding. Closed (from hideEvent) is therefore emitted before
    // Taken. With no current item the list only closes.
    const QString text = currentItem() ? currentItem()->text() : QString();
    const bool any = currentItem() != nullptr;
    hide();
    if (any)
        Q_EMIT Taken(text);
}

void TPopupListbox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_search.clear();
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        take();
        return;
    case Qt::Key_Backspace:
        // Backspace restarts the search; it does not remove the last character.
        m_search.clear();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The first key, or a key after a pause longer than SearchResetMs, starts a new search.
        // Typing "b" then "a" within 2000 ms searches "ba".
        if (!m_lastKey.isValid() || m_lastKey.elapsed() > SearchResetMs)
            m_search.clear();
        m_lastKey.start();
        // Once 32 characters are reached, further keys are ignored until the search restarts.
        if (m_search.size() < 32) {
            m_search += typed;
            const int found = FindPrefix(m_search);
            if (found >= 0)
                setCurrentRow(found);
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A release over an empty area takes nothing.
        if (QListWidgetItem *hit = itemAt(event->position().toPoint())) {
            setCurrentItem(hit);
            take();
        }
    }
}

void TPopupListbox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    m_search.clear();
    Q_EMIT Closed();
}
