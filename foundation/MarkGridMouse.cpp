/*
 * Sorts a grid viewport's mouse events. A left-button release on a check cell toggles that row's
 * mark. A double click on a check cell is eaten. Any other double click is returned with its cell
 * in *at, and everything else passes.
 */
#include "MarkGridMouse.h"

#include <QMouseEvent>
#include <QTableView>

#include "DataSetModel.h"

TMarkGridMouse MarkGridMouse(QTableView *grid, TDataSetModel *model, QEvent *event, QModelIndex *at)
{
    const QEvent::Type type = event->type();
    if (!model || (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease))
        return TMarkGridMouse::Pass;
    auto *me = static_cast<QMouseEvent *>(event);
    const QModelIndex index = grid->indexAt(me->position().toPoint());
    if (at)
        *at = index;
    const bool onCheck = model->hasCheckColumn() && index.isValid() && index.column() == 0;
    if (type == QEvent::MouseButtonRelease) {
        if (onCheck && me->button() == Qt::LeftButton) {
            model->setMarked(index.row(), !model->isMarked(index.row()));
            return TMarkGridMouse::Marked;
        }
        return TMarkGridMouse::Pass;
    }
    return onCheck ? TMarkGridMouse::Marked : TMarkGridMouse::DoubleClick;
}
