/*
 * Keeps a daily log of reports about students for the current year. The grid shows the reports of
 * the student under the cursor in the student list, narrowed by the serial, title, body and date
 * filters, and the panel below shows the current report or takes a new one. A save writes one
 * report for each marked student, or rewrites the single report being edited. m_mode and
 * m_suspended decide whether the grid follows the student list. Printing and the GIF export reopen
 * each student's reports under the same filters.
 */
#include "FrmAnsReportStudent.h"

#include "AnsSdiDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "QueryText.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportExport.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString; the file's Persian captions and SQL texts go through it.
QString R(const char *text) { return QString::fromUtf8(text); }

const char *const NoStudentMarked = "دانش آموزي از ليست انتخاب نشده ! ...";

// Builds the small button beside a date box that opens the date picker for that box; the edit is
// the connection's context, so the connection ends with the edit.
QPushButton *pickerButton(QWidget *parent, TDateEdit *edit)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(28);
    QObject::connect(b, &QPushButton::clicked, edit, [edit] { PickDateForEdit(edit); });
    return b;
}
}

TFrmAnsReportStudent::TFrmAnsReportStudent(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(R("FrmAnsReportStudent"));
    setWindowTitle(R("گزارش روزانه دانش آموزان"));
    resize(1180, 720);

    qrReportList = new TDataSet(this);
    qrReportList->setObjectName(R("qrReportList"));
    // m_reportSql is kept as the base text. Each reload resets the query to it before the filter
    // terms are added, so terms from an earlier filter do not pile up.
    m_reportSql = {R("SELECT r.*, t.ReportType"), R("  FROM Ans_ReportStd r"),
                   R("  LEFT JOIN Ans_ReportType t ON t.ReportType_Id = r.ReportType_Ref"),
                   R(" WHERE r.xYear_Ref = :Ar_xYear_Ref AND r.Student_Ref = :Ar_Student_Ref"),
                   R(" ORDER BY r.xDate DESC, r.Serial DESC")};
    qrReportList->setSql(m_reportSql);
    qrReportList->setKeyField(R("ReportStd_ID"));
    // While printing, m_printReports holds one student's reports; studentRow reopens it for each
    // student record.
    m_printReports = new TDataSet(this);
    m_printReports->setObjectName(R("qrPrintReports"));
    m_center = new TDataSet(this);
    m_center->setSql({R("SELECT * FROM Ans_Center WHERE Center_Id = :Ar_Center_Ref")});
    qrReportType = new TDataSet(this);
    qrReportType->setObjectName(R("qrReportType"));
    qrReportType->setSql({R("SELECT * FROM Ans_ReportType ORDER BY ReportType")});

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(4, 4, 4, 4);

    // Filters of the report grid.
    auto *filters = new QHBoxLayout;
    // Each filter box reruns FilterReportList on every change of its text.
    auto filterBox = [&](QLineEdit **box, const char *name, const char *hint, int width) {
        *box = new QLineEdit(ClientPanel);
        (*box)->setObjectName(R(name));
        (*box)->setPlaceholderText(R(hint));
        (*box)->setFixedWidth(width);
        filters->addWidget(*box);
        connect(*box, &QLineEdit::textChanged, this, [this] { FilterReportList(); });
    };
    filterBox(&srch_Serial, "srch_Serial", "سريال", 70);
    filterBox(&srch_Title, "srch_Title", "عنوان گزارش", 140);
    filterBox(&srch_Body, "srch_Body", "متــن", 140);
    cbDate = new QCheckBox(R("از تاريخ :"), ClientPanel);
    cbDate->setObjectName(R("cbDate"));
    // The date filter starts on, and FormShow sets both dates to the server's today, so the grid
    // first shows only today's reports.
    cbDate->setChecked(true);
    DateEdit_Az = new TDateEdit(ClientPanel);
    DateEdit_Az->setObjectName(R("DateEdit_Az"));
    DateEdit_Ta = new TDateEdit(ClientPanel);
    DateEdit_Ta->setObjectName(R("DateEdit_Ta"));
    DateEdit_Az->setMinimumWidth(95);
    DateEdit_Ta->setMinimumWidth(95);
    filters->addWidget(cbDate);
    filters->addWidget(DateEdit_Az);
    filters->addWidget(pickerButton(ClientPanel, DateEdit_Az));
    filters->addWidget(new QLabel(R("تا تاريخ"), ClientPanel));
    filters->addWidget(DateEdit_Ta);
    filters->addWidget(pickerButton(ClientPanel, DateEdit_Ta));
    filters->addStretch();
    client->addLayout(filters);
    connect(cbDate, &QCheckBox::toggled, this, [this] { FilterReportList(); });
    connect(DateEdit_Az, &TDateEdit::dateTextChanged, this, [this] { FilterReportList(); });
    connect(DateEdit_Ta, &TDateEdit::dateTextChanged, this, [this] { FilterReportList(); });

    wwDBGrid1 = new QTableView(ClientPanel);
    wwDBGrid1->setObjectName(R("wwDBGrid1"));
    reportModel = new TDataSetModel(qrReportList, this);
    // The check column lets the office mark reports; Btn_DeleteClick removes the marked ones, not
    // the current row.
    reportModel->setCheckColumn(true);
    reportModel->setColumns({R("Serial"), R("xDate"), R("ReportTitle"), R("xPrint"), R("xExport"), R("xBody")},
                            {R("سريال"), R("تاريخ گزارش"), R("عنوان گزارش"), R("پرينت"), R("خروجي"), R("متــن")});
    // Dates are shown in the Jalali calendar, with the right-to-left mark removed from the text.
    reportModel->setFormatter(R("xDate"), [](const QVariant &v) -> QVariant {
        return DateToJalaliStr(v.toDateTime()).remove(RightToLeftMark);
    });
    wwDBGrid1->setModel(reportModel);
    reportModel->attachView(wwDBGrid1);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    client->addWidget(wwDBGrid1, 2);
    reportCount = new TDorvDBRecordCount(ClientPanel);
    reportCount->setDataSet(qrReportList);
    client->addWidget(reportCount);

    // The editor.
    pnlData = new QWidget(ClientPanel);
    pnlData->setObjectName(R("pnlData"));
    auto *grid = new QGridLayout(pnlData);
    DateEdit_Report = new TDateEdit(pnlData);
    DateEdit_Report->setObjectName(R("DateEdit_Report"));
    DateEdit_Report->setMaximumWidth(120);
    dblReportType = new QComboBox(pnlData);
    dblReportType->setObjectName(R("dblReportType"));
    dblReportType->setMinimumWidth(160);
    btnReportType = new QPushButton(QStringLiteral("..."), pnlData);
    btnReportType->setFixedWidth(28);
    edt_Title = new QLineEdit(pnlData);
    edt_Title->setObjectName(R("edt_Title"));
    edt_Title->setMaxLength(50);
    edt_Serial = new QLineEdit(pnlData);
    edt_Serial->setObjectName(R("edt_Serial"));
    edt_Serial->setEnabled(false);
    edt_User = new QLineEdit(pnlData);
    edt_User->setObjectName(R("edt_User"));
    edt_User->setEnabled(false);
    m_Body = new QPlainTextEdit(pnlData);
    m_Body->setObjectName(R("m_Body"));
    m_Body->setLineWrapMode(QPlainTextEdit::NoWrap);
    cb_NiazBePeigiri = new QCheckBox(pnlData);
    cb_NiazBePeigiri->setObjectName(R("cb_NiazBePeigiri"));
    edt_MasoolPeigiri = new QLineEdit(pnlData);
    edt_MasoolPeigiri->setObjectName(R("edt_MasoolPeigiri"));
    edt_MasoolPeigiri->setMaxLength(50);
    m_Desc = new QPlainTextEdit(pnlData);
    m_Desc->setObjectName(R("m_Desc"));
    m_Desc->setMaximumHeight(50);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(DateEdit_Report);
    dateRow->addWidget(pickerButton(pnlData, DateEdit_Report));
    dateRow->addStretch();
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(dblReportType, 1);
    typeRow->addWidget(btnReportType);
    grid->addWidget(new QLabel(R("تاريخ :"), pnlData), 0, 0);
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(R("نوع گزارش :"), pnlData), 0, 2);
    grid->addLayout(typeRow, 0, 3);
    grid->addWidget(new QLabel(R("موضـــوع :"), pnlData), 1, 0);
    grid->addWidget(edt_Title, 1, 1);
    grid->addWidget(new QLabel(R("سريال :"), pnlData), 1, 2);
    grid->addWidget(edt_Serial, 1, 3);
    grid->addWidget(new QLabel(R("توسط :"), pnlData), 2, 2);
    grid->addWidget(edt_User, 2, 3);
    grid->addWidget(new QLabel(R("متن گزارش :"), pnlData), 3, 0);
    grid->addWidget(m_Body, 3, 1, 1, 3);
    grid->addWidget(new QLabel(R("نياز به پيگيري :"), pnlData), 4, 0);
    grid->addWidget(cb_NiazBePeigiri, 4, 1);
    grid->addWidget(new QLabel(R("مسئول پيگيري:"), pnlData), 4, 2);
    grid->addWidget(edt_MasoolPeigiri, 4, 3);
    grid->addWidget(new QLabel(R("توضيحات :"), pnlData), 5, 0);
    grid->addWidget(m_Desc, 5, 1, 1, 3);
    client->addWidget(pnlData, 3);

    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton **b, const char *name, const char *caption) {
        *b = new QPushButton(R(caption), ClientPanel);
        (*b)->setObjectName(R(name));
        buttons->addWidget(*b);
    };
    button(&btn_Save, "btn_Save", "ذخــيره");
    button(&Btn_New, "Btn_New", "جديد");
    button(&btn_Cancel, "btn_Cancel", "انصراف");
    button(&btn_Edit, "btn_Edit", "ويرايش");
    button(&BitBtn1, "BitBtn1", "چاپ گزارش");
    button(&Btn_Delete, "Btn_Delete", "حذف");
    client->addLayout(buttons);
    StatusBar1 = new QStatusBar(ClientPanel);
    client->addWidget(StatusBar1);

    printMenu = new QMenu(this);
    nPrint = printMenu->addAction(R("چاپ گـــزارش"));
    nEdit = printMenu->addAction(R("ويرايش گـــزارش "));
    nExport = printMenu->addAction(R("صدور به فايل - وب سايت"));
    // Designing the print template is allowed only for admins.
    nEdit->setEnabled(LoginContext().IsAdmin != 0);

    connect(btn_Save, &QPushButton::clicked, this, &TFrmAnsReportStudent::btn_SaveClick);
    connect(Btn_New, &QPushButton::clicked, this, &TFrmAnsReportStudent::Btn_NewClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TFrmAnsReportStudent::btn_CancelClick);
    connect(btn_Edit, &QPushButton::clicked, this, &TFrmAnsReportStudent::btn_EditClick);
    connect(Btn_Delete, &QPushButton::clicked, this, &TFrmAnsReportStudent::Btn_DeleteClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { printMenu->popup(QCursor::pos()); });
    connect(nPrint, &QAction::triggered, this, &TFrmAnsReportStudent::nPrintClick);
    connect(nEdit, &QAction::triggered, this, &TFrmAnsReportStudent::nEditClick);
    connect(nExport, &QAction::triggered, this, [this] { nExportClick(); });
    // After the type list closes, the combo is refilled and keeps the chosen type if it still
    // exists.
    connect(btnReportType, &QPushButton::clicked, this, [this] {
        ShowFormModalByClass(R("TFrmAnsReportStdTypeList"));
        reopenReportTypes();
    });
    // Moving in the report grid fills the editor; ShowReportFields does this only while browsing.
    connect(qrReportList, &TDataSet::afterScroll, this, &TFrmAnsReportStudent::ShowReportFields);
    // Moving in the student list shows that student's reports, except while a
    // report is being written (the office marks its students meanwhile).
    connect(listQuery(), &TDataSet::afterScroll, this, [this] {
        if (!m_suspended && m_mode == Browsing)
            reloadReports(listQuery()->value(R("Student_Id")));
    });
    // The form starts in browsing mode: the editor is disabled and Save and Cancel are off.
    setMode(Browsing);
}

