/*
 * Lists the daily reports of the logged-in school year, newest date and serial first, with their
 * student and class, narrowed by seven text boxes, a follow-up choice and a date range. Listing
 * takes two statements: the main one orders only report keys, and the row statement fetches the
 * shown columns for a batch of those keys. Every filter change calls RefreshDailyReportList, which
 * restores the base statement, binds the year and inserts the active conditions after WHERE. The
 * first show sets both dates to today and runs the first refresh; a double click opens the edit
 * window for the current report, then refreshes and returns to that report.
 */
#include "FrmAnsReportStudentReport.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "QueryText.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString.
QString P(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsReportStudentReport::TFrmAnsReportStudentReport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(P("FrmAnsReportStudentReport"));
    setWindowTitle(P("گزارش روزانه"));
    setLayoutDirection(Qt::RightToLeft);
    // The dialog is destroyed when it closes, and with it the dataset, model and widgets that have
    // it as parent.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 640);

    qrReportList = new TDataSet(this);
    qrReportList->setObjectName(P("qrReportList"));
    // A year holds 100,000 reports and more, and the first letter typed in a
    // box finds most of them: the list statement orders only the reports'
    // keys (the joins serve the name and class filters and fall away
    // without them), and the row statement reads the columns the grid shows
    // and the edit needs a screenful at a time. The bodies stay on the server.
    m_sql = {P("SELECT r.ReportStd_ID"),
             P("  FROM Ans_ReportStd r"),
             P("  LEFT JOIN Ans_Student s ON s.Student_Id = r.Student_Ref"),
             P("  LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_Ref"),
             P(" WHERE r.xYear_Ref = :Ar_xYear_Ref"),
             P(" ORDER BY r.xDate DESC, r.Serial DESC")};
    qrReportList->setSql(m_sql);
    // Fetches rows by matching ReportStd_ID against an integer array parameter; xBody is not
    // selected, and the edit window reads it itself by id.
    qrReportList->setRowSql(
        {P("SELECT r.ReportStd_ID, r.Serial, r.xDate, r.ReportTitle, r.xPrint, r.xExport, r.MasoolPeigiri,"),
         P("       r.Description, r.NiazBePeigiri, r.xUser, t.ReportType, s.Name, s.Family, s.Code, c.ClassName"),
         P("  FROM Ans_ReportStd r"),
         P("  LEFT JOIN Ans_ReportType t ON t.ReportType_Id = r.ReportType_Ref"),
         P("  LEFT JOIN Ans_Student s ON s.Student_Id = r.Student_Ref"),
         P("  LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_Ref"),
         P(" WHERE r.ReportStd_ID = ANY (CAST(:Ar_Keys AS integer[]))")});
    qrReportList->setKeyField(P("ReportStd_ID"));

    auto *layout = new QVBoxLayout(this);
    auto *filters = new QGroupBox(this);
    auto *grid = new QGridLayout(filters);
    // Adds a captioned filter box to the grid; every change of its text refilters the list at
    // once.
    auto box = [&](QLineEdit **edit, const char *name, const char *caption, int row, int col) {
        *edit = new QLineEdit(filters);
        (*edit)->setObjectName(P(name));
        grid->addWidget(new QLabel(P(caption), filters), row, col);
        grid->addWidget(*edit, row, col + 1);
        connect(*edit, &QLineEdit::textChanged, this, [this] { RefreshDailyReportList(); });
    };
    box(&srch_Mozoo, "srch_Mozoo", "عنوان گزارش", 0, 0);
    box(&srch_Matn, "srch_Matn", "متن گزارش", 0, 2);
    box(&srch_Masool, "srch_Masool", "مسئول پيگيري", 0, 4);
    box(&srch_Desc, "srch_Desc", "توضيحات", 0, 6);
    box(&srch_Name, "srch_Name", "نام", 1, 0);
    box(&srch_Family, "srch_Family", "نام خانوادگي", 1, 2);
    box(&srch_Class, "srch_Class", "کلاس", 1, 4);

    auto *niaz = new QGroupBox(P("نياز به پيگيري"), filters);
    auto *niazRow = new QHBoxLayout(niaz);
    auto *group = new QButtonGroup(this);
    // The buttons get ids 0, 1 and 2 in this order, but the refresh reads which button is checked,
    // not the id.
    const char *const choices[] = {"ندارد", "دارد", "همه"};
    for (int i = 0; i < 3; ++i) {
        rg_Niaz[i] = new QRadioButton(P(choices[i]), niaz);
        group->addButton(rg_Niaz[i], i);
        niazRow->addWidget(rg_Niaz[i]);
    }
    // "All" is preset, so at first the list is not filtered by follow-up.
    rg_Niaz[2]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { RefreshDailyReportList(); });
    grid->addWidget(niaz, 1, 6, 1, 2);

    auto *dates = new QHBoxLayout;
    cbDate = new QCheckBox(P("از تاريخ :"), filters);
    cbDate->setObjectName(P("cbDate"));
    // The date filter is on from the start; with both dates set to today in showEvent, the first
    // list holds only today's reports.
    cbDate->setChecked(true);
    DateEdit_Az = new TDateEdit(filters);
    DateEdit_Az->setObjectName(P("DateEdit_Az"));
    DateEdit_Ta = new TDateEdit(filters);
    DateEdit_Ta->setObjectName(P("DateEdit_Ta"));
    DateEdit_Az->setMinimumWidth(95);
    DateEdit_Ta->setMinimumWidth(95);
    auto picker = [&](TDateEdit *edit) {
        auto *b = new QPushButton(QStringLiteral("..."), filters);
        b->setFixedWidth(28);
        // The edit is the connection's context object, so the connection ends when that edit is
        // destroyed.
        connect(b, &QPushButton::clicked, edit, [edit] { PickDateForEdit(edit); });
        return b;
    };
    dates->addWidget(cbDate);
    dates->addWidget(DateEdit_Az);
    dates->addWidget(picker(DateEdit_Az));
    dates->addWidget(new QLabel(P("تا تاريخ"), filters));
    dates->addWidget(DateEdit_Ta);
    dates->addWidget(picker(DateEdit_Ta));
    dates->addStretch();
    grid->addLayout(dates, 2, 0, 1, 8);
    layout->addWidget(filters);
    connect(cbDate, &QCheckBox::toggled, this, [this] { RefreshDailyReportList(); });
    connect(DateEdit_Az, &TDateEdit::dateTextChanged, this, [this] { RefreshDailyReportList(); });
    connect(DateEdit_Ta, &TDateEdit::dateTextChanged, this, [this] { RefreshDailyReportList(); });

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(P("wwDBGrid1"));
    model = new TDataSetModel(qrReportList, this);
    model->setColumns({P("Serial"), P("xDate"), P("Name"), P("Family"), P("ClassName"), P("ReportTitle"), P("xPrint"),
                       P("xExport"), P("MasoolPeigiri"), P("Description")},
                      {P("سريال"), P("تاريخ گزارش"), P("نام"), P("فاميلي"), P("کلاس"), P("عنوان گزارش"), P("پرينت"),
                       P("خروجي"), P("مسئول پيگيري"), P("توضيحات")});
    model->setFormatter(P("xDate"), [](const QVariant &v) -> QVariant {
        // Dates appear as Jalali strings with the right-to-left mark removed.
        return DateToJalaliStr(v.toDateTime()).remove(RightToLeftMark);
    });
    // The grid is read-only; reports change only in the edit window opened by a double click.
    model->setReadOnly(true);
    wwDBGrid1->setModel(model);
    model->attachView(wwDBGrid1);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(wwDBGrid1, 1);
    auto *bottom = new QHBoxLayout;
    recordCount = new TDorvDBRecordCount(this);
    recordCount->setDataSet(qrReportList);
    bottom->addWidget(recordCount);
    bottom->addStretch();
    bottom->addWidget(new QLabel(P("دوبار کليک براي ويرايش گزارش"), this));
    layout->addLayout(bottom);
    connect(wwDBGrid1, &QTableView::doubleClicked, this, [this] { wwDBGrid1DblClick(); });
}

void TFrmAnsReportStudentReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show sets the dates and refreshes, so showing the dialog again keeps the
    // filters already entered.
    if (m_shown)
        return;
    m_shown = true;
    // Today comes from the server when DMMain exists, otherwise from the local clock.
    const QDateTime today = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    {
        // Blocked so that setting the two dates does not start two refreshes before the one below.
        const QSignalBlocker a(DateEdit_Az), b(DateEdit_Ta);
        DateEdit_Az->setDateValue(QDateTime(today.date(), QTime(0, 0)));
        DateEdit_Ta->setDateValue(QDateTime(today.date(), QTime(0, 0)));
    }
    RefreshDailyReportList();
}

void TFrmAnsReportStudentReport::RefreshDailyReportList()
{
    qrReportList->close();
    // Restoring m_sql throws away the conditions inserted by the previous refresh; without it they
    // would pile up from call to call.
    qrReportList->setSql(m_sql);
    qrReportList->setParam(P("Ar_xYear_Ref"), LoginContext().YearId);
    QStringList terms;
    auto like = [&](QLineEdit *box, const char *expression) {
        // A blank or spaces-only box adds no condition; otherwise the untrimmed text is passed to
        // LikeCondition.
        if (!box->text().trimmed().isEmpty())
            terms << LikeCondition(P(expression), box->text());
    };
    like(srch_Mozoo, "r.ReportTitle");
    like(srch_Matn, "r.xBody");
    like(srch_Masool, "r.MasoolPeigiri");
    like(srch_Desc, "r.Description");   // the report's remark, never the student's
    // The third button, "all", adds no condition.
    if (rg_Niaz[0]->isChecked())
        terms << P("r.NiazBePeigiri = 0");
    else if (rg_Niaz[1]->isChecked())
        terms << P("r.NiazBePeigiri = 1");
    like(srch_Name, "s.Name");
    like(srch_Family, "s.Family");
    like(srch_Class, "c.ClassName");
    if (cbDate->isChecked()) {
        // The range runs from midnight of the first date to 23:59:59 of the second, so two equal
        // dates cover that whole day; a first date later than the second matches nothing.
        terms << P("r.xDate Between :Ar_DateAz  AND :Ar_DateTa");
        qrReportList->setParam(P("Ar_DateAz"), QDateTime(DateEdit_Az->dateValue().date(), QTime(0, 0)));
        qrReportList->setParam(P("Ar_DateTa"), QDateTime(DateEdit_Ta->dateValue().date(), QTime(23, 59, 59)));
    }
    // Inserted one by one right after WHERE: the last inserted comes first,
    // so insert in reverse to keep the table's order.
    for (auto it = terms.crbegin(); it != terms.crend(); ++it)
        AddWhereCondition(qrReportList, *it, P("AND"));
    // When the date box is unchecked, the date parameters are neither set nor used.
    qrReportList->open();
}

void TFrmAnsReportStudentReport::wwDBGrid1DblClick()
{
    // An empty list has no report to open.
    if (!qrReportList->isActive() || qrReportList->currentRow() < 0)
        return;
    const QVariant id = qrReportList->value(P("ReportStd_ID"));
    // The edit window receives the report id as its tag, which its load uses to read the row.
    ShowFormByClassWithTag(P("TFrmAnsReportStudentEdit"), id.toInt());
    // After the call returns, the list is read again so that changes made in the edit window are
    // shown, and the cursor is moved back to the same report by id.
    RefreshDailyReportList();
    qrReportList->locate(P("ReportStd_ID"), id);
}
