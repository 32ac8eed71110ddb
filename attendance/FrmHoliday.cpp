/*
 * Shows one Jalali year of holidays in a YearMonthGrid and writes back the changes. FormShow picks
 * the server's current year, FillHolidayCalendar asks beginYear before changing years, and
 * LoadYear fills both the grid and m_read from tbl_Holiday. A double click moves a day through the
 * three kinds. btnSaveClick compares the grid with m_read and sends only the differing days in one
 * transaction, then reloads the year. m_read is therefore the shared baseline: it is valid only
 * for the year last loaded, and each load or save refreshes it.
 */
#include "FrmHoliday.h"

#include "AttendanceTools.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "YearMonthGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Maps a grid value to its cell colour. Any value other than Official or Other, None included,
// paints white, so a working day looks unmarked.
QColor holidayColour(int kind)
{
    switch (kind) {
    case TFrmHoliday::Official:
        return QColor(255, 0, 0);
    case TFrmHoliday::Other:
        return QColor(0, 255, 0);
    default:
        return QColor(255, 255, 255);
    }
}

// Builds one key entry: a bordered square of the colour and its caption side by side, with no
// margins so it lines up in the bottom row.
QWidget *legend(const QColor &c, const QString &text, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *square = new QFrame(w);
    square->setFixedSize(14, 14);
    square->setStyleSheet(QStringLiteral("background:%1; border:1px solid gray").arg(c.name()));
    l->addWidget(square);
    l->addWidget(new QLabel(text, w));
    return w;
}
}

TFrmHoliday::TFrmHoliday(QWidget *parent)
    : TYearCalendarDialog(parent)
{
    setObjectName(QStringLiteral("FrmHoliday"));
    setLayoutDirection(Qt::RightToLeft);
    HelpPage = QStringLiteral("InOut_Holiday.html");
    grid = new YearMonthGrid(this);
    grid->setColourOf(holidayColour);
    btnSave = new QPushButton(QStringLiteral("ثبت"), this);
    btnExit = new QPushButton(QStringLiteral("خروج"), this);
    auto *bottom = new QHBoxLayout;
    // These colours must match holidayColour, or the legend would not match the grid.
    bottom->addWidget(legend(QColor(255, 0, 0), QStringLiteral("تعطيلات رسمي"), this));
    bottom->addWidget(legend(QColor(0, 255, 0), QStringLiteral("تعطيلات غيررسمي"), this));
    bottom->addStretch();
    for (QPushButton *b : {btnSave, btnExit}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    statusYearKeys = new QLabel(QStringLiteral("^Pg_Up/Down = سال قبل/بعد"), status);
    status->addPermanentWidget(statusYearKeys);
    auto *main = new QVBoxLayout(this);
    main->addWidget(grid, 1);
    main->addLayout(bottom);
    main->addWidget(status);
    resize(1000, 640);

    scPrevYear = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    scNextYear = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    // Year is the year on show; a refused change (unsaved marks kept) leaves it as it was.
    connect(scPrevYear, &QShortcut::activated, this, [this] { FillHolidayCalendar(Year - 1); });
    connect(scNextYear, &QShortcut::activated, this, [this] { FillHolidayCalendar(Year + 1); });
    connect(grid, &YearMonthGrid::cellDoubleClicked, this, &TFrmHoliday::CellDoubleClick);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmHoliday::FormShow()
{
    // The year comes from the server's date rather than the station's clock. The right-to-left
    // mark is blanked and trimmed so that the first four characters are the Jalali year digits.
    // Changed is cleared before the year is filled, so leftover marks from an earlier showing do
    // not count as unsaved.
    m_shown = true;
    m_closed = false;
    const QString today = DateToJalaliStr(GetServerDate(QSqlDatabase::database())).replace(RightToLeftMark, QLatin1Char(' ')).trimmed();
    Changed = false;
    FillHolidayCalendar(today.left(4).toInt());
}

bool TFrmHoliday::FillHolidayCalendar(int year)
{
    // When beginYear refuses, nothing is read and the grid keeps its marks.
    if (!beginYear(year, QStringLiteral("ويرايش تعطيلات رسمي ") + QStringLiteral(" سال ") + QString::number(year)))
        return false;
    LoadYear(year);
    return true;
}

void TFrmHoliday::LoadYear(int year)
{
    // Every day is first reset to None and m_read is emptied, so a day with no row reads as a
    // working day both on screen and in the save comparison.
    m_read.clear();
    for (int m = 1; m <= YearMonthGrid::Months; ++m)
        for (int d = 1; d <= YearMonthGrid::monthLength(m); ++d)
            grid->setValue(m, grid->cellOfDay(m, d), None);
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Holiday, Rasmi FROM tbl_Holiday WHERE left(Holiday, 4) = :Ar_holiday_year "
                             "ORDER BY Holiday"));
    q.bindValue(0, QString::number(year));
    if (!q.exec()) {
        MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return;
    }
    // A Rasmi of 1 is official; any other stored value loads as Other. Rows whose date the grid
    // cannot place are skipped and kept out of m_read.
    while (q.next()) {
        int m = 0, cell = 0;
        const int kind = q.value(1).toInt() == 1 ? Official : Other;
        if (grid->cellOfDate(q.value(0).toString(), &m, &cell)) {
            grid->setValue(m, cell, kind);
            m_read.insert(q.value(0).toString(), kind);
        }
    }
}

