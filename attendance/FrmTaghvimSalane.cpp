/*
 * Shows a work group's shift for each day of one Jalali year and saves it. FormShow loads the
 * shift list into Palette and cbShift first, then lays out the year with official holidays painted
 * red, then sets each day's shift. LoadYearShifts relies on Palette to decide which stored ids are
 * still listed. Clicking a day moves the combo to that day's shift; picking in the combo writes to
 * the current day, and btnRepeatClick copies a day to every seventh cell. btnSaveClick upserts
 * every day of the year in one statement, storing rest days as NULL.
 */
#include "FrmTaghvimSalane.h"

#include "AttendanceTools.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "YearMonthGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QColor kListed[26] = {
    {255, 210, 210}, {255, 174, 174}, {255, 138, 138}, {255, 72, 72},   {249, 0, 0},     {255, 255, 193},
    {255, 255, 132}, {255, 255, 36},  {225, 225, 0},   {155, 155, 0},   {215, 255, 215}, {174, 255, 174},
    {102, 255, 102}, {0, 236, 0},     {0, 191, 0},     {0, 121, 0},     {215, 255, 255}, {155, 255, 255},
    {15, 255, 255},  {0, 179, 179},   {0, 117, 117},   {255, 151, 255}, {255, 62, 255},  {207, 207, 207},
    {160, 160, 160}, {93, 93, 93}};

// A 14-pixel square icon of the colour with a grey border, used to mark each shift in the combo.
QIcon swatch(const QColor &c)
{
    QPixmap pm(14, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}
}

TFrmTaghvimSalane::TFrmTaghvimSalane(QWidget *parent)
    : TYearCalendarDialog(parent)
{
    setObjectName(QStringLiteral("FrmTaghvimSalane"));
    setWindowTitle(QStringLiteral("نمايش تقويم سالانه"));
    setLayoutDirection(Qt::RightToLeft);
    HelpPage = QStringLiteral("InOut_GroupKari.html");
    grid = new YearMonthGrid(this);
    cbShift = new QComboBox(this);
    cbShift->setObjectName(QStringLiteral("cbShift"));
    cbShift->setMinimumWidth(220);
    btnSave = new QPushButton(QStringLiteral("ثبت"), this);
    btnRepeat = new QPushButton(QStringLiteral("تكرار دوره"), this);
    btnExit = new QPushButton(QStringLiteral("خروج"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("شيفت:"), this));
    bottom->addWidget(cbShift);
    bottom->addStretch();
    for (QPushButton *b : {btnSave, btnRepeat, btnExit}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    auto *main = new QVBoxLayout(this);
    main->addWidget(grid, 1);
    main->addLayout(bottom);
    resize(1000, 640);
    grid->setColourOf([this](int id) { return ColourOfShiftId(id); });
    connect(grid, &YearMonthGrid::cellClicked, this, &TFrmTaghvimSalane::CellClick);
    connect(cbShift, &QComboBox::activated, this, &TFrmTaghvimSalane::cbShiftChange);
    connect(btnRepeat, &QPushButton::clicked, this, &TFrmTaghvimSalane::btnRepeatClick);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

QColor TFrmTaghvimSalane::ShiftColour(int index, const QColor &windowColour)
{
    // Indexes 1 to 25 take the fixed list in order; index 3, for example, is kListed[2].
    if (index >= 1 && index <= 25)
        return kListed[index - 1];
    // Beyond the list: hues walked by the golden angle at two lightnesses,
    // skipping any that would repeat a listed colour, white or the window.
    int n = 0;
    // n counts only colours that pass the checks. Index 26 returns the first colour that survives
    // and index 27 the second, so each index past 25 always maps to the same colour for a given
    // window colour.
    for (int k = 0;; ++k) {
        const QColor c = QColor::fromHsv((k * 137) % 360, k % 2 ? 120 : 200, k % 3 ? 230 : 170);
        bool clash = c == QColor(Qt::white) || c == windowColour;
        for (const QColor &l : kListed)
            clash = clash || l == c;
        if (clash)
            continue;
        if (++n == index - 25)
            return c;
    }
}

void TFrmTaghvimSalane::FormShow()
{
    m_shown = true;
    m_closed = false;
    // Clearing the current cell stops a combo selection from writing into a day left over from an
    // earlier showing.
    grid->clearCurrent();
    // The shift list must be loaded first: LoadYearShifts checks ids against Palette, and the grid
    // colours come from it.
    LoadShiftList();
    Changed = false;
    if (ShowYearCalendar(Year))
        LoadYearShifts(Year);
}

bool TFrmTaghvimSalane::LoadShiftList()
{
    cbShift->clear();
    Palette.clear();
    // Entry 0 is rest, in white; it is also the combo's first item, with data 0.
    Palette.append({0, QString(), QColor(Qt::white)});
    cbShift->addItem(QStringLiteral("0-استراحت شيفت"), 0);
    QSqlQuery q;
    if (!q.exec(QStringLiteral("SELECT SH_ID, SH_Name FROM tbl_Shifts ORDER BY SH_ID"))) {
        MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return false;
    }
    const QColor window = palette().color(QPalette::Base);
    while (q.next()) {
        // Each shift's colour depends on its position in the list ordered by SH_ID, so adding or
        // deleting a shift can change the colours of the shifts after it.
        const int i = int(Palette.size());
        const PaletteEntry e{q.value(0).toInt(), q.value(1).toString().trimmed().left(50), ShiftColour(i, window)};
        Palette.append(e);
        cbShift->addItem(swatch(e.colour), QStringLiteral("%1-%2").arg(e.shiftId).arg(e.name), e.shiftId);
    }
    cbShift->setCurrentIndex(0);
    return true;
}

QColor TFrmTaghvimSalane::ColourOfShiftId(int shiftId) const
{
    for (const PaletteEntry &e : Palette)
        if (e.shiftId == shiftId)
            return e.colour;
    // An id not in Palette paints in the window's base colour.
    return palette().color(QPalette::Base);
}

bool TFrmTaghvimSalane::ShowYearCalendar(int year)
{
    if (!beginYear(year, QStringLiteral("نمايش تقويم سالانه ") + QString::number(year) + QStringLiteral("  ") + GroupName))
        return false;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Holiday FROM tbl_Holiday WHERE left(Holiday, 4) = :Ar_holiday_year AND Rasmi = 1"));
    q.bindValue(0, QString::number(year));
    // If this query fails, the year is still shown, only without the red official holidays.
    if (q.exec()) {
        while (q.next()) {
            int month = 0, cell = 0;
            if (grid->cellOfDate(q.value(0).toString(), &month, &cell))
                grid->setDayColour(month, cell, QColor(255, 0, 0));
        }
    }
    return true;
}

bool TFrmTaghvimSalane::LoadYearShifts(int year)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT xDate, COALESCE(Sh_Ref, 0) FROM tbl_GroupKariDtl "
                             "WHERE Group_Ref = :Ar_Group_Ref AND xDate BETWEEN :Ar_xDateAz AND :Ar_xDateTa"));
    q.bindValue(0, GroupId);
    // Both bounds are strings in the year/month/day form, so the BETWEEN selects the year's dates
    // by text comparison.
    q.bindValue(1, QStringLiteral("%1/01/01").arg(year));
    q.bindValue(2, QStringLiteral("%1/12/31").arg(year));
    if (!q.exec()) {
        MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return false;
    }
    while (q.next()) {
        int month = 0, cell = 0;
        if (!grid->cellOfDate(q.value(0).toString(), &month, &cell))
            continue;
        // A NULL Sh_Ref reads as 0 through the COALESCE, so a rest day is treated like any other
        // listed entry, since 0 is always in Palette.
        const int id = q.value(1).toInt();
        // A shift no longer listed shows as "not set" and is saved as rest.
        bool listed = false;
        for (const PaletteEntry &e : Palette)
            listed = listed || e.shiftId == id;
        grid->setValue(month, cell, listed ? std::optional<int>(id) : std::nullopt);
    }
    return true;
}

