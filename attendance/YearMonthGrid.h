#pragma once
#include "AttendanceTools.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

// YearMonthGrid: one Jalali year on one screen, twelve month panels in four
// columns of three read right to left (Farvardin at the top right, Esfand at
// the bottom left). A panel has 42 day cells, six week columns counted from
// the right, Saturday at the top; cell n stands in week column (n-1) div 7
// and weekday row (n-1) mod 7, so cells n, n+7, ... are one weekday.
//
// Each cell holds a day number (-1: hidden) and a value: a shift number, a
// holiday kind, or "not set". The owner gives the colour of each value
// (colourOf), and the grid paints from that: the value is the state, the
// colour only shows it.
//
//   grid->setColourOf([](int v) { return v == 1 ? Qt::red : Qt::white; });
//   grid->layoutYear(1403);            // hides the cells before day 1
//   grid->setValue(1, grid->cellOfDay(1, 13), 1);
class YearMonthGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Months = 12;
    static constexpr int Cells = 42;

    explicit YearMonthGrid(QWidget *parent = nullptr);

    // Lays out year Y: months 1 to 6 of 31 days, 7 to 12 of 30 (Esfand
    // always 30, so the 30th of a short Esfand can still be set up). Day 1
    // stands under its weekday; every value becomes "not set", every day
    // number black.
    void layoutYear(int year);
    int year() const { return m_year; }
    static int monthLength(int month) { return month <= 6 ? 31 : 30; }
    // The weekday of the first of the month, Saturday 0.
    static int firstWeekday(int year, int month);

    int day(int month, int cell) const;          // -1: hidden
    int cellOfDay(int month, int day) const;     // 0 when the month has no such day
    std::optional<int> value(int month, int cell) const;
    // The cell of a stored date ("1403/01/05"; its year is not looked at);
    // false when the text names no shown day.
    bool cellOfDate(const QString &date, int *month, int *cell) const;
    // Every day of the year on show in order, as the tables store dates,
    // with its value.
    QList<std::pair<QString, std::optional<int>>> yearDays() const;
    void setValue(int month, int cell, std::optional<int> value);
    void setDayColour(int month, int cell, const QColor &colour);
    QColor dayColour(int month, int cell) const;
    // The colour a cell is painted with (the window colour for "not set").
    QColor cellColour(int month, int cell) const;
    void setColourOf(std::function<QColor(int)> colourOf);

    // The clicked cell (month 0 when none).
    int currentMonth() const { return m_curMonth; }
    int currentCell() const { return m_curCell; }
    void clearCurrent();
    void setCurrent(int month, int cell);

    // The cell at a point, for tests and the mouse; false outside a visible cell.
    bool cellAt(const QPoint &pos, int *month, int *cell) const;
    QRect cellRect(int month, int cell) const;

    static QString monthKey(int month);
    static QString monthName(int month);

Q_SIGNALS:
    void cellClicked(int month, int cell);
    void cellDoubleClicked(int month, int cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    struct Cell {
        int day = -1;
        std::optional<int> value;
        QColor dayColour = Qt::black;
    };
    Cell m_cells[Months][Cells];
    int m_year = 0;
    int m_curMonth = 0;
    int m_curCell = 0;
    std::function<QColor(int)> m_colourOf;
    // Geometry, from the widget's size.
    int cellW() const;
    int cellH() const;
    QRect panelRect(int month) const;
};

// A window that shows one year on a YearMonthGrid and saves its marks at
// once: it asks before unsaved marks are dropped (another year, closing)
// and shows its help page on F1.
class TYearCalendarDialog : public TFormShowDialog
{
public:
    using TFormShowDialog::TFormShowDialog;

    QString HelpPage;
    YearMonthGrid *grid = nullptr;
    int Year = 0;
    bool Changed = false;

    void FormCloseQuery(bool &canClose) override;

protected:
    // Lays out year on the grid under title; false when the user kept the
    // unsaved marks of the year on show.
    bool beginYear(int year, const QString &title);
    // Ends a save's transaction (see CommitSave); on success the marks
    // count as saved and the user is told.
    bool finishSave(QSqlDatabase &db, bool ok, const QString &error);
    void keyPressEvent(QKeyEvent *event) override;
};
