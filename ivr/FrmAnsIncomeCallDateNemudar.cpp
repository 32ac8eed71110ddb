/*
 * Builds a two-tab dialog that charts call counts as bars: calls per day over a chosen date range,
 * and calls per Jalali month over a chosen school year. The static DailyCounts and MonthlyCounts
 * run grouped SQL against Ans_IncomeCall and fill parallel label and value lists. RefreshChart
 * picks the query for the current tab and hands both lists to that tab's chart panel. The date
 * boxes, the year combo and the tab switch all call RefreshChart, but only once the first
 * showEvent has set m_shown. Because of that, setting up those widgets in the constructor runs no
 * query.
 */
#include "FrmAnsIncomeCallDateNemudar.h"

#include "ChartPanel.h"
#include "DateEdit.h"
#include "HelpViewer.h"
#include "Jalali.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Removes every U+200F right-to-left mark from a date text, so chart labels and date boxes get the
// bare digits; the argument is taken by value, so the caller's string is untouched.
QString noMark(QString s) { return s.remove(QChar(0x200F)); }
}

// Index 0 holds month 1 and index 11 holds month 12. MonthlyCounts looks a name up with its month
// number minus one, and QStringList::value gives an empty label for any number outside 1..12.
const QStringList &TFrmAnsIncomeCallDateNemudar::MonthNames()
{
    static const QStringList names = {
        QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"), QStringLiteral("تير"),
        QStringLiteral("مرداد"),   QStringLiteral("شهريور"),   QStringLiteral("مهر"),   QStringLiteral("آبان"),
        QStringLiteral("آذر"),     QStringLiteral("دي"),       QStringLiteral("بهمن"),  QStringLiteral("اسفند")};
    return names;
}

QPair<QDateTime, QDateTime> TFrmAnsIncomeCallDateNemudar::SchoolYearRange(int y)
{
    // Half-open range between the midnights that start month 7 of y and month 7 of y+1. For
    // example, y = 1402 gives [1402/07/01 00:00, 1403/07/01 00:00), which covers all of 1403/06
    // and nothing of 1403/07.
    return {Jalali::toGregorian(y, 7, 1).startOfDay(), Jalali::toGregorian(y + 1, 7, 1).startOfDay()};
}

bool TFrmAnsIncomeCallDateNemudar::DailyCounts(const QSqlDatabase &db, const QDate &from, const QDate &to,
                                              QStringList &labels, QList<qreal> &values, QString *error)
{
    // Both lists are emptied first, so a failed query leaves the caller with empty lists plus the
    // error text.
    labels.clear();
    values.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Days without calls produce no row, so the chart shows only days that had calls, in ascending
    // order.
    q.prepare(QStringLiteral("SELECT StartTime::date AS xDay, count(*) AS TotalCall FROM Ans_IncomeCall "
                             "WHERE StartTime >= :az AND StartTime < :ta GROUP BY 1 ORDER BY 1"));
    q.bindValue(QStringLiteral(":az"), from.startOfDay());
    // The upper bound is midnight after `to`, compared with `<`, so calls at any hour of the last
    // day count; to = 2024-03-10 binds 2024-03-11 00:00. If from is later than to, the range is
    // empty: true comes back with empty lists.
    q.bindValue(QStringLiteral(":ta"), to.addDays(1).startOfDay());
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        labels << noMark(DateToJalaliStr(q.value(0).toDate()));
        values << q.value(1).toDouble();
    }
    return true;
}

bool TFrmAnsIncomeCallDateNemudar::MonthlyCounts(const QSqlDatabase &db, int y, QStringList &labels,
                                                QList<qreal> &values, QString *error)
{
    labels.clear();
    values.clear();
    // The inner query counts calls per day; the outer one adds the days into months by the month
    // number Str_GetNumberOfMonthShamsi returns, which is used below as 1..12. The sort key (m +
    // 5) % 12 maps month 7 to 0, 12 to 5, 1 to 6 and 6 to 11, which gives school-year order.
    const auto range = SchoolYearRange(y);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Mehr (7) first, Shahrivar (6) last.
    q.prepare(QStringLiteral(
        "SELECT Str_GetNumberOfMonthShamsi(xDay) AS MonthNo, sum(n)::int AS CountCall "
        "FROM (SELECT StartTime::date::timestamp AS xDay, count(*) AS n FROM Ans_IncomeCall "
        "      WHERE StartTime >= :az AND StartTime < :ta GROUP BY 1) d "
        "GROUP BY 1 ORDER BY (Str_GetNumberOfMonthShamsi(xDay) + 5) % 12"));
    q.bindValue(QStringLiteral(":az"), range.first);
    q.bindValue(QStringLiteral(":ta"), range.second);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Months without calls have no row, so fewer than twelve bars can appear, and a bar's position
    // then no longer matches its month; the label still names it.
    while (q.next()) {
        const int m = q.value(0).toInt();
        labels << MonthNames().value(m - 1);
        values << q.value(1).toDouble();
    }
    return true;
}