TFrmAnsReportStudent::~TFrmAnsReportStudent() = default;

void TFrmAnsReportStudent::FormShow()
{
    TFrmListStd::FormShow();
    const QDateTime today = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    // The date signals are blocked so that setting the two dates does not reload the grid twice;
    // the single reload at the end uses both dates.
    const QSignalBlocker a(DateEdit_Az), b(DateEdit_Ta);
    DateEdit_Az->setDateValue(QDateTime(today.date(), QTime(0, 0)));
    DateEdit_Ta->setDateValue(QDateTime(today.date(), QTime(0, 0)));
    m_suspended = false;
    reopenReportTypes();
    // m_writer is the name stamped on new reports. The built-in admin gets a fixed name; any other
    // user gets the employee's first and family name, and when that user cannot be read, m_writer
    // keeps its previous value.
    if (LoginContext().UserId == BuiltInAdminId) {
        m_writer = R("کاربر دورف");
    } else {
        TDMAnsSdi sdi;
        sdi.QrUser->setParam(R("Ar_Users_Ref"), LoginContext().UserId);
        if (sdi.QrUser->open() && !sdi.QrUser->isEmpty())
            m_writer = sdi.QrUser->value(R("EMPNAME")).toString().trimmed() + QLatin1Char(' ')
                       + sdi.QrUser->value(R("EMPFAMILY")).toString().trimmed();
    }
    // The grid starts on the student under the cursor, or on 0 when the student list is not open.
    reloadReports(listQuery()->isActive() ? listQuery()->value(R("Student_Id")) : QVariant());
}

