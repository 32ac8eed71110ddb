#pragma once
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

class TMyDataGrid;

// A string grid whose columns carry a type. Each column filters the keys
// typed into it, tidies the cell text when the user leaves the cell and gives
// new rows a default. Row numbers count data rows from 0; the column titles
// are the grid's header.
class TColumn
{
public:
    enum TColumnFormat { cfString, cfFloat, cfInt, cfBoolean, cfTime, cfDate, cfCurrency, cfFileNo };
    enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

    QString OkString = QStringLiteral("[×]");
    QString CancelString = QStringLiteral("[ ]");
    QString DefaultString = QStringLiteral("[ ]");
    QString EditMask;             // input mask of the in-place editor (Qt notation, "99:99;_")
    int MaxLength = 0;
    bool LimitToList = false;
    Qt::Alignment Alignment = Qt::AlignLeft;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    QColor Color;                 // invalid: the grid's colour
    int DropDownRows = 7;
    QFont Font;
    bool HasFont = false;
    QStringList PickList;
    bool ReadOnly = false;
    QString DisplayMask;          // printf-style format of a cfFloat value, e.g. "%.2f"
    bool LeftToRight = false;
    QPointer<QMenu> PopupMenu;    // opened by a right click over the column's cells

    TColumnFormat Format() const { return m_format; }
    int InternalCol() const { return m_index; }

private:
    friend class TMyDataGrid;
    TColumnFormat m_format = cfString;
    int m_index = 0;
};

class TMyDataGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int RowCountMin READ RowCountMin WRITE SetRowCountMin)
    Q_PROPERTY(QString Version READ Version)

public:
    enum TMyDataGridOption { dgoAppendRow = 1, dgoInsertRow = 2, dgoDeleteRow = 4 };
    Q_DECLARE_FLAGS(TMyDataGridOptions, TMyDataGridOption)

    explicit TMyDataGrid(int rows = 0, int columns = 1, QWidget *parent = nullptr);

    TColumn &Column(int index) { return m_columns[index]; }
    const TColumn &Column(int index) const { return m_columns[index]; }
    void SetColumnCount(int count);
    void SetFormat(int column, TColumn::TColumnFormat format);
    void SetTitle(int column, const QString &caption, Qt::Alignment alignment = Qt::AlignCenter);

    int RowCountMin() const { return m_rowCountMin; }
    void SetRowCountMin(int value);
    TMyDataGridOptions DataGridOptions() const { return m_options; }
    void SetDataGridOptions(TMyDataGridOptions options) { m_options = options; }
    int SelectedIndex() const { return currentColumn(); }
    void SetSelectedIndex(int column) { setCurrentCell(currentRow(), column); }
    // Tiled behind the data cells and the empty area; selected cells show it inverted.
    void SetBGImage(const QPixmap &picture);
    QPixmap BGImage() const { return m_bgImage; }
    QString Version() const { return QStringLiteral("2.0"); }

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    // Background colour of a cell: its own, else the grid's.
    QColor CellColor(int row, int column) const;
    void SetCellColor(int row, int column, const QColor &color);

    void InsertRow(int index);
    void DeleteRow(int row);
    void AppendRow();

    // The tidy form of a cell text in a column of the given format.
    static QString NormalizedText(TColumn::TColumnFormat format, const QString &text, const QString &todayJalali);
    // Whether a character typed at the caret of a cell text is taken.
    static bool AcceptsKey(TColumn::TColumnFormat format, const QString &text, int caret, QChar ch);
    // The committed form of an edited numeric cell; false when it cannot be read.
    static bool CommittedText(TColumn::TColumnFormat format, const QString &text, QString &result);
    void NormalizeCell(int row, int column);

Q_SIGNALS:
    void BeforeInsert();
    void BeforeDelete();
    void OnUserChanged();
    void OnEditButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TMyDataGridDelegate;
    void fillDefaults(int row);
    QString defaultText(int column) const;
    QTableWidgetItem *itemAt(int row, int column);

    QList<TColumn> m_columns;
    int m_rowCountMin = 0;
    TMyDataGridOptions m_options;
    QPixmap m_bgImage;
    QPixmap m_bgInverted;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TMyDataGrid::TMyDataGridOptions)
