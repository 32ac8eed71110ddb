/*
 * Draws one Jalali year as twelve month panels of 42 cells, and keeps for each cell its day
 * number, an optional value and the colour of its day number. layoutYear fills the day numbers
 * from firstWeekday and monthLength, and it resets every value and the current cell. setValue and
 * setDayColour change one cell and repaint only that cell's rectangle. Geometry is worked out from
 * the widget's size on every call: cellW and cellH feed panelRect, and both cellRect and cellAt
 * build on it, so painting and hit-testing always agree. A left click on a shown day makes it
 * current and emits a signal. TYearCalendarDialog asks before unsaved marks are dropped, whether
 * for another year or on close.
 */
#include "YearMonthGrid.h"

#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const int kTitleH = 20;     // month title above each panel
const int kWeekdayW = 44;   // weekday titles at the right of each panel row
const int kGap = 6;
// Row 0 is the top row. These titles are drawn only beside the first column of panels.
const char *const kWeekdays[7] = {"شنبه", "1شنبه", "2شنبه", "3شنبه", "4شنبه", "5شنبه", "جمعه"};
// One title colour for each column of three panels, chosen by (month - 1) / 3.
const QColor kColumnTitle[4] = {QColor(0, 128, 0), QColor(255, 0, 255), QColor(255, 128, 0), QColor(0, 0, 255)};
}

YearMonthGrid::YearMonthGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("YearMonthGrid"));
    setLayoutDirection(Qt::RightToLeft);
    // The minimum size fits cells of 18 by 16: 4×108+44+30 = 506 wide and 3×(112+20)+24 = 420
    // high. At that size cellW gives (506-44-30)/24 = 18 and cellH gives (420-24-60)/21 = 16.
    setMinimumSize(4 * (6 * 18) + kWeekdayW + 5 * kGap, 3 * (7 * 16 + kTitleH) + 4 * kGap);
    // Until setColourOf is called, every set value paints white.
    m_colourOf = [](int) { return QColor(Qt::white); };
}

QSize YearMonthGrid::sizeHint() const
{
    // The preferred size gives cells of 30 by 22: 720+44+30 = 794 wide and 3×(154+20)+24 = 546
    // high.
    return QSize(4 * 6 * 30 + kWeekdayW + 5 * kGap, 3 * (7 * 22 + kTitleH) + 4 * kGap);
}

QString YearMonthGrid::monthKey(int month)
{
    static const char *const keys[12] = {"Farvardin", "Ord", "Khordad", "Tir", "Mordad", "Shah",
                                         "Mehr", "Aban", "Azar", "Day", "Bahman", "Esfand"};
    // month must be 1 to 12, because it indexes the table directly.
    return QLatin1String(keys[month - 1]);
}

QString YearMonthGrid::monthName(int month)
{
    static const char *const names[12] = {"فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور",
                                          "مهر", "آبان", "آذر", "دي", "بهمن", "اسفند"};
    return QString::fromUtf8(names[month - 1]);
}

int YearMonthGrid::firstWeekday(int year, int month)
{
    // The one converter places the day; its weekday letter gives the row.
    const QDateTime first = JalaliStrToDate(QStringLiteral("%1/%2/01").arg(year).arg(TwoDigitStr(month)));
    // The position of the converter's weekday letter in this seven-letter string is the row. A
    // letter that is not in the string falls back to row 0.
    static const QString letters = QStringLiteral("شيدسچپج");
    const int e = letters.indexOf(WeekdayLetter(first));
    return e < 0 ? 0 : e;
}

void YearMonthGrid::layoutYear(int year)
{
    m_year = year;
    // The current cell is cleared first, so no cell of the previous layout stays highlighted.
    clearCurrent();
    for (int m = 1; m <= Months; ++m) {
        const int e = firstWeekday(year, m);
        const int len = monthLength(m);
        // Every cell is reset, then cells e+1 to e+len get days 1 to len. For example, with e = 3
        // and len = 31, cells 4–34 hold days 1–31, and cells 1–3 and 35–42 stay hidden at -1. The
        // worst case is e = 6 with 31 days, which ends at cell 37 and fits in 42.
        for (int c = 1; c <= Cells; ++c) {
            Cell &cell = m_cells[m - 1][c - 1];
            cell = Cell();
            if (c > e && c <= e + len)
                cell.day = c - e;
        }
    }
    update();
}

