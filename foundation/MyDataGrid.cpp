/*
 * Implements a table widget in which each column carries a format (time, date, currency, file
 * number, boolean, int, float). The format decides which keys an in-place editor accepts, how a
 * cell's text is tidied when the user leaves it and what a committed edit becomes. A delegate
 * creates the editors, converts their text through CommittedText before writing it to the model,
 * and paints cells over an optional tiled background picture. NormalizeCell rewrites the text of
 * the cell being left when the current cell changes, on Enter and Tab, on focus loss and on mouse
 * press. New rows get per-format default texts, and a minimum row count keeps rows from being
 * removed below it.
 */
#include "MyDataGrid.h"
#include "MyDataGridInplaceEdit.h"
#include "Jalali.h"
#include "Tools.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTime>

namespace {
// Today's date as Jalali text. NormalizedText reads it as yyyymmdd once the separators are
// removed.
QString todayJalaliText()
{
    const QDate today = QDate::currentDate();
    return GregorianToJalaliText(FormatDateText(today.year(), today.month(), today.day()));
}

// Drops the four separator characters, so "12:30" becomes "1230" and "1,234" becomes "1234".
QString removeSeparators(QString s)
{
    for (QChar c : {QLatin1Char(','), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(':')})
        s.remove(c);
    return s;
}

// Only ASCII digits count, and an empty string passes.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
}

class TMyDataGridDelegate : public QStyledItemDelegate
{
public:
    explicit TMyDataGridDelegate(TMyDataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Read-only and boolean columns get no editor; boolean cells are toggled with Space in
        // keyPressEvent instead.
        const TColumn &col = m_grid->Column(index.column());
        if (col.ReadOnly || col.Format() == TColumn::cfBoolean)
            return nullptr;
        return new TMyDataGridInplaceEdit(m_grid, index.column(), parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    // Ctrl+Enter on an ellipsis cell and Alt+arrows on a pick-list cell stay
    // with the editor instead of ending the edit.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Returning false lets the key reach the editor itself, so the base filter never sees it
        // and cannot end the edit on it.
        if (event->type() == QEvent::KeyPress)
            if (auto *edit = qobject_cast<TMyDataGridInplaceEdit *>(object))
                if (edit->OwnsKey(static_cast<QKeyEvent *>(event)))
                    return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Without a picture, cells are painted the standard way.
        if (m_grid->m_bgImage.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The picture is tiled from the viewport's corner, so cells and the
        // empty area join up; selected cells show it inverted with the
        // highlight-text colour.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->fillRect(opt.rect, QBrush(selected ? m_grid->m_bgInverted : m_grid->m_bgImage));
        // The inverted picture marks the current cell; the style's own
        // selection and focus tints would blur it.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = Qt::NoBrush;
        if (selected)
            opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Unmodified edits and unchanged text leave the model alone and emit nothing. Blank text
        // or a lone line break clears the cell. Any other text goes through CommittedText, and a
        // refusal beeps and keeps the old value. OnUserChanged fires only after a real write.
        const QString before = index.data(Qt::EditRole).toString();
        auto *edit = static_cast<QLineEdit *>(editor);
        QString text = edit->text();
        if (!edit->isModified())
            return; // shown, not edited (a masked empty cell reads as its literals)
        if (text == before)
            return;
        if (text.isEmpty() || text == QLatin1String("\n") || text == QLatin1String("\r\n")) {
            text.clear();
        } else {
            QString committed;
            if (!TMyDataGrid::CommittedText(m_grid->Column(index.column()).Format(), text, committed)) {
                SystemBeep();
                return; // the text from before the edit stays
            }
            text = committed;
        }
        model->setData(index, text, Qt::EditRole);
        Q_EMIT m_grid->OnUserChanged();
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Column settings apply to every cell of the column; a cell's own background wins over the
        // column colour.
        const TColumn &col = m_grid->Column(index.column());
        if (col.HasFont)
            option->font = col.Font;
        option->displayAlignment = col.Alignment | Qt::AlignVCenter;
        if (col.Color.isValid() && index.data(Qt::BackgroundRole).isNull())
            option->backgroundBrush = col.Color;
        // Float columns with a DisplayMask show the number through printf-style formatting: with
        // mask "%.2f", "3.5" shows as "3.50". The stored text is not changed.
        if (col.Format() == TColumn::cfFloat && !col.DisplayMask.isEmpty() && !option->text.isEmpty()) {
            bool ok = false;
            const double value = option->text.toDouble(&ok);
            if (ok)
                option->text = QString::asprintf(qPrintable(col.DisplayMask), value);
        }
    }

private:
    TMyDataGrid *m_grid;
};

// The base class is built with no columns, and SetColumnCount then adds them so that each column
// gets its TColumn record.
TMyDataGrid::TMyDataGrid(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, 0, parent)
{
    verticalHeader()->setDefaultSectionSize(20);
    setItemDelegate(new TMyDataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    SetColumnCount(columns);
    // Scrolling moves the cells over a picture that stays: repaint it all.
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_bgImage.isNull())
                viewport()->update();
        });
    // Leaving a cell tidies the cell that was left.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
        if (previousRow >= 0 && previousColumn >= 0)
            NormalizeCell(previousRow, previousColumn);
    });
}

