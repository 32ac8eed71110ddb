#pragma once
#include <QLineEdit>
#include <QPointer>

class QToolButton;
class TMyDataGrid;
class TPopupListbox;

// The in-place editor of a typed grid cell. It filters the typed characters
// by the column's format and takes the column's MaxLength and EditMask.
// Its button follows the column: an ellipsis column shows "..." at the right
// edge, which (like Ctrl+Enter) raises the grid's OnEditButtonClick; a column
// with a pick list shows a drop-down arrow that (like Alt+Down or Alt+Up)
// opens the list. With LimitToList the editor is read-only and a typed
// character puts the first item that begins with it into the cell.
class TMyDataGridInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum EditStyle { esSimple, esEllipsis, esPickList };

    TMyDataGridInplaceEdit(TMyDataGrid *grid, int column, QWidget *parent);

    EditStyle Style() const { return m_style; }
    QToolButton *Button() const { return m_button; }
    // The open pick list, or null.
    TPopupListbox *PickList() const;
    void DropDown();
    // Keys the editor answers itself, before the grid's delegate sees them.
    bool OwnsKey(const QKeyEvent *event) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();

    TMyDataGrid *m_grid;
    int m_column;
    EditStyle m_style = esSimple;
    QToolButton *m_button = nullptr;
    QPointer<TPopupListbox> m_list;
};