// Refills the combo from Ans_ReportType, sorted by name, with each item carrying its
// ReportType_Id, and reselects the type chosen before. A type deleted in the meantime leaves no
// selection (index -1), which btn_SaveClick refuses.
void TFrmAnsReportStudent::reopenReportTypes()
{
    const QVariant chosen = dblReportType->currentData();
    dblReportType->clear();
    if (qrReportType->isActive())
        qrReportType->close();
    if (qrReportType->open())
        for (int r = 0; r < qrReportType->rowCount(); ++r)
            dblReportType->addItem(qrReportType->value(r, R("ReportType")).toString(),
                                   qrReportType->value(r, R("ReportType_Id")));
    dblReportType->setCurrentIndex(dblReportType->findData(chosen));
}

// Builds the WHERE terms from the filters and, as a side effect, binds the date parameters on
// target, so the same call serves both the grid and the print. Blank boxes add no term. The range
// runs from 00:00 of the first date to 23:59:59 of the second: the same day in both boxes gives
// that whole day, and a first date after the second matches nothing.
QStringList TFrmAnsReportStudent::filterConditions(TDataSet *target) const
{
    QStringList terms;
    if (!srch_Serial->text().trimmed().isEmpty())
        terms << LikeCondition(R("Serial::text"), srch_Serial->text());
    if (!srch_Title->text().trimmed().isEmpty())
        terms << LikeCondition(R("ReportTitle"), srch_Title->text());
    if (!srch_Body->text().trimmed().isEmpty())
        terms << LikeCondition(R("xBody"), srch_Body->text());
    if (cbDate->isChecked()) {
        terms << R("xDate Between :Ar_DateAz  AND :Ar_DateTa");
        target->setParam(R("Ar_DateAz"), QDateTime(DateEdit_Az->dateValue().date(), QTime(0, 0)));
        target->setParam(R("Ar_DateTa"), QDateTime(DateEdit_Ta->dateValue().date(), QTime(23, 59, 59)));
    }
    return terms;
}