// Keeps m_columns the same length as the widget's column count. New records learn their own index,
// and a negative count becomes zero.
void TMyDataGrid::SetColumnCount(int count)
{
    count = qMax(0, count);
    while (m_columns.size() > count)
        m_columns.removeLast();
    while (m_columns.size() < count) {
        TColumn col;
        col.m_index = int(m_columns.size());
        m_columns.append(col);
    }
    setColumnCount(count);
}

void TMyDataGrid::SetTitle(int column, const QString &caption, Qt::Alignment alignment)
{
    auto *header = new QTableWidgetItem(caption);
    header->setTextAlignment(alignment);
    setHorizontalHeaderItem(column, header);
}

// Creates a missing item so setters always have one. Readers such as Cell use item() and create
// nothing.
QTableWidgetItem *TMyDataGrid::itemAt(int row, int column)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    return cell;
}

QString TMyDataGrid::Cell(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TMyDataGrid::SetCell(int row, int column, const QString &text)
{
    itemAt(row, column)->setText(text);
}

// Uses the cell's own background first, then the column colour, then the palette's base colour.
QColor TMyDataGrid::CellColor(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    if (cell && cell->background().style() != Qt::NoBrush)
        return cell->background().color();
    const QColor columnColor = column < m_columns.size() ? m_columns[column].Color : QColor();
    return columnColor.isValid() ? columnColor : palette().color(QPalette::Base);
}

// Out-of-range cells are ignored without creating anything.
void TMyDataGrid::SetCellColor(int row, int column, const QColor &color)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    itemAt(row, column)->setBackground(color);
}

// The text a new row's cell starts with; formats without a default give an empty text, which
// fillDefaults skips. Boolean cells start with DefaultString here, while SetFormat fills them with
// CancelString.
QString TMyDataGrid::defaultText(int column) const
{
    const TColumn &col = m_columns[column];
    switch (col.Format()) {
    case TColumn::cfBoolean: return col.DefaultString;
    case TColumn::cfTime: return QTime::currentTime().toString(QStringLiteral("hh:mm"));
    case TColumn::cfFileNo: return QStringLiteral("00-00-00");
    case TColumn::cfDate: return todayJalaliText();
    default: return QString();
    }
}

void TMyDataGrid::fillDefaults(int row)
{
    for (int column = 0; column < columnCount(); ++column) {
        const QString text = defaultText(column);
        if (!text.isEmpty())
            SetCell(row, column, text);
    }
}

// Every format change clears DisplayMask. Only the time, file-number, currency, date and boolean
// formats then set limits and overwrite that column's cell in every existing row; other formats
// return with the cells and MaxLength untouched.
void TMyDataGrid::SetFormat(int column, TColumn::TColumnFormat format)
{
    TColumn &col = m_columns[column];
    col.m_format = format;
    col.DisplayMask.clear();
    QString fill;
    switch (format) {
    case TColumn::cfTime:
        fill = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        col.MaxLength = 5;
        break;
    case TColumn::cfFileNo:
        fill = QStringLiteral("00-00-00");
        col.MaxLength = 8;
        col.LeftToRight = true;
        break;
    case TColumn::cfCurrency:
        fill = QStringLiteral("0");
        col.MaxLength = 27;
        break;
    case TColumn::cfDate:
        fill = todayJalaliText();
        col.MaxLength = 10;
        break;
    case TColumn::cfBoolean:
        fill = col.CancelString;
        col.ReadOnly = true;
        break;
    default:
        return;
    }
    for (int row = 0; row < rowCount(); ++row)
        SetCell(row, column, fill);
}

