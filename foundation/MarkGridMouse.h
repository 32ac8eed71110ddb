#pragma once
#include <QModelIndex>

class QEvent;
class QTableView;
class TDataSetModel;

// The mouse on the viewport of a grid whose rows are marked in a check
// column, the same in every such list: a click anywhere in a check cell marks
// or unmarks the row, and a double click on one only marks; any other double
// click is the window's own (opening, picking).
enum class TMarkGridMouse {
    Pass,        // not a mark: the event goes on as usual
    Marked,      // the mark was handled: the event is eaten
    DoubleClick  // a double click outside the check column, at `*at` (may be invalid)
};
TMarkGridMouse MarkGridMouse(QTableView *grid, TDataSetModel *model, QEvent *event, QModelIndex *at = nullptr);
