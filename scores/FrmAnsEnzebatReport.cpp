/*
 * Builds a dialog over two queries for the logged-in school year: qrReport lists each discipline
 * event with its student, class and date, and qrChart counts events per item title. Each refresh
 * restores the saved SQL, adds the date range and, for the list, the search boxes' conditions,
 * then opens only the query of the current tab. Date, checkbox, search and tab changes all
 * refresh, but only after the first show sets m_shown, so building the widgets runs no query. The
 * list feeds a sortable grid and a printable HTML layout; the chart feeds a panel showing counts
 * and percentages.
 */
#include "FrmAnsEnzebatReport.h"

#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsEnzebatReport::TFrmAnsEnzebatReport(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("گزارش جامع عملكرد انضباطي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 640);

    qrReport = new TDataSet(this);
    // The LEFT JOIN keeps students without a class, with a null ClassName. Header clicks sort only
    // the proxy, so this ORDER BY stays the row order of qrReport itself.
    qrReport->setSql({QStringLiteral("SELECT Std.Name, Std.Family, Std.Code, Enz.xDesc AS EnzName, Cls.ClassName, se.xDate"),
                      QStringLiteral("FROM Ans_StdEnzebat se JOIN Ans_Enzebat Enz ON Enz.Enz_Id = se.Enz_Ref"),
                      QStringLiteral("JOIN Ans_Student Std ON Std.Student_Id = se.Student_Ref"),
                      QStringLiteral("LEFT JOIN Ans_Class Cls ON Cls.Class_Id = Std.Class_Ref"),
                      QStringLiteral("WHERE se.xYear_Ref = :Ar_xYear_Ref"),
                      QStringLiteral("ORDER BY se.xDate, Std.Family")});
    qrChart = new TDataSet(this);
    // One bar per title: two items of the same title are one bar.
    qrChart->setSql({QStringLiteral("SELECT Enz.xDesc AS EnzName, count(*) AS CountEnz"),
                     QStringLiteral("FROM Ans_StdEnzebat se JOIN Ans_Enzebat Enz ON Enz.Enz_Id = se.Enz_Ref"),
                     QStringLiteral("WHERE se.xYear_Ref = :Ar_xYear_Ref"),
                     QStringLiteral("GROUP BY Enz.xDesc ORDER BY Enz.xDesc")});
    // Kept because AddWhereCondition edits the query text; each refresh restores these copies so
    // conditions from earlier refreshes do not pile up.
    m_savedReportSql = qrReport->sql();
    m_savedChartSql = qrChart->sql();

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbDate = new QCheckBox(QStringLiteral("از تاريخ"), this);
    cbDate->setObjectName(QStringLiteral("cbDate"));
    cbDate->setChecked(true);
    top->addWidget(cbDate);
    auto dateBox = [&](TDateEdit *&edit, const QString &name) {
        edit = new TDateEdit(this);
        edit->setObjectName(name);
        // Both dates start at today; the right-to-left mark U+200F is stripped from the Jalali
        // text before it goes into the edit.
        edit->SetDateText(DateToJalaliStr(QDate::currentDate()).remove(QChar(0x200F)));
        top->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), this);
        pick->setFixedWidth(28);
        top->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
        // The m_shown guard means date changes made before the first show, including this setup,
        // run no query.
        connect(edit, &TDateEdit::changed, this, [this] {
            if (m_shown)
                RefreshDisciplineReport();
        });
    };
    dateBox(EdtDateAz, QStringLiteral("EdtDateAz"));
    top->addWidget(new QLabel(QStringLiteral("تا تاريخ"), this));
    dateBox(EdtDateTa, QStringLiteral("EdtDateTa"));
    top->addStretch(1);
    outer->addLayout(top);
    connect(cbDate, &QCheckBox::toggled, this, [this] {
        if (m_shown)
            RefreshDisciplineReport();
    });

    PageControl = new QTabWidget(this);
    outer->addWidget(PageControl, 1);
    auto *listPage = new QWidget(PageControl);
    auto *lp = new QVBoxLayout(listPage);
    auto *search = new QHBoxLayout;
    auto box = [&](TKvpEditBox *&b, const QString &name, const QString &hint) {
        b = TKvpEditBox::searchBox(listPage, name, hint, [this] {
            if (m_shown)
                RefreshDisciplineReport();
        });
        search->addWidget(b);
    };
    box(SrchEnz, QStringLiteral("SrchEnz"), QStringLiteral("عملكرد"));
    box(SrchCode, QStringLiteral("SrchCode"), QStringLiteral("کد عضويت"));
    box(SrchFamily, QStringLiteral("SrchFamily"), QStringLiteral("نام خانوادگي"));
    box(SrchName, QStringLiteral("SrchName"), QStringLiteral("نام"));
    box(SrchClass, QStringLiteral("SrchClass"), QStringLiteral("نام كلاس"));
    lp->addLayout(search);
    model = new TDataSetModel(qrReport, this);
    model->setColumns({QStringLiteral("EnzName"), QStringLiteral("Code"), QStringLiteral("Family"), QStringLiteral("Name"),
                       QStringLiteral("ClassName"), QStringLiteral("xDate")},
                      {QStringLiteral("عملكرد"), QStringLiteral("کد عضويت"), QStringLiteral("نام خانوادگي"),
                       QStringLiteral("نام"), QStringLiteral("نام كلاس"), QStringLiteral("تاريخ انجام")});
    model->setReadOnly(true);
    model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    model->setFormatter(QStringLiteral("xDate"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    proxy = new QSortFilterProxyModel(this);
    // Sorts on Qt::EditRole rather than the default display role.
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(model);
    DBGrid1 = new QTableView(listPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    lp->addWidget(DBGrid1, 1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Descending on the first click, then alternating.
        m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder
                                                                                   : Qt::DescendingOrder;
        // Remembered so the next click on the same column flips; RefreshDisciplineReport resets it
        // to -1, so the first click after a reload is descending again.
        m_sortColumn = column;
        proxy->sort(column, m_sortOrder);
    });
    auto *bottom = new QHBoxLayout;
    RecordCount = new TDorvDBRecordCount(listPage);
    RecordCount->setMask(QStringLiteral("ركورد #R از #N"));
    RecordCount->setDataSet(qrReport);
    bottom->addWidget(RecordCount);
    bottom->addStretch(1);
    BtnPrint = new QPushButton(QStringLiteral("چاپ"), listPage);
    BtnDesign = new QPushButton(QStringLiteral("ويرايش..."), listPage);
    // Layout design is offered only when IsAdmin is non-zero.
    BtnDesign->setEnabled(LoginContext().IsAdmin != 0);
    bottom->addWidget(BtnPrint);
    bottom->addWidget(BtnDesign);
    lp->addLayout(bottom);
    PageControl->addTab(listPage, QStringLiteral("ليست اسامي"));
    connect(BtnPrint, &QPushButton::clicked, this, [this] { print(false); });
    connect(BtnDesign, &QPushButton::clicked, this, [this] { print(true); });

    Chart = new TChartPanel(PageControl);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setTitle(QStringLiteral("نمودار انضباطي مدرسه"));
    Chart->setMarkStyle(TChartPanel::CountAndPercent);
    Chart->setLegendVisible(true);
    PageControl->addTab(Chart, QStringLiteral("نمودار"));
    // A tab change must refresh, because only the current tab's query is ever opened.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            RefreshDisciplineReport();
    });
}

void TFrmAnsEnzebatReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show resets to the list tab and loads; later shows keep the tab, filters and
    // rows as they were.
    if (m_shown)
        return;
    m_shown = true;
    PageControl->setCurrentIndex(0);
    RefreshDisciplineReport();
}

void TFrmAnsEnzebatReport::setRange(TDataSet *qr)
{
    // An unchecked box, or either date that is not valid, drops the range filter and leaves the
    // whole school year.
    const QDate from = EdtDateAz->dateValue().date(), to = EdtDateTa->dateValue().date();
    // [first day, the day after the last): the last second of the last day counts.
    if (cbDate->isChecked() && from.isValid() && to.isValid()) {
        AddWhereCondition(qr, QStringLiteral("(se.xDate >= :Ar_DateAz AND se.xDate < :Ar_DateTa)"), QStringLiteral("AND"));
        qr->setParam(QStringLiteral("Ar_DateAz"), from.startOfDay());
        // Example: from day D to day D+2 binds D 00:00 and D+3 00:00, so every moment of D+2 is
        // inside and nothing of D+3 is.
        qr->setParam(QStringLiteral("Ar_DateTa"), to.addDays(1).startOfDay());
    }
    // The year filter is part of both base queries, so it is bound whether or not a range was
    // added.
    qr->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
}

QString TFrmAnsEnzebatReport::SearchCondition() const
{
    QStringList terms;
    // Blank boxes add nothing; each filled box adds one folded LIKE term, and all terms must hold.
    const auto add = [&terms](const TKvpEditBox *b, const QString &expression, TLikeMatch match) {
        if (const QString t = b->text().trimmed(); !t.isEmpty())
            terms << FoldedLikeCondition(expression, t, match);
    };
    add(SrchEnz, QStringLiteral("Enz.xDesc"), lmContains);
    // The code is truncated and cast through numeric to text, so a stored 1234.0 is matched as the
    // text 1234.
    add(SrchCode, QStringLiteral("trunc(Std.Code)::numeric::text"), lmContains);
    add(SrchFamily, QStringLiteral("Std.Family"), lmContains);
    add(SrchName, QStringLiteral("Std.Name"), lmContains);
    add(SrchClass, QStringLiteral("Cls.ClassName"), lmContains);
    // An empty string means no search filter at all.
    return terms.join(QStringLiteral(" AND "));
}