// Raising the minimum appends rows, each with defaults and its own BeforeInsert. Lowering it
// removes no rows.
void TMyDataGrid::SetRowCountMin(int value)
{
    m_rowCountMin = qMax(0, value);
    while (rowCount() < m_rowCountMin)
        AppendRow();
}

// An inverted copy is kept for selected cells. The picture also becomes the viewport's base brush,
// so the area without cells shows it too. An empty pixmap restores the grid's own base.
void TMyDataGrid::SetBGImage(const QPixmap &picture)
{
    m_bgImage = picture;
    m_bgInverted = QPixmap();
    if (!picture.isNull()) {
        QImage inverted = picture.toImage().convertToFormat(QImage::Format_RGB32);
        inverted.invertPixels();
        m_bgInverted = QPixmap::fromImage(inverted);
    }
    QPalette p = viewport()->palette();
    p.setBrush(QPalette::Base, picture.isNull() ? palette().base() : QBrush(picture));
    viewport()->setPalette(p);
    viewport()->update();
}

// The index is clamped: -1 inserts at the top and a too-large index appends.
void TMyDataGrid::InsertRow(int index)
{
    Q_EMIT BeforeInsert();
    index = qBound(0, index, rowCount());
    insertRow(index); // rows below move down with their texts and colours
    fillDefaults(index);
}

void TMyDataGrid::AppendRow()
{
    Q_EMIT BeforeInsert();
    insertRow(rowCount());
    fillDefaults(rowCount() - 1);
}

// BeforeDelete fires for any valid row. The row is removed only when more than one row exists and
// the minimum allows it; otherwise its texts are emptied and its colours kept. With a minimum of 3
// and 3 rows, for example, the row is blanked.
void TMyDataGrid::DeleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    Q_EMIT BeforeDelete();
    if (rowCount() > 1 && (m_rowCountMin == 0 || m_rowCountMin < rowCount())) {
        removeRow(row);
        return;
    }
    for (int column = 0; column < columnCount(); ++column)
        if (QTableWidgetItem *cell = item(row, column))
            cell->setText(QString());
}

// Decides one typed character from the current text and caret position. Unlisted formats accept
// every character; boolean cells accept none.
bool TMyDataGrid::AcceptsKey(TColumn::TColumnFormat format, const QString &text, int caret, QChar ch)
{
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    switch (format) {
    case TColumn::cfInt: return digit;
    case TColumn::cfFloat: return digit || (ch == QLatin1Char('.') && !text.contains(QLatin1Char('.')));
    case TColumn::cfDate: {
        // Room for a whole year: up to eight digits, yyyymmdd or yymmdd.
        int digits = 0;
        for (QChar c : text)
            digits += c.isDigit() ? 1 : 0;
        // Counting the digits already typed refuses a ninth one.
        return digit && digits < 8;
    }
    case TColumn::cfCurrency: return digit || ch == QLatin1Char(',');
    case TColumn::cfFileNo: return digit || ch == QLatin1Char('-');
    case TColumn::cfTime:
        // With the colon at index 1, as in "9:30", nothing more is accepted past caret 4. A colon
        // is refused at caret 1, 4 or 5 and when one is already present.
        if (text.indexOf(QLatin1Char(':')) == 1 && caret > 4)
            return false;
        if (ch == QLatin1Char(':'))
            return !(caret == 1 || caret == 4 || caret == 5) && !text.contains(QLatin1Char(':'));
        return digit;
    case TColumn::cfBoolean: return false;
    default: return true;
    }
}

