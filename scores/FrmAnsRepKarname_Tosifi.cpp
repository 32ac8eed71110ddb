/*
 * Shows the students of one class of the login's school, narrowed by the name endings typed into
 * the two search boxes, and lets the user mark them in the grid. The marked ids, the chosen exam,
 * the class and its grade go to one database routine. That routine fills this station's rows of
 * Temp_KarnameTosifi and Temp_KarnameTosifiScore. qrReportTitle and qrReportDetail then read those
 * rows back by station code and are handed to the report as FrxStudent and FrxReportDetail, with
 * the school's data as FrxCenter. Preview and design both go through PrepareReport, which loads
 * the template, prepares the data and wires the per-student pictures; it stops at the first
 * failure with a message.
 */
#include "FrmAnsRepKarname_Tosifi.h"

#include "AnsLevelCombo.h"
#include "DataSet.h"
#include "DorvDBRecordCount.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MarkGridModel.h"
#include "MarkGridMouse.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportSupport.h"
#include "ScoresText.h"
#include "SqlCommand.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

using Scores::G;

namespace {
const char *const TahliliNoStudentText = "دانش آموزي را از ليست انتخاب نماييد ...";
// Starts every preparation failure message, with the error text on the line below it.
// PrepareReport uses it for a template that will not load, and PrepareReportCardData uses it for a
// database error.
const char *const TahliliPrepareFailedText = "اشکال در تهيه کارنامه";
}

