/*
 * Builds and drives the in-place editor of one grid column. The constructor reads the column's
 * settings to choose a style, limits and an optional button. keyPressEvent sends each key through
 * OwnsKey, the LimitToList lookup and the grid's AcceptsKey before QLineEdit sees it. DropDown
 * creates one TPopupListbox per editor the first time it is needed, refills it from the pick list
 * on each opening and places it against the editor on screen. The list answers through its Taken
 * and Closed signals, which write the chosen item and give focus back to the editor.
 */
#include "MyDataGridInplaceEdit.h"
#include "MyDataGrid.h"
#include "PopupListbox.h"

#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

namespace {
// A double click on the button counts once: its second press is ignored.
class TEditButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};
}

TMyDataGridInplaceEdit::TMyDataGridInplaceEdit(TMyDataGrid *grid, int column, QWidget *parent)
    : QLineEdit(parent), m_grid(grid), m_column(column)
{
    const TColumn &col = grid->Column(column);
    // cbsEllipsis always gives an ellipsis. cbsAuto gives a pick list only for a non-empty,
    // writable list. Everything else, including cbsNone, stays esSimple and gets no button.
    if (col.ButtonStyle == TColumn::cbsEllipsis)
        m_style = esEllipsis;
    else if (col.ButtonStyle == TColumn::cbsAuto && !col.PickList.isEmpty() && !col.ReadOnly)
        m_style = esPickList;
    if (col.MaxLength > 0)
        setMaxLength(col.MaxLength);
    if (!col.EditMask.isEmpty())
        setInputMask(col.EditMask);
    if (col.LeftToRight)
        setLayoutDirection(Qt::LeftToRight);
    // A LimitToList pick list is read-only, so the text changes only through the list or the
    // first-letter lookup in keyPressEvent.
    setReadOnly(col.ReadOnly || (m_style == esPickList && col.LimitToList));

    if (m_style != esSimple) {
        m_button = new TEditButton(this);
        m_button->setObjectName(QStringLiteral("EditButton"));
        // Without focus, a click on the button leaves the keyboard focus in the editor.
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->setCursor(Qt::ArrowCursor);
        if (m_style == esEllipsis) {
            m_button->setText(QStringLiteral("..."));
            // Signal-to-signal connection: a click raises the grid's OnEditButtonClick directly.
            connect(m_button, &QToolButton::clicked, grid, &TMyDataGrid::OnEditButtonClick);
        } else {
            m_button->setArrowType(Qt::DownArrow);
            connect(m_button, &QToolButton::clicked, this, &TMyDataGridInplaceEdit::DropDown);
        }
        placeButton();
    }
}

TPopupListbox *TMyDataGridInplaceEdit::PickList() const
{
    // A list that was created but is now hidden also gives null, so DropDown can open it again.
    return m_list && m_list->isVisible() ? m_list.data() : nullptr;
}

void TMyDataGridInplaceEdit::placeButton()
{
    if (!m_button)
        return;
    // The button is square with a floor of 16: a 22-pixel editor gets a 20x20 button at x = width
    // - 21, y = 1.
    const int w = qMax(16, height() - 2);
    // The button stands at the right edge whatever the text direction.
    m_button->setGeometry(width() - w - 1, 1, w, height() - 2);
    // The right text margin keeps the text from running under the button.
    setTextMargins(0, 0, w, 0);
}

void TMyDataGridInplaceEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button is placed again on every resize, because its size and position depend on the
    // editor's height and width.
    placeButton();
}

void TMyDataGridInplaceEdit::DropDown()
{
    // Opens only a pick-list editor, and only while no list is open.
    if (m_style != esPickList || PickList())
        return;
    const TColumn &col = m_grid->Column(m_column);
    // The list is created once and kept by the QPointer. Its connections are therefore made only
    // once.
    if (!m_list) {
        m_list = new TPopupListbox(this);
        connect(m_list, &TPopupListbox::Taken, this, [this](const QString &item) {
            setText(item);
            setModified(true);
            setFocus(Qt::PopupFocusReason);
        });
        connect(m_list, &TPopupListbox::Closed, this, [this] { setFocus(Qt::PopupFocusReason); });
    }
    m_list->clear();
    m_list->addItems(col.PickList);
    m_list->setFont(font());
    const int at = int(col.PickList.indexOf(text()));
    // The row matching the current text is selected, or the first row when the text is not in the
    // list.
    m_list->setCurrentRow(at >= 0 ? at : 0);

    // DropDownRows is at least 1 and at most the item count. With 7 rows and 3 items the list
    // shows 3 rows; with 10 items it shows 7 and is widened by a scroll bar.
    const int rows = qMin(qMax(1, col.DropDownRows), int(col.PickList.size()));
    const int frame = 2 * m_list->frameWidth();
    const int rowHeight = qMax(1, m_list->sizeHintForRow(0));
    const int height = rows * rowHeight + frame;
    int width = qMax(this->width(), m_list->sizeHintForColumn(0) + frame);
    if (rows < col.PickList.size())
        width += m_list->verticalScrollBar()->sizeHint().width();
    m_list->resize(width, height);

    // Below the cell, or above it when the screen has no room below.
    QPoint pos = mapToGlobal(QPoint(0, this->height()));
    if (layoutDirection() == Qt::RightToLeft)
        pos.rx() = mapToGlobal(QPoint(this->width(), 0)).x() - width;
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // QRect::bottom() is inclusive, hence the +1. When the list would pass the screen's
        // bottom, it is flipped above the editor.
        if (pos.y() + height > area.bottom() + 1)
            pos.ry() = mapToGlobal(QPoint(0, 0)).y() - height;
    }
    m_list->move(pos);
    m_list->show();
    m_list->setFocus(Qt::PopupFocusReason);
}

bool TMyDataGridInplaceEdit::OwnsKey(const QKeyEvent *event) const
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Ctrl+Enter in an ellipsis column and Alt+Up/Down in a pick-list column are owned. Every
    // other key returns false.
    if (m_style == esEllipsis && enter && (event->modifiers() & Qt::ControlModifier))
        return true;
    if (m_style == esPickList && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
        && (event->modifiers() & Qt::AltModifier))
        return true;
    return false;
}

void TMyDataGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const TColumn &col = m_grid->Column(m_column);
    if (OwnsKey(event)) {
        if (m_style == esEllipsis)
            Q_EMIT m_grid->OnEditButtonClick();
        else
            DropDown();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // A character is one printable symbol typed without Ctrl or Alt. Navigation and editing keys
    // fall through to QLineEdit.
    const bool character = typed.size() == 1 && typed[0].isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character && m_style == esPickList && col.LimitToList) {
        // The first item starting with the typed character (letter case ignored) replaces the
        // text. When none matches, the text stays, and the key is consumed either way.
        for (const QString &item : col.PickList)
            if (item.startsWith(typed, Qt::CaseInsensitive)) {
                setText(item);
                setModified(true);
                break;
            }
        event->accept();
        return;
    }
    if (character && !TMyDataGrid::AcceptsKey(col.Format(), text(), cursorPosition(), typed[0])) {
        // A rejected character is accepted here so it reaches neither QLineEdit nor the grid.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