QString TMyDataGrid::NormalizedText(TColumn::TColumnFormat format, const QString &input, const QString &todayJalali)
{
    if (input.isEmpty())
        return input;
    QString text = input;
    switch (format) {
    case TColumn::cfTime: {
        text = removeSeparators(text);
        // For example, "930" becomes "0930" and then "09:30", while "2475" becomes "00:59". The
        // hour and minute are compared as two-digit strings, which order like numbers.
        text = text.left(4).rightJustified(4, QLatin1Char('0'));
        QString hh = text.left(2), mm = text.mid(2, 2);
        if (hh == QLatin1String("24"))
            hh = QStringLiteral("00");
        else if (hh > QLatin1String("23"))
            hh = QStringLiteral("23");
        if (mm > QLatin1String("59"))
            mm = QStringLiteral("59");
        return hh + QLatin1Char(':') + mm;
    }
    case TColumn::cfCurrency: {
        // Keeps the first 26 characters and puts a comma before each group of three counted from
        // the right: "1234567" becomes "1,234,567".
        text = removeSeparators(text.left(26));
        QString grouped;
        for (int i = 0; i < text.size(); ++i) {
            if (i > 0 && (text.size() - i) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += text[i];
        }
        return grouped;
    }
    case TColumn::cfFileNo: {
        text = removeSeparators(text);
        // For example, "1234" becomes "001234" and then "00-12-34". Longer input keeps its first
        // six digits.
        text = text.size() > 6 ? text.left(6) : text.rightJustified(6, QLatin1Char('0'));
        return text.left(2) + QLatin1Char('-') + text.mid(2, 2) + QLatin1Char('-') + text.mid(4, 2);
    }
    case TColumn::cfDate: {
        text = removeSeparators(text);
        // If anything other than digits remains once separators are removed, the text is returned
        // as typed.
        if (!allDigits(text))
            return input;
        const QString today = removeSeparators(todayJalali); // yyyymmdd
        QString year, mm, dd;
        if (text.size() >= 8) {
            // A whole year typed: kept as it is.
            text = text.right(8);
            year = text.left(4);
            if (year == QLatin1String("0000"))
                year = today.left(4);
        } else {
            // Shorter input is read as yymmdd, aligned to the right. For example, "315" becomes
            // "000315": the year takes today's two-digit year, the month is 03 and the day is 15,
            // and the century always comes from today.
            text = text.right(6).rightJustified(6, QLatin1Char('0'));
            const QString yy = text.left(2) == QLatin1String("00") ? today.mid(2, 2) : text.left(2);
            year = today.left(2) + yy;
        }
        mm = text.right(4).left(2);
        dd = text.right(2);
        // A zero month or day is replaced by today's.
        if (mm == QLatin1String("00"))
            mm = today.mid(4, 2);
        if (dd == QLatin1String("00"))
            dd = today.mid(6, 2);
        if (dd > QLatin1String("31"))
            dd = QStringLiteral("31");
        if (mm > QLatin1String("12"))
            mm = QStringLiteral("12");
        const int month = mm.toInt();
        // In the Jalali calendar, months 7 to 11 have 30 days and month 12 has 29 or 30 depending
        // on the leap year.
        if (month >= 7 && month <= 11 && dd > QLatin1String("30"))
            dd = QStringLiteral("30");
        if (month == 12 && dd >= QLatin1String("30"))
            dd = Jalali::isLeapYear(year.toInt()) ? QStringLiteral("30") : QStringLiteral("29");
        if (month < 1 || month > 12)
            mm = QStringLiteral("01");
        return year + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    }
    default:
        return input;
    }
}

// Returns false only to refuse the edit: int digits too large for qlonglong, or unreadable
// currency. Letters or more than one dot give "0" instead. For example, float "1.50" gives "1.5",
// int "007" gives "7" and currency "1,234.6" gives "1235".
bool TMyDataGrid::CommittedText(TColumn::TColumnFormat format, const QString &text, QString &result)
{
    auto numeric = [](const QString &s) {
        int dots = 0;
        for (QChar c : s) {
            if (c == QLatin1Char('.'))
                ++dots;
            else if (c.isLetter())
                return false;
        }
        return dots <= 1;
    };
    bool ok = true;
    switch (format) {
    case TColumn::cfFloat:
        if (!numeric(text)) {
            result = QStringLiteral("0");
        } else {
            const double value = text.toDouble(&ok);
            result = ok ? QString::number(value) : QStringLiteral("0");
            ok = true;
        }
        return ok;
    case TColumn::cfInt:
        if (!numeric(text)) {
            result = QStringLiteral("0");
        } else {
            const qlonglong value = text.toLongLong(&ok);
            // For example, twenty nines are all digits but overflow, so the edit is refused. "1.5"
            // in an int column is not all digits and becomes "0".
            if (!ok && !text.isEmpty() && allDigits(text))
                return false; // too large to read
            result = ok ? QString::number(value) : QStringLiteral("0");
        }
        return true;
    case TColumn::cfCurrency: {
        QString plain = text;
        plain.remove(QLatin1Char(','));
        if (!numeric(plain)) {
            result = QStringLiteral("0");
            return true;
        }
        const double value = plain.toDouble(&ok);
        if (!ok && !plain.isEmpty())
            return false;
        result = QString::number(qRound64(value));
        return true;
    }
    default:
        result = text;
        return true;
    }
}

// Only time, date, currency and file-number cells are rewritten, and only when the tidy text
// differs. An empty cell therefore stays without an item.
void TMyDataGrid::NormalizeCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    const TColumn::TColumnFormat format = m_columns[column].Format();
    if (format != TColumn::cfTime && format != TColumn::cfDate && format != TColumn::cfCurrency
        && format != TColumn::cfFileNo)
        return;
    const QString text = Cell(row, column);
    const QString tidy = NormalizedText(format, text, todayJalaliText());
    if (tidy != text)
        SetCell(row, column, tidy);
}