TFrmAnsRepKarname_Tosifi::TFrmAnsRepKarname_Tosifi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(G("FrmAnsRepKarname_Tosifi"));
    setWindowTitle(G("کارنامه تحليلي توصيفي"));
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 600);

    qrAzmoonList = new TDataSet(this);
    qrAzmoonList->setObjectName(G("qrAzmoonList"));
    // The exams of the school that have scores in the login's school year.
    qrAzmoonList->setSql({G("SELECT a.Azmoon_Id, a.AzmoonName, a.Row"),
                          G("  FROM Ans_Azmoon a"),
                          G(" WHERE a.Center_Ref = :Ar_Center_Ref"),
                          G("   AND EXISTS (SELECT 1 FROM Ans_Score s"),
                          G("                WHERE s.Azmoon_Ref = a.Azmoon_Id AND s.xYear_Ref = :Ar_xYear_Ref)"),
                          G(" ORDER BY a.Row, a.AzmoonName")});
    qrClassList = new TDataSet(this);
    qrClassList->setObjectName(G("qrClassList"));
    // The login school's classes that have an active student.
    qrClassList->setSql({G("SELECT c.Class_Id, c.ClassName, c.Paye_Ref"),
                         G("  FROM Ans_Class c"),
                         G("  JOIN Ans_Paye p ON p.Paye_Id = c.Paye_Ref"),
                         G("  JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref"),
                         G("  JOIN Ans_Shakhe sh ON sh.Shakhe_Id = r.Shakhe_Ref"),
                         G(" WHERE sh.Center_Ref = :Ar_Center_Ref"),
                         G("   AND EXISTS (SELECT 1 FROM Ans_Student s WHERE s.Class_Ref = c.Class_Id"),
                         G("                  AND s.PersonType = 0 AND f_MemberActive(s.OutPutDate))"),
                         G(" ORDER BY c.ClassName")});
    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(G("qrStudent"));
    qrStudent->setSql({G("Select  *"), G("From vwStudentList"),
                       G("Where Center_Id = :Ar_Center_Ref AND Class_ref = :Ar_Class_Ref"),
                       G("Order By Family")});
    // The marked ids travel as one integer array parameter. Ar_IP keys the routine's work to this
    // station's rows. The routine's returned value is read after the run as the list of levels the
    // card cannot show.
    qrScorePrepare = new TSqlCommand(this);
    qrScorePrepare->setObjectName(G("qrScorePrepare"));
    qrScorePrepare->setSql({G("SELECT Ans_PrepareKarnameTosifi(:Ar_IP, CAST(:Ar_StudentList AS integer[]),"),
                            G("       :Ar_Azmoon_Ref, :Ar_xYear_Ref, :Ar_Class_Ref, :Ar_Paye_Ref)")});
    qrReportTitle = new TDataSet(this);
    qrReportTitle->setObjectName(G("qrReportTitle"));
    // Filtered by the station code like the detail reader, so two stations preparing at once each
    // read only their own rows; the student id breaks ties between namesakes.
    qrReportTitle->setSql({G("SELECT t.*, v.*"),
                           G("  FROM Temp_KarnameTosifi t"),
                           G("  JOIN vwStudentList v ON v.Student_Id = t.Student_Ref"),
                           G(" WHERE t.IpAddress = :Ar_IP"),
                           G(" ORDER BY v.Family, v.Name, t.Student_Ref")});
    qrReportDetail = new TDataSet(this);
    qrReportDetail->setObjectName(G("qrReportDetail"));
    // Ordering by Student_Ref and then tblID keeps each student's lines together and in table
    // order.
    qrReportDetail->setSql({G("SELECT * FROM Temp_KarnameTosifiScore"),
                            G(" WHERE IpAddress = :Ar_IP"),
                            G(" ORDER BY Student_Ref, tblID")});
    frxReport = new TReport(this);

    // --- choices ---
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(G("انتخاب آزمون"), this), 0, 0);
    cbAzmoon = new TAnsLevelCombo(qrAzmoonList, G("Azmoon_Id"), G("AzmoonName"), this);
    cbAzmoon->setObjectName(G("cbAzmoon"));
    top->addWidget(cbAzmoon, 0, 1);
    top->addWidget(new QLabel(G("انتخاب کلاس"), this), 0, 2);
    cbClass = new TAnsLevelCombo(qrClassList, G("Class_Id"), G("ClassName"), this);
    cbClass->setObjectName(G("cbClass"));
    top->addWidget(cbClass, 0, 3);
    SrchFamily = new TKvpEditBox(this);
    SrchFamily->setObjectName(G("SrchFamily"));
    SrchFamily->setPlaceholderText(G("نام خانوادگي"));
    SrchName = new TKvpEditBox(this);
    SrchName->setObjectName(G("SrchName"));
    SrchName->setPlaceholderText(G("نام"));
    top->addWidget(SrchFamily, 1, 0, 1, 2);
    top->addWidget(SrchName, 1, 2, 1, 2);
    cbAll = new QCheckBox(G("همه"), this);
    cbAll->setObjectName(G("cbAll"));
    top->addWidget(cbAll, 2, 0);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(G("DBGrid1"));
    m_model = new TMarkGridModel(qrStudent, this);
    m_model->checkTitle = G("عمليات");
    m_model->setCheckColumn(true);
    m_model->setColumns({G("Family"), G("Name"), G("PayeName"), G("ClassName")},
                        {G("نام خانوادگي"), G("نام"), G("پايه"), G("كلاس")});
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 48);
    DBGrid1->viewport()->installEventFilter(this);

    DorvDBRecordCount1 = new TDorvDBRecordCount(this);
    DorvDBRecordCount1->setDataSet(qrStudent);
    BtnPreview = new QPushButton(G("گزارش کارنامه"), this);
    BtnPreview->setObjectName(G("BtnPreview"));
    BtnDesign = new QPushButton(G("ويرايش کارنامه"), this);
    BtnDesign->setObjectName(G("BtnDesign"));
    // Only a login whose IsAdmin is exactly 1 can open the designer; for everyone else the design
    // button stays disabled.
    BtnDesign->setEnabled(LoginContext().IsAdmin == 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DorvDBRecordCount1);
    bottom->addStretch(1);
    bottom->addWidget(BtnPreview);
    bottom->addWidget(BtnDesign);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(DBGrid1, 1);
    main->addLayout(bottom);

    // Changing the class or either name box reruns the student query. Changing the exam does not,
    // because the exam is only read when the card is prepared.
    connect(cbClass, &QComboBox::currentIndexChanged, this, &TFrmAnsRepKarname_Tosifi::RefreshReportCardStudents);
    connect(SrchFamily, &QLineEdit::textChanged, this, &TFrmAnsRepKarname_Tosifi::RefreshReportCardStudents);
    connect(SrchName, &QLineEdit::textChanged, this, &TFrmAnsRepKarname_Tosifi::RefreshReportCardStudents);
    // The "all" box marks or clears every row the grid model holds. It is unchecked again after
    // each preparation, together with the marks.
    connect(cbAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_model->markAll();
        else
            m_model->clearMarks();
    });
    connect(BtnPreview, &QPushButton::clicked, this, &TFrmAnsRepKarname_Tosifi::BtnPreviewClick);
    connect(BtnDesign, &QPushButton::clicked, this, &TFrmAnsRepKarname_Tosifi::BtnDesignClick);

    // If the template fails to load here, each PrepareReport tries again and shows the error at
    // that point.
    m_templateLoaded = frxReport->loadTemplate(G("Karname_Tosifi_Tahlili.fr3"));
    // Saved before any search condition is added. RefreshReportCardStudents restores this plain
    // text each time, so name conditions from earlier searches do not pile up.
    m_designedStudentSql = qrStudent->sql();
    qrAzmoonList->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    qrAzmoonList->setParam(G("Ar_xYear_Ref"), LoginContext().YearId);
    qrAzmoonList->open();
    qrClassList->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    qrClassList->open();
    // Both lists start on their first row, so the first class's students show on opening. An empty
    // list has no current row and is treated as class 0 or exam 0.
    qrAzmoonList->first();
    qrClassList->first();
    RefreshReportCardStudents();
}