void TFrmAnsReportStudent::reloadReports(const QVariant &studentId)
{
    // A missing or null student is bound as 0, so the query still opens with a bound value.
    qrReportList->setParam(R("Ar_Student_Ref"), studentId.isValid() && !studentId.isNull() ? studentId.toInt() : 0);
    FilterReportList();
}

// Rebuilds the grid's query from m_reportSql for the current year and the bound student, adds the
// filter terms, reopens it and refreshes the editor.
void TFrmAnsReportStudent::FilterReportList()
{
    qrReportList->close();
    qrReportList->setSql(m_reportSql);
    qrReportList->setParam(R("Ar_xYear_Ref"), LoginContext().YearId);
    if (qrReportList->param(R("Ar_Student_Ref")).isNull())
        qrReportList->setParam(R("Ar_Student_Ref"), 0);
    for (const QString &term : filterConditions(qrReportList))
        AddWhereCondition(qrReportList, term, R("AND"));
    qrReportList->open();
    ShowReportFields();
}

// Returns while inserting or editing. The grid stays enabled while inserting, so without this a
// scroll would overwrite what is being typed. With no current row, every box is emptied and the
// type unselected, but the date box keeps its last date.
void TFrmAnsReportStudent::ShowReportFields()
{
    if (m_mode != Browsing)
        return;
    const bool has = qrReportList->isActive() && qrReportList->currentRow() >= 0;
    auto v = [&](const char *field) { return has ? qrReportList->value(R(field)) : QVariant(); };
    edt_Title->setText(v("ReportTitle").toString());
    edt_Serial->setText(v("Serial").toString());
    edt_User->setText(v("xUser").toString());
    m_Body->setPlainText(v("xBody").toString());
    edt_MasoolPeigiri->setText(v("MasoolPeigiri").toString());
    m_Desc->setPlainText(v("Description").toString());
    cb_NiazBePeigiri->setChecked(v("NiazBePeigiri").toInt() != 0);
    if (has)
        DateEdit_Report->setDateValue(v("xDate").toDateTime());
    dblReportType->setCurrentIndex(has ? dblReportType->findData(v("ReportType_Ref")) : -1);
}