void TFrmTaghvimSalane::CellClick(int month, int cell)
{
    const std::optional<int> v = grid->value(month, cell);
    // A day with no value selects rest. If the value is no longer among the combo's items, the
    // first item is chosen.
    const int index = cbShift->findData(v.value_or(0));
    // setCurrentIndex does not emit activated, so moving the combo here does not write back into
    // the day.
    cbShift->setCurrentIndex(index < 0 ? 0 : index);
    grid->setToolTip(cbShift->currentText());
}

void TFrmTaghvimSalane::cbShiftChange(int index)
{
    // currentMonth 0 means no day is selected, so a selection then changes nothing.
    if (grid->currentMonth() == 0 || index < 0)
        return;
    Changed = true;
    grid->setValue(grid->currentMonth(), grid->currentCell(), cbShift->itemData(index).toInt());
}

void TFrmTaghvimSalane::btnRepeatClick()
{
    if (grid->currentMonth() == 0)
        return;
    const std::optional<int> v = grid->value(grid->currentMonth(), grid->currentCell());
    // Example: with the current cell at 3, cells 3, 10, 17 and so on, up to Cells, take its value
    // in every month. Cells before the current position in each month stay as they were.
    for (int m = 1; m <= YearMonthGrid::Months; ++m)
        for (int c = grid->currentCell(); c <= YearMonthGrid::Cells; c += 7)
            grid->setValue(m, c, v);
    // A repeat changes weeks of days: leaving without saving must ask.
    Changed = true;
}

bool TFrmTaghvimSalane::btnSaveClick()
{
    // Every day of the year in one upsert: a failure leaves the year as it
    // was, and a date another station wrote meanwhile is updated, not doubled.
    QStringList dates, shifts;
    for (const auto &[date, shift] : grid->yearDays()) {
        // Unset days and rest days are both sent as the array element NULL. LoadYearShifts reads
        // them back as 0.
        const int id = shift.value_or(0);
        dates << date;
        shifts << (id == 0 ? QStringLiteral("NULL") : QString::number(id));
    }
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    ok = ok && q.prepare(QStringLiteral(
                  "INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) "
                  "SELECT :g, u.d, u.s FROM unnest(CAST(:dates AS text[]), CAST(:shifts AS int[])) AS u(d, s) "
                  "ON CONFLICT (Group_Ref, xDate) DO UPDATE SET Sh_Ref = EXCLUDED.Sh_Ref"));
    // Bindings and execution are skipped when the transaction or the prepare failed; finishSave
    // then receives false.
    if (ok) {
        q.bindValue(QStringLiteral(":g"), GroupId);
        q.bindValue(QStringLiteral(":dates"), ArrayLiteral(dates));
        q.bindValue(QStringLiteral(":shifts"), ArrayLiteral(shifts));
        ok = q.exec();
    }
    return finishSave(db, ok, q.lastError().text());
}