TFrmAnsIncomeCallDateNemudar::TFrmAnsIncomeCallDateNemudar(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("نمودار آمار گزارشات در هر روز"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1100, 700);
    auto *outer = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    outer->addWidget(PageControl);

    auto *dayPage = new QWidget(this);
    auto *dayBox = new QVBoxLayout(dayPage);
    auto *dayTop = new QHBoxLayout;
    // Adds a caption, a date box preset to today and a "..." picker button. `edit` is a reference
    // to the member, and it is assigned before the connects, so both lambdas capture the new
    // widget rather than the null pointer.
    auto dateBox = [&](TDateEdit *&edit, const QString &caption, const QString &name) {
        dayTop->addWidget(new QLabel(caption, dayPage));
        edit = new TDateEdit(dayPage);
        edit->setObjectName(name);
        edit->SetDateText(noMark(DateToJalaliStr(QDate::currentDate())));
        dayTop->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), dayPage);
        pick->setFixedWidth(28);
        dayTop->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
        // A changed date redraws only after the first show; before that, showEvent does the first
        // draw.
        connect(edit, &TDateEdit::changed, this, [this] {
            if (m_shown)
                RefreshChart();
        });
    };
    dateBox(EdtDateAz, QStringLiteral("از تاريخ"), QStringLiteral("EdtDateAz"));
    dateBox(EdtDateTa, QStringLiteral("تا تاريخ"), QStringLiteral("EdtDateTa"));
    dayTop->addStretch(1);
    dayBox->addLayout(dayTop);
    ChartDay = new TChartPanel(dayPage);
    ChartDay->setObjectName(QStringLiteral("ChartDay"));
    ChartDay->setTitle(QStringLiteral("نمودار تماس تلفن گويا به تفكيك روز"));
    ChartDay->setValueAxisVisible(false);
    ChartDay->setDepthPercent(40);   // the call charts start deep; "سه بعدي" sets 10
    dayBox->addWidget(ChartDay, 1);
    PageControl->addTab(dayPage, QStringLiteral("نمودار روزانه"));

    auto *monthPage = new QWidget(this);
    auto *monthBox = new QVBoxLayout(monthPage);
    auto *monthTop = new QHBoxLayout;
    monthTop->addWidget(new QLabel(QStringLiteral("انتخاب سال تحصيلي :"), monthPage));
    cbYear = new QComboBox(monthPage);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    // The year list runs from 1384 through the year after the current Jalali year, and each item's
    // data is the year as an int, which RefreshChart reads.
    const int thisYear = Jalali::fromGregorian(QDate::currentDate()).year;
    for (int y = 1384; y <= thisYear + 1; ++y)
        cbYear->addItem(QString::number(y), y);
    monthTop->addWidget(cbYear);
    monthTop->addStretch(1);
    monthBox->addLayout(monthTop);
    ChartMonth = new TChartPanel(monthPage);
    ChartMonth->setObjectName(QStringLiteral("ChartMonth"));
    ChartMonth->setValueAxisVisible(false);
    ChartMonth->setDepthPercent(40);
    monthBox->addWidget(ChartMonth, 1);
    PageControl->addTab(monthPage, QStringLiteral("نمودار ماهانه"));
    // The monthly tab is selected at start. No query runs here, because currentChanged is
    // connected later and m_shown is still false.
    PageControl->setCurrentIndex(1);

    // The current school year's xYear.
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT xYear FROM Ans_Year WHERE xYear_Id = ?"));
        q.addBindValue(LoginContext().YearId);
        // If the query fails, finds no row, or its year text is not in the list, the index becomes
        // -1 and no year is chosen. RefreshChart then reads currentData() as 0 and skips the
        // monthly query.
        const int at = q.exec() && q.next() ? cbYear->findText(q.value(0).toString().trimmed()) : -1;
        cbYear->setCurrentIndex(at);
    }
    connect(cbYear, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown)
            RefreshChart();
    });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            RefreshChart();
    });
}

void TFrmAnsIncomeCallDateNemudar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; only the first one maximises the window and draws the chart.
    if (m_shown)
        return;
    m_shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    RefreshChart();
}

void TFrmAnsIncomeCallDateNemudar::RefreshChart()
{
    QStringList labels;
    QList<qreal> values;
    QString error;
    bool ok = true;
    // Only the visible tab's query runs; the other chart keeps whatever it last showed.
    if (PageControl->currentIndex() == 0) {
        const QDate from = EdtDateAz->dateValue().date();
        const QDate to = EdtDateTa->dateValue().date();
        // An invalid date in either box skips the query, but setData still gets the empty lists,
        // so the old bars are cleared.
        if (from.isValid() && to.isValid())
            ok = DailyCounts(QSqlDatabase::database(), from, to, labels, values, &error);
        ChartDay->setData(labels, values);
    } else {
        const int y = cbYear->currentData().toInt();
        // With no year chosen (y = 0) there is no query and no title change, and the chart is
        // cleared.
        if (y > 0) {
            // The title is set before the query, so it names the year even when the query fails.
            ChartMonth->setTitle(QStringLiteral("نمودار ماهانه تماس تلفن گويا سال تحصيلي ") + QString::number(y)
                                 + QStringLiteral(" - ") + QString::number(y + 1));
            ok = MonthlyCounts(QSqlDatabase::database(), y, labels, values, &error);
        }
        ChartMonth->setData(labels, values);
    }
    // Only a failed query raises the dialog; an empty result is not an error.
    if (!ok)
        MessageDlgPersian(QStringLiteral("خطا"), error, TMsgDlgButtons(mbOK), mtError);
}

void TFrmAnsIncomeCallDateNemudar::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the chart's help page; every other key, Esc included, goes to QDialog's handling.
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("TelGooya_CallChart.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}