// Sets the buttons and panels for the mode. Save and Cancel work only outside browsing. New, Edit
// and Delete work only while browsing. The editor is enabled only outside browsing, and the grid
// is locked only while editing, so the edited row cannot move.
void TFrmAnsReportStudent::setMode(Mode mode)
{
    m_mode = mode;
    btn_Save->setEnabled(mode != Browsing);
    btn_Cancel->setEnabled(mode != Browsing);
    Btn_New->setEnabled(mode == Browsing);
    // Nothing is deleted under an edit, and the list stays on the report
    // being edited.
    Btn_Delete->setEnabled(mode == Browsing);
    btn_Edit->setEnabled(mode == Browsing);
    wwDBGrid1->setEnabled(mode != Editing);
    pnlData->setEnabled(mode != Browsing);
    // Leaving edit mode forgets the edited report's id, so btn_SaveClick reads it before calling
    // setMode(Browsing).
    if (mode != Editing)
        m_editId.clear();
    StatusBar1->showMessage(mode == Editing
                                ? R("در حالت ويرايش اطلاعات فقط يک دانش آموز را مي توانيد انتخاب نماييد.")
                                : QString());
}

// Empties the editor for a new report dated the server's today and stamped with m_writer.
// m_suspended keeps the grid from following the student list while the office marks the students
// the report is for.
void TFrmAnsReportStudent::Btn_NewClick()
{
    setMode(Inserting);
    dblReportType->setFocus();
    const QDateTime now = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    DateEdit_Report->setDateValue(QDateTime(now.date(), QTime(0, 0)));
    edt_Title->clear();
    edt_Serial->clear();
    m_Body->clear();
    m_Desc->clear();
    edt_MasoolPeigiri->clear();
    cb_NiazBePeigiri->setChecked(false);
    edt_User->setText(m_writer);
    m_suspended = true;
}

// Needs a current report; m_editId keeps its key for the UPDATE.
void TFrmAnsReportStudent::btn_EditClick()
{
    if (!qrReportList->isActive() || qrReportList->currentRow() < 0)
        return;
    setMode(Editing);
    m_editId = qrReportList->value(R("ReportStd_ID"));
    edt_Title->setFocus();
}

// Drops what was typed, returns to browsing and shows the reports of the student under the cursor
// again.
void TFrmAnsReportStudent::btn_CancelClick()
{
    setMode(Browsing);
    m_suspended = false;
    reloadReports(listQuery()->isActive() ? listQuery()->value(R("Student_Id")) : QVariant());
}