void TMyDataGrid::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow(), column = currentColumn();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+Insert inserts above the current row, or at the top when there is no current row.
    if (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier && (m_options & dgoInsertRow)) {
        InsertRow(qMax(0, row));
        return;
    }
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier && (m_options & dgoDeleteRow)) {
        DeleteRow(row);
        return;
    }
    // Space on a boolean cell toggles it. Any text other than OkString, including an empty cell,
    // becomes OkString.
    if (event->key() == Qt::Key_Space && column >= 0 && row >= 0 && m_columns[column].Format() == TColumn::cfBoolean) {
        const TColumn &col = m_columns[column];
        SetCell(row, column, Cell(row, column) == col.OkString ? col.CancelString : col.OkString);
        Q_EMIT OnUserChanged();
        return;
    }
    // Enter tidies the cell and still passes on to the base handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        NormalizeCell(row, column);
    // With dgoAppendRow, Down on the last row, or Tab on the last cell of the last row, appends a
    // row first, so the Tab below then moves into the new row.
    if ((m_options & dgoAppendRow) && row == rowCount() - 1
        && (event->key() == Qt::Key_Down
            || (event->key() == Qt::Key_Tab && mods == Qt::NoModifier && column == columnCount() - 1)))
        AppendRow();
    // Without a new row, Tab on the grid's last cell stays where it is.
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        // Tab walks the cells, row by row.
        NormalizeCell(row, column);
        if (column < columnCount() - 1)
            setCurrentCell(row, column + 1);
        else if (row < rowCount() - 1)
            setCurrentCell(row + 1, 0);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TMyDataGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    // While an editor is open, its text is not yet in the cell, so tidying is skipped.
    if (state() != QAbstractItemView::EditingState)
        NormalizeCell(currentRow(), currentColumn());
}

void TMyDataGrid::mousePressEvent(QMouseEvent *event)
{
    // Tidies the current cell before the click moves the current cell elsewhere.
    NormalizeCell(currentRow(), currentColumn());
    QTableWidget::mousePressEvent(event);
}

void TMyDataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    // Right-click opens the column's PopupMenu after the base handling. Columns without a menu
    // show nothing.
    if (event->button() != Qt::RightButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() >= m_columns.size())
        return;
    if (QMenu *menu = m_columns[index.column()].PopupMenu)
        menu->popup(event->globalPosition().toPoint());
}