// An unset cell counts as None, so the cycle runs None to Official to Other and back to None.
void TFrmHoliday::CellDoubleClick(int month, int cell)
{
    const int kind = grid->value(month, cell).value_or(None);
    grid->setValue(month, cell, kind == None ? Official : kind == Official ? Other : None);
    Changed = true;
}

bool TFrmHoliday::btnSaveClick()
{
    if (!Changed)
        return true;
    // Only the days marked otherwise than they were read are written, in one
    // transaction: a day this window did not change is left as the database
    // has it (another station may have saved it meanwhile), and a failure
    // leaves the year as it was.
    QStringList dates, kinds;
    // Example: a day read as Other and now None gives now = 2, which differs from 0. It goes into
    // the arrays as 2, and the DELETE below removes its row.
    for (const auto &[date, kind] : grid->yearDays()) {
        const int now = kind.value_or(None);
        if (now != m_read.value(date, None)) {
            dates << date;
            kinds << QString::number(now);
        }
    }
    const QString dateArray = ArrayLiteral(dates);
    const QString kindArray = ArrayLiteral(kinds);
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    // Only entries with kind 2 (None) delete rows; kinds 0 and 1 are upserted by the next
    // statement. Each changed day is handled by exactly one of the two.
    const QString clear = QStringLiteral(
        "DELETE FROM tbl_Holiday h USING unnest(CAST(:d AS text[]), CAST(:k AS int[])) AS u(d, k) "
        "WHERE h.Holiday = u.d AND u.k = 2");
    const QString mark = QStringLiteral(
        "INSERT INTO tbl_Holiday (Holiday, Rasmi) "
        "SELECT u.d, u.k FROM unnest(CAST(:d AS text[]), CAST(:k AS int[])) AS u(d, k) WHERE u.k IN (0, 1) "
        "ORDER BY u.d "
        "ON CONFLICT (Holiday) DO UPDATE SET Rasmi = EXCLUDED.Rasmi "
        "WHERE tbl_Holiday.Rasmi IS DISTINCT FROM EXCLUDED.Rasmi");
    // The second statement runs only if the transaction began and the first succeeded; finishSave
    // receives the combined result.
    ok = ok && RunBound(q, clear, {{":d", dateArray}, {":k", kindArray}});
    ok = ok && RunBound(q, mark, {{":d", dateArray}, {":k", kindArray}});
    if (!finishSave(db, ok, q.lastError().text()))
        return false;
    // The year as it now stands, other stations' days included.
    LoadYear(Year);
    return true;
}