TFrmAnsRepKarname_Tosifi::~TFrmAnsRepKarname_Tosifi() = default;

// Reopens the student list for the current class and name filters. With no current class row,
// Ar_Class_Ref is 0. A failed open shows a search-error warning.
void TFrmAnsRepKarname_Tosifi::RefreshReportCardStudents()
{
    qrStudent->close();
    qrStudent->setSql(m_designedStudentSql);
    // The typed text is the end of the name searched for, quoted by the driver.
    TSearchTerms terms;
    terms.like(SrchFamily->text(), G("Family"), lmEndsWith, true);
    terms.like(SrchName->text(), G("Name"), lmEndsWith, true);
    // With both boxes empty no condition is added, and the whole class is listed.
    if (!terms.isEmpty())
        AddWhereCondition(qrStudent, terms.condition(), G("AND"));
    qrStudent->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    const bool hasClass = qrClassList->isActive() && qrClassList->currentRow() >= 0;
    qrStudent->setParam(G("Ar_Class_Ref"), hasClass ? qrClassList->value(G("Class_Id")).toInt() : 0);
    if (!qrStudent->open())
        MessageDlgPersian(QString(), G("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

// Collects the ids of the marked rows, skipping rows whose Student_Id is null. It runs the routine
// inside one transaction, then opens the two work-table readers for this station. For marked ids
// 12 and 40 the array parameter is the text {12,40}, which the statement casts to integer[]. A
// missing exam or class is sent as 0. The marks and the "all" box are cleared after the database
// step, whether it worked or not.
bool TFrmAnsRepKarname_Tosifi::PrepareReportCardData()
{
    QList<int> ids;
    for (int row : m_model->markedRows()) {
        const QVariant id = qrStudent->value(row, G("Student_Id"));
        if (!id.isNull())
            ids << id.toInt();
    }
    if (ids.isEmpty()) {
        MessageDlgPersian(QString(), G(TahliliNoStudentText), mbOK, mtInformation);
        return false;
    }
    TKvpBusy busy(this);
    busy.setAnimationFile(G("DataLR.avi"));
    busy.setMessage1(G("لطفا كمي صبر كنيد ..."));
    busy.show();
    // Lets the busy window paint before the long database call, while keeping clicks and keys out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    const bool hasClass = qrClassList->isActive() && qrClassList->currentRow() >= 0;
    const bool hasExam = qrAzmoonList->isActive() && qrAzmoonList->currentRow() >= 0;
    qrScorePrepare->setParam(G("Ar_IP"), LoginContext().StationCode);
    qrScorePrepare->setParam(G("Ar_StudentList"), QString(u'{' + list.join(u',') + u'}'));
    qrScorePrepare->setParam(G("Ar_Azmoon_Ref"), hasExam ? qrAzmoonList->value(G("Azmoon_Id")).toInt() : 0);
    qrScorePrepare->setParam(G("Ar_xYear_Ref"), LoginContext().YearId);
    qrScorePrepare->setParam(G("Ar_Class_Ref"), hasClass ? qrClassList->value(G("Class_Id")).toInt() : 0);
    qrScorePrepare->setParam(G("Ar_Paye_Ref"), hasClass ? qrClassList->value(G("Paye_Ref")).toInt() : 0);
    QSqlDatabase db = QSqlDatabase::database();
    QString error;
    // A failed start, run or commit each leaves its text in error. After a failed run or commit
    // the transaction is rolled back, so no partial rows stay in the work tables.
    if (!db.transaction())
        error = db.lastError().text();
    else if (!qrScorePrepare->execute()) {
        error = qrScorePrepare->lastError();
        db.rollback();
    } else if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
    }
    m_model->clearMarks();
    cbAll->setChecked(false);
    if (error.isEmpty()) {
        // The readers open only after a successful commit. The first one that fails stops the loop
        // with its error.
        for (TDataSet *ds : {qrReportTitle, qrReportDetail}) {
            ds->close();
            ds->setParam(G("Ar_IP"), LoginContext().StationCode);
            if (!ds->open()) {
                error = ds->lastError();
                break;
            }
        }
    }
    busy.close();
    // On any error both readers are closed, so neither keeps rows from an earlier run.
    if (!error.isEmpty()) {
        qrReportTitle->close();
        qrReportDetail->close();
        MessageDlgPersian(QString(), G(TahliliPrepareFailedText) + u'\n' + error, mbOK, mtError);
        return false;
    }
    // A non-empty result lists levels beyond the six the card prints. This is only a warning; the
    // card still goes ahead.
    const QString beyond = qrScorePrepare->result().toString().trimmed();
    if (!beyond.isEmpty())
        MessageDlgPersian(QString(),
                          G("كارنامه تنها شش سطح ارزشيابي را چاپ مي كند؛ اين سطوح چاپ نمي شوند :") + u'\n' + beyond,
                          mbOK, mtWarning);
    return true;
}

// Loads the template if it is not yet loaded and prepares the data. It then swaps in this run's
// data sets, date, exam title and picture handler.
bool TFrmAnsRepKarname_Tosifi::PrepareReport()
{
    if (!m_templateLoaded && !(m_templateLoaded = frxReport->loadTemplate(G("Karname_Tosifi_Tahlili.fr3")))) {
        MessageDlgPersian(QString(), G(TahliliPrepareFailedText) + u'\n' + frxReport->lastError(), mbOK, mtError);
        return false;
    }
    if (!PrepareReportCardData())
        return false;
    // Any data sets already registered under these names are removed first, so repeated runs
    // replace them rather than add them again.
    for (const char *name : {"FrxStudent", "FrxReportDetail", "FrxCenter"})
        frxReport->removeDataset(G(name));
    frxReport->addDataset(G("FrxStudent"), qrReportTitle);
    frxReport->addDataset(G("FrxReportDetail"), qrReportDetail);
    frxReport->addDataset(G("FrxCenter"), CurrentSchoolData());
    frxReport->setText(G("mDate"), ServerDateText());
    frxReport->setText(G("mAzmoon"), cbAzmoon->currentText().trimmed());
    // Dropping this form's earlier beforeRecord handler keeps one handler on the report. Without
    // it, each further preview would fill the pictures once more per student.
    disconnect(frxReport, &TReport::beforeRecord, this, nullptr);
    connect(frxReport, &TReport::beforeRecord, this, [this](const QString &ds) {
        // Only FrxStudent records get pictures: the emblem, and the photo found by the Code in
        // qrReportTitle's current row.
        if (ds.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) != 0)
            return;
        FillEmblem(frxReport, G("ImageArm"));
        FillMemberPhoto(frxReport, G("ImageSt"), qrReportTitle->value(G("Code")));
    });
    return true;
}

void TFrmAnsRepKarname_Tosifi::BtnPreviewClick()
{
    if (PrepareReport())
        frxReport->showPreview(this, true);
}

// The designer notice comes first. The designer opens only after a fresh preparation, so it works
// on the same rows a preview would show.
void TFrmAnsRepKarname_Tosifi::BtnDesignClick()
{
    ShowDesignerNotice();
    if (PrepareReport())
        frxReport->design(this);
}

// Mouse events on the grid's viewport go to MarkGridMouse first. When it reports a mark change,
// the event is consumed so the view does not handle it as well; any other event passes on
// normally.
bool TFrmAnsRepKarname_Tosifi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1->viewport() && MarkGridMouse(DBGrid1, m_model, event) == TMarkGridMouse::Marked)
        return true;
    return QDialog::eventFilter(watched, event);
}