void TFrmAnsEnzebatReport::RefreshDisciplineReport()
{
    // The chart tab ignores the search boxes: only the year and the date range apply to it.
    if (PageControl->currentIndex() == 1) {
        qrChart->close();
        qrChart->setSql(m_savedChartSql);
        setRange(qrChart);
        if (!qrChart->open()) {
            // On failure the chart keeps the data it showed before.
            MessageDlgPersian(QStringLiteral("خطا"), qrChart->lastError(), mbOK, mtError);
            return;
        }
        QStringList labels;
        QList<qreal> values;
        // Titles and counts are read row by row into parallel lists, in the query's title order.
        for (int r = 0; r < qrChart->rowCount(); ++r) {
            labels << qrChart->value(r, QStringLiteral("EnzName")).toString().trimmed();
            values << qrChart->value(r, QStringLiteral("CountEnz")).toDouble();
        }
        Chart->setData(labels, values);
        return;
    }
    qrReport->close();
    qrReport->setSql(m_savedReportSql);
    setRange(qrReport);
    if (const QString c = SearchCondition(); !c.isEmpty())
        AddWhereCondition(qrReport, u'(' + c + u')', QStringLiteral("AND"));
    // sort(-1) returns the proxy to source order, the query's date and family order, before the
    // reload.
    proxy->sort(-1);
    m_sortColumn = -1;
    if (!qrReport->open())
        MessageDlgPersian(QStringLiteral("خطا"), qrReport->lastError(), mbOK, mtError);
}

// Bracketed fields name a dataset and column registered in PrepareReport as FrxReport and
// FrxCenter; the spans with ids mDate, mDateAz and mDateTa are filled through setText.
QString TFrmAnsEnzebatReport::ReportLayout()
{
    return QStringLiteral(
        "<!--page size=\"A4\" orientation=\"portrait\" margins=\"10\"-->\n"
        "<html><head><style>body { font-family: Tahoma; font-size: 9pt; } th { background-color: #e4e4f0; }</style></head>\n"
        "<body dir=\"rtl\">\n"
        "<!--pageheader-->\n"
        "<table width=\"100%\" border=\"0\"><tr><td width=\"30%\">تاريخ: <span id=\"mDate\"></span></td>\n"
        "<td align=\"center\"><b>[FrxCenter.\"CenterName\"]</b><br/>گزارش جامع عملكرد انضباطي</td>\n"
        "<td width=\"30%\" align=\"left\">صفحه [Page] از [TotalPages]</td></tr></table>\n"
        "<p align=\"center\">از تاريخ <span id=\"mDateAz\"></span> تا تاريخ <span id=\"mDateTa\"></span></p>\n"
        "<!--/pageheader-->\n"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
        "<tr><th>رديف</th><th>عملكرد</th><th>کد عضويت</th><th>نام خانوادگي</th><th>نام</th><th>نام كلاس</th><th>تاريخ انجام</th></tr>\n"
        "<!--band FrxReport-->\n"
        "<tr><td align=\"center\">[Line]</td><td>[FrxReport.\"EnzName\"]</td><td align=\"center\">[FrxReport.\"Code\"]</td>"
        "<td>[FrxReport.\"Family\"]</td><td>[FrxReport.\"Name\"]</td><td>[FrxReport.\"ClassName\"]</td>"
        "<td align=\"center\">[FrxReport.\"xDate\"|date]</td></tr>\n"
        "<!--/band-->\n"
        "</table>\n</body></html>\n");
}

bool TFrmAnsEnzebatReport::PrepareReport(TReport &report)
{
    // An unopened or empty list builds no report, so print then shows nothing.
    if (!qrReport->isActive() || qrReport->isEmpty())
        return false;
    report.setTemplateText(ReportLayout(), QStringLiteral("EnzebatReport"));
    report.addDataset(QStringLiteral("FrxReport"), qrReport);
    report.addDataset(QStringLiteral("FrxCenter"), CurrentSchoolData());
    report.setText(QStringLiteral("mDate"), ServerDateText());
    // With the range off, both date spans print empty, matching the unfiltered list.
    const bool ranged = cbDate->isChecked();
    report.setText(QStringLiteral("mDateAz"), ranged ? EdtDateAz->text() : QString());
    report.setText(QStringLiteral("mDateTa"), ranged ? EdtDateTa->text() : QString());
    return true;
}

void TFrmAnsEnzebatReport::print(bool design)
{
    TReport report;
    if (!PrepareReport(report))
        return;
    ShowOrDesignReport(&report, this, design, true);
}

void TFrmAnsEnzebatReport::keyPressEvent(QKeyEvent *event)
{
    // F1 opens this window's help page and is consumed; every other key goes to QDialog.
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("Enzebat_Report.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}