int YearMonthGrid::day(int month, int cell) const
{
    return m_cells[month - 1][cell - 1].day;
}

int YearMonthGrid::cellOfDay(int month, int d) const
{
    // Linear scan of the month's 42 cells. It returns 0 when the day is not laid out.
    for (int c = 1; c <= Cells; ++c)
        if (m_cells[month - 1][c - 1].day == d)
            return c;
    return 0;
}

std::optional<int> YearMonthGrid::value(int month, int cell) const
{
    return m_cells[month - 1][cell - 1].value;
}

bool YearMonthGrid::cellOfDate(const QString &date, int *month, int *cell) const
{
    // Fixed positions of "yyyy/mm/dd": "1403/01/05" gives month 1 (characters 5–6) and day 5
    // (characters 8–9). Text that is not a number reads as 0 and is rejected.
    const int m = date.mid(5, 2).toInt();
    if (m < 1 || m > Months)
        return false;
    const int c = cellOfDay(m, date.mid(8, 2).toInt());
    if (c <= 0)
        return false;
    *month = m;
    *cell = c;
    return true;
}

QList<std::pair<QString, std::optional<int>>> YearMonthGrid::yearDays() const
{
    QList<std::pair<QString, std::optional<int>>> days;
    // Gives 6×31 + 6×30 = 366 entries, each dated with the laid-out year. A day with no cell gets
    // no value.
    for (int m = 1; m <= Months; ++m)
        for (int d = 1; d <= monthLength(m); ++d) {
            const int cell = cellOfDay(m, d);
            days.append({QStringLiteral("%1/%2/%3").arg(m_year).arg(TwoDigitStr(m), TwoDigitStr(d)),
                         cell > 0 ? value(m, cell) : std::nullopt});
        }
    return days;
}

void YearMonthGrid::setValue(int month, int cell, std::optional<int> v)
{
    m_cells[month - 1][cell - 1].value = v;
    // Only this cell's rectangle is repainted, not the whole year.
    update(cellRect(month, cell));
}

void YearMonthGrid::setDayColour(int month, int cell, const QColor &colour)
{
    m_cells[month - 1][cell - 1].dayColour = colour;
    update(cellRect(month, cell));
}

QColor YearMonthGrid::dayColour(int month, int cell) const
{
    return m_cells[month - 1][cell - 1].dayColour;
}

QColor YearMonthGrid::cellColour(int month, int cell) const
{
    const std::optional<int> v = value(month, cell);
    // A cell with no value takes the palette's Base colour. The owner's function is asked only for
    // set values.
    return v ? m_colourOf(*v) : palette().color(QPalette::Base);
}

void YearMonthGrid::setColourOf(std::function<QColor(int)> colourOf)
{
    m_colourOf = std::move(colourOf);
    update();
}

void YearMonthGrid::clearCurrent()
{
    m_curMonth = 0;
    m_curCell = 0;
    update();
}

void YearMonthGrid::setCurrent(int month, int cell)
{
    m_curMonth = month;
    m_curCell = cell;
    update();
}

int YearMonthGrid::cellW() const
{
    // There are 24 week columns across (4 panels × 6). The width never falls below 12 pixels
    // however narrow the widget is.
    return qMax(12, (width() - kWeekdayW - 5 * kGap) / 24);
}

int YearMonthGrid::cellH() const
{
    // There are 21 weekday rows down (3 panels × 7) after gaps and titles. The height never falls
    // below 10 pixels.
    return qMax(10, (height() - 4 * kGap - 3 * kTitleH) / 21);
}

QRect YearMonthGrid::panelRect(int month) const
{
    // Columns of three months from the right; the weekday titles stand at
    // the right edge of each row of panels.
    const int col = (month - 1) / 3;
    const int row = (month - 1) % 3;
    const int w = 6 * cellW();
    const int h = 7 * cellH();
    // Panels are placed right to left. For example, month 5 is col 1 and row 1, so its right edge
    // sits one panel width plus a gap left of month 2's. top skips the title strip, so the panel
    // rectangle covers only the cells.
    const int right = width() - kWeekdayW - kGap - col * (w + kGap);
    const int top = kGap + row * (h + kTitleH + kGap) + kTitleH;
    return QRect(right - w, top, w, h);
}