// Checks, in order: that a report is being written, that at least one student is marked, that only
// one is marked when editing, then the type, the title and the body. Each failure is told to the
// user and nothing is written.
void TFrmAnsReportStudent::btn_SaveClick()
{
    if (m_mode == Browsing)
        return;
    const QList<int> marked = MarkedIds();
    if (marked.isEmpty()) {
        MessageDlgPersian(QString(), R("دانش آموزي از ليست انتخاب نشده!"), mbOK, mtInformation);
        return;
    }
    if (m_mode == Editing && marked.size() > 1) {
        MessageDlgPersian(QString(), R("در هنگام ويرايش اطلاعات فقط يک دانش آموز را مي توانيد انتخاب نماييد !..."),
                          mbOK, mtWarning);
        return;
    }
    if (dblReportType->currentIndex() < 0) {
        MessageDlgPersian(QString(), R("نوع گزارش را انتخاب نماييد"), mbOK, mtInformation);
        return;
    }
    if (edt_Title->text().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), R("موضوع گزارش را وارد نماييد ..."), mbOK, mtInformation);
        return;
    }
    if (m_Body->toPlainText().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), R("متن گزارش را وارد نماييد ..."), mbOK, mtInformation);
        return;
    }

    // The student marks and the select-all box are cleared before the write; m_suspended stays set
    // until the write has finished.
    m_suspended = true;
    gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
    const QDateTime date = QDateTime(DateEdit_Report->dateValue().date(), QTime(0, 0));
    QSqlQuery q(TDMMain::HisDB());
    bool ok = false;
    if (m_mode == Inserting) {
        // The marked ids go to the server function as one integer-array literal, for example ids 5
        // and 9 become {5,9}, so one call inserts a report for each of them.
        QStringList ids;
        for (int id : marked)
            ids << QString::number(id);
        q.prepare(R("SELECT Ans_ReportStd_InsertMany(:year, CAST(:ids AS integer[]), :date, :type, :title, :body,"
                    " :user, :niaz, :masool, :desc)"));
        q.bindValue(R(":year"), LoginContext().YearId);
        q.bindValue(R(":ids"), QString(R("{") + ids.join(QLatin1Char(',')) + R("}")));
        q.bindValue(R(":user"), m_writer);
    } else {
        // The edit stamp marks a changed report; what was printed or exported
        // is not the window's to touch.
        q.prepare(R("UPDATE Ans_ReportStd SET xDate = :date, ReportType_Ref = :type, ReportTitle = :title,"
                    " xBody = :body, NiazBePeigiri = :niaz, MasoolPeigiri = :masool, Description = :desc,"
                    " xEdit = 1, xEditDate = clock_timestamp()::timestamp(3) WHERE ReportStd_ID = :id"));
        q.bindValue(R(":id"), m_editId);
    }
    q.bindValue(R(":date"), date);
    q.bindValue(R(":type"), dblReportType->currentData());
    q.bindValue(R(":title"), edt_Title->text());
    q.bindValue(R(":body"), m_Body->toPlainText());
    q.bindValue(R(":niaz"), cb_NiazBePeigiri->isChecked() ? 1 : 0);
    q.bindValue(R(":masool"), edt_MasoolPeigiri->text());
    q.bindValue(R(":desc"), m_Desc->toPlainText());
    ok = q.exec();
    // An edited report deleted meanwhile (at another station) is not saved.
    if (ok && m_mode == Editing && q.numRowsAffected() != 1)
        ok = false;
    m_suspended = false;
    if (!ok) {
        gridModel()->clearMarks();
        MessageDlgPersian(QString(), R("اشکال در ذخيره اطلاعات ..."), mbOK, mtError);
        return;
    }
    // Read before setMode(Browsing), which clears m_editId; after the reload, the grid is put back
    // on the edited report.
    const QVariant edited = m_mode == Editing ? m_editId : QVariant();
    setMode(Browsing);
    MessageDlgPersian(QString(), R("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
    reloadReports(listQuery()->isActive() ? listQuery()->value(R("Student_Id")) : QVariant());
    if (edited.isValid())
        qrReportList->locate(R("ReportStd_ID"), edited);
}

// Deletes all marked reports in one statement once the office confirms; Cancel leaves everything
// as it was. A failed delete clears the marks and is reported, and the grid is refreshed either
// way.
void TFrmAnsReportStudent::Btn_DeleteClick()
{
    const QList<int> rows = reportModel->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), R("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning) == mrCancel)
        return;
    QStringList ids;
    for (int row : rows)
        ids << QString::number(qrReportList->value(row, R("ReportStd_ID")).toInt());
    QSqlQuery q(TDMMain::HisDB());
    q.prepare(R("DELETE FROM Ans_ReportStd WHERE ReportStd_ID = ANY (CAST(:ids AS integer[]))"));
    q.bindValue(R(":ids"), QString(R("{") + ids.join(QLatin1Char(',')) + R("}")));
    if (!q.exec()) {
        reportModel->clearMarks();
        MessageDlgPersian(QString(), R("اشكال در حذف اطلاعات \r\nركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    }
    FilterReportList();
}

// Runs before each record of the print and acts only on frxStudent records. It reopens
// m_printReports for that student under the window's filters, so frxReportList holds just that
// student's reports. It then loads the student's photo from pImage/<code>.jpg in the program
// folder.
void TFrmAnsReportStudent::studentRow(const QString &dataset)
{
    if (dataset.compare(R("frxStudent"), Qt::CaseInsensitive) != 0)
        return;
    TReportDataSource *students = m_report->dataset(R("frxStudent"));
    if (!students)
        return;
    // The student's reports under the window's filters.
    m_printReports->close();
    m_printReports->setSql(m_reportSql);
    m_printReports->setParam(R("Ar_xYear_Ref"), LoginContext().YearId);
    m_printReports->setParam(R("Ar_Student_Ref"), students->value(R("Student_Id")).toInt());
    for (const QString &term : filterConditions(m_printReports))
        AddWhereCondition(m_printReports, term, R("AND"));
    m_printReports->open();
    const QString photo = ProgramFolder::file(R("pImage/") + MemberCodeText(students->value(R("Code"))) + R(".jpg"));
    if (m_report->hasObject(R("ImageSt"))) {
        // A missing photo clears the picture, so the previous student's photo is not left in
        // place.
        if (!photo.isEmpty() && QFileInfo::exists(photo))
            m_report->setPicture(R("ImageSt"), photo);
        else
            m_report->clearPicture(R("ImageSt"));
    }
}

// Rebuilds m_report from the ReportDaily template on each call, after the marked students are read
// into ownQuery(), and deletes the previous report first. The beforeRecord connection is what
// feeds studentRow, so each student's page gets its own reports.
bool TFrmAnsReportStudent::preparePrint()
{
    if (MarkedIds().isEmpty()) {
        MessageDlgPersian(QString(), R(NoStudentMarked), mbOK, mtWarning);
        return false;
    }
    if (!PrintSelectionQuery())
        return false;
    delete m_report;
    m_report = new TReport(this);
    m_report->loadTemplate(R("ReportDaily"));
    m_center->close();
    // The school's data comes from the logged-in user's center.
    m_center->setParam(R("Ar_Center_Ref"), LoginContext().CenterId);
    m_center->open();
    m_report->addDataset(R("frxCenter"), m_center);
    m_report->addDataset(R("frxStudent"), ownQuery());
    m_report->addDataset(R("frxReportList"), m_printReports);
    if (m_report->hasObject(R("mDate")) && DMMain)
        m_report->setText(R("mDate"), DateToJalaliStr(DMMain->GetServerDate()).remove(RightToLeftMark));
    if (m_report->hasObject(R("ImageArm"))) {
        const QString arm = ProgramFolder::file(R("Arm.jpg"));
        if (!arm.isEmpty() && QFileInfo::exists(arm))
            m_report->setPicture(R("ImageArm"), arm);
        else
            m_report->clearPicture(R("ImageArm"));
    }
    connect(m_report, &TReport::beforeRecord, this, &TFrmAnsReportStudent::studentRow);
    return true;
}

void TFrmAnsReportStudent::nPrintClick()
{
    if (preparePrint() && m_report->prepare())
        m_report->showPreview(this, true);
}

// Shows a warning before opening the designer on the prepared report.
void TFrmAnsReportStudent::nEditClick()
{
    if (!preparePrint())
        return;
    MessageDlgPersian(QString(), R("مشترك گرامي : طراحي فرم هاي چاپي نياز به تخصص دارد و از سوي پشتيباني"
                                   " پاسخ داده نمي شود."), mbOK, mtWarning);
    m_report->design(this);
}

// Stacks the printed parts of the pages into one picture. Blank rows at the top and bottom of each
// page are dropped, any run of more than gap blank rows is cut to gap, and every part is cropped
// to the columns printed on any page, with a white margin around. At 150 dpi, gap is
// round(150/25.4*4) = 24 px and margin is round(150/25.4*2) = 12 px.
QImage TFrmAnsReportStudent::PrintedPicture(const QList<QImage> &pages, qreal dpi)
{
    const int gap = qRound(dpi / 25.4 * 4);      // what is left of a blank stretch: 4 mm
    const int margin = qRound(dpi / 25.4 * 2);   // the white border: 2 mm
    // A pixel counts as printed when any channel is under 245, so near-white specks are ignored.
    auto printed = [](QRgb c) { return qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245; };
    // The printed stretches of each page (first and last row) and the
    // columns printed on any page.
    struct Part {
        int page, top, bottom;
    };
    QList<Part> parts;
    int left = INT_MAX, right = -1;
    for (int p = 0; p < pages.size(); ++p) {
        const QImage page = pages.at(p).convertToFormat(QImage::Format_RGB32);
        int start = -1, lastPrinted = -1;
        for (int y = 0; y < page.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
            int first = -1, last = -1;
            for (int x = 0; x < page.width(); ++x)
                if (printed(line[x])) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            if (first < 0)
                continue;
            left = qMin(left, first);
            right = qMax(right, last);
            // A blank run longer than gap ends the part. For example, with lastPrinted at 100 and
            // the next printed row at 130, the 29 blank rows exceed 24, so the part closes at row
            // 100 and a new one starts at 130.
            if (start >= 0 && y - lastPrinted - 1 > gap) {
                parts.append({p, start, lastPrinted});
                start = -1;
            }
            if (start < 0)
                start = y;
            lastPrinted = y;
        }
        if (start >= 0)
            parts.append({p, start, lastPrinted});
    }
    // No pages, or only white pages, give a 1x1 white picture.
    if (parts.isEmpty()) {
        QImage empty(1, 1, QImage::Format_RGB32);
        empty.fill(Qt::white);
        return empty;
    }
    // The height is the parts' heights, plus one gap between each two parts, plus the margin above
    // and below. Parts of 200 and 300 rows at 150 dpi give 500 + 24 + 24 = 548.
    int height = 2 * margin;
    for (int i = 0; i < parts.size(); ++i)
        height += parts.at(i).bottom - parts.at(i).top + 1 + (i ? gap : 0);
    QImage out(right - left + 1 + 2 * margin, height, QImage::Format_RGB32);
    // Stores the resolution in the image: 150 dpi becomes round(150/0.0254) = 5906 dots per meter.
    out.setDotsPerMeterX(qRound(dpi / 0.0254));
    out.setDotsPerMeterY(qRound(dpi / 0.0254));
    out.fill(Qt::white);
    QPainter painter(&out);
    int y = margin;
    for (int i = 0; i < parts.size(); ++i) {
        const Part &part = parts.at(i);
        if (i)
            y += gap;
        painter.drawImage(QPoint(margin, y), pages.at(part.page),
                          QRect(left, part.top, right - left + 1, part.bottom - part.top + 1));
        y += part.bottom - part.top + 1;
    }
    return out;
}

// Writes one GIF per student of the print into a folder (givenFolder, or one the user picks),
// named after the student's code. Each student is printed alone in a copy of the template, with
// his reports under the window's filters. Students with no such reports get no file, and any files
// that could not be made are listed at the end.
void TFrmAnsReportStudent::nExportClick(const QString &givenFolder)
{
    if (MarkedIds().isEmpty()) {
        MessageDlgPersian(QString(), R(NoStudentMarked), mbOK, mtWarning);
        return;
    }
    QString folder = givenFolder;
    if (folder.isEmpty())
        folder = QFileDialog::getExistingDirectory(this, R("انتخاب مسير مقصد ..."));
    if (folder.isEmpty())
        return;   // cancelled: nothing is written anywhere
    // The folder is asked for first; preparePrint then checks the marks again and builds the
    // template and the datasets.
    if (!preparePrint())
        return;

    TKvpBusy busy(this);
    busy.setAnimationFile(R("DataLR.avi"));
    busy.setMessage1(R("در حال تبديل کارنامه ...\r\n"));
    busy.setMinDuration(500);
    busy.show();
    TDataSet *students = ownQuery();
    QStringList failed;
    for (int row = 0; row < students->rowCount(); ++row) {
        // One student alone in the report, with his own reports.
        TReportMemoryData one(students->fieldNames());
        QVariantList values;
        for (const QString &field : students->fieldNames())
            values << students->value(row, field);
        one.appendRow(values);
        TReport single;
        single.setTemplateText(m_report->templateText(), m_report->templateName());
        single.addDataset(R("frxCenter"), m_center);
        single.addDataset(R("frxStudent"), &one);
        single.addDataset(R("frxReportList"), m_printReports);
        if (single.hasObject(R("mDate")) && DMMain)
            single.setText(R("mDate"), DateToJalaliStr(DMMain->GetServerDate()).remove(RightToLeftMark));
        // studentRow works on m_report, so the copy stands in for it during that call:
        // m_printReports is reopened for this student and the photo is set on the copy. The copy
        // has no beforeRecord connection, which is why studentRow is called directly here.
        TReport *kept = m_report;
        m_report = &single;
        studentRow(R("frxStudent"));
        m_report = kept;
        if (m_printReports->rowCount() > 0) {
            const QString file = QDir(folder).filePath(MemberCodeText(values.value(students->fieldIndex(R("Code")))) + R(".gif"));
            bool written = single.prepare();
            if (written) {
                // Pages are drawn at 150 dpi and then cut down by PrintedPicture before the GIF is
                // written.
                constexpr qreal dpi = 150;
                QList<QImage> pages;
                for (int page = 0; page < single.pageCount(); ++page)
                    pages << single.pageImage(page, dpi);
                QString error;
                written = ReportExport::writeGif(PrintedPicture(pages, dpi), file, &error);
            }
            if (!written)
                failed << QFileInfo(file).fileName();
        }
        // Keeps the busy window and the application responsive between students.
        QCoreApplication::processEvents();
    }
    busy.close();
    if (!failed.isEmpty()) {
        MessageDlgPersian(QString(), R("اشکال در ساختن فايل هاي زير :\n") + failed.join(QLatin1Char('\n')), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), R("عمليات انتقال با موفقيت اتمام يافت"), mbOK, mtInformation);
}