QRect YearMonthGrid::cellRect(int month, int cell) const
{
    const QRect p = panelRect(month);
    const int week = (cell - 1) / 7;
    const int weekday = (cell - 1) % 7;
    // Cell 1 is the top-right cell and cell 8 starts the second column from the right. The +1 is
    // there because QRect::right() is left + width - 1.
    return QRect(p.right() + 1 - (week + 1) * cellW(), p.top() + weekday * cellH(), cellW(), cellH());
}

bool YearMonthGrid::cellAt(const QPoint &pos, int *month, int *cell) const
{
    for (int m = 1; m <= Months; ++m) {
        // The panel is tested first so only one month's cells are scanned. Hidden cells (day -1)
        // never count as hits.
        if (!panelRect(m).contains(pos))
            continue;
        for (int c = 1; c <= Cells; ++c) {
            if (cellRect(m, c).contains(pos) && day(m, c) > 0) {
                *month = m;
                *cell = c;
                return true;
            }
        }
    }
    return false;
}

void YearMonthGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QFont small = font();
    // One point smaller than the widget font, but never under 6 points.
    small.setPointSizeF(qMax(6.0, font().pointSizeF() - 1));
    for (int m = 1; m <= Months; ++m) {
        const QRect panel = panelRect(m);
        p.setPen(kColumnTitle[(m - 1) / 3]);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(panel.left(), panel.top() - kTitleH, panel.width(), kTitleH), Qt::AlignCenter,
                   monthName(m));
        p.setFont(small);
        // Only the first column of panels has the weekday strip at its right, inside the kWeekdayW
        // margin.
        if ((m - 1) / 3 == 0) {
            p.setPen(Qt::black);
            for (int wd = 0; wd < 7; ++wd)
                p.drawText(QRect(panel.right() + kGap, panel.top() + wd * cellH(), kWeekdayW - 2, cellH()),
                           Qt::AlignVCenter | Qt::AlignRight, QString::fromUtf8(kWeekdays[wd]));
        }
        for (int c = 1; c <= Cells; ++c) {
            const int d = day(m, c);
            // Hidden cells are neither filled nor framed.
            if (d < 0)
                continue;
            // The 1-pixel inset keeps neighbouring cell frames from overlapping.
            const QRect r = cellRect(m, c).adjusted(1, 1, -1, -1);
            p.fillRect(r, cellColour(m, c));
            // The current cell gets a 2-pixel black frame, and every other cell a thin gray one.
            p.setPen(m == m_curMonth && c == m_curCell ? QPen(Qt::black, 2) : QPen(Qt::gray));
            p.drawRect(r);
            p.setPen(dayColour(m, c));
            p.drawText(r, Qt::AlignCenter, QString::number(d));
        }
    }
}

void YearMonthGrid::mousePressEvent(QMouseEvent *event)
{
    int m = 0, c = 0;
    // Only the left button on a shown day counts. Other clicks leave the current cell as it is.
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), &m, &c)) {
        setCurrent(m, c);
        Q_EMIT cellClicked(m, c);
    }
}

void YearMonthGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    int m = 0, c = 0;
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), &m, &c))
        Q_EMIT cellDoubleClicked(m, c);
}

void TYearCalendarDialog::FormCloseQuery(bool &canClose)
{
    // Closing is refused only when there are unsaved marks and the user keeps them. m_shown is
    // cleared only when the close goes ahead.
    if (Changed && !ConfirmDropUnsaved())
        canClose = false;
    if (canClose)
        m_shown = false;
}

bool TYearCalendarDialog::beginYear(int year, const QString &title)
{
    // The year on show stays as it is when the user keeps the unsaved marks. Year and title change
    // only after the check passes.
    if (Changed && !ConfirmDropUnsaved())
        return false;
    Year = year;
    setWindowTitle(title);
    Changed = false;
    grid->layoutYear(year);
    return true;
}

bool TYearCalendarDialog::finishSave(QSqlDatabase &db, bool ok, const QString &error)
{
    // When the commit fails, Changed stays true, so the marks still count as unsaved.
    if (!CommitSave(db, ok, error))
        return false;
    Changed = false;
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtConfirmation);
    return true;
}

void TYearCalendarDialog::keyPressEvent(QKeyEvent *event)
{
    // The base class handles the key only when HelpKeyPressed did not take it.
    if (!HelpKeyPressed(this, event, HelpPage))
        TFormShowDialog::keyPressEvent(event);
}
