/*
 * Builds a dialog that queues report-card text messages for chosen students. RebuildList reloads
 * qrStudent from a base SQL plus the search boxes and a filter for the chosen recipient, and the
 * grid model marks rows of that query. BtnSendClick reads the scores of every marked student
 * through qrScore in one query and groups them into lines per student. It then assembles one text
 * per student, turns it into one queue row per number found, and queues all rows inside one
 * database transaction. FormShow must run before a send, since it fills the exam list and presets
 * the send moment.
 */
#include "FrmSmsSendKarname.h"

#include "AnsMainDM.h"
#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SmsReportGrid.h"
#include "SmsSendTools.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns UTF-8 literals, including the Persian labels, into QString; every visible text and field
// name in this file passes through it.
QString K(const char *text) { return QString::fromUtf8(text); }

// Separator written after each part of a message text.
const QString CrLf = QStringLiteral("\r\n");

// The numbers a recipient choice sends to: one kind, or for "همه" the
// mother's, the father's and the student's own.
QList<TSmsNumberKind> kindsOf(int choice)
{
    // The choice is RgParent's index in label order; any index outside 0 to 3, including -1 for no
    // selection, falls to the three-kind list of "همه".
    switch (choice) {
    case 0: return {nkMother};
    case 1: return {nkFather};
    case 2: return {nkActiveParent};
    case 3: return {nkOwn};
    default: return {nkMother, nkFather, nkOwn};
    }
}
}

TFrmSmsSendKarname::TFrmSmsSendKarname(QWidget *parent)
    : TSmsDialog(parent)
{
    setObjectName(K("FrmSmsSendKarname"));
    setWindowTitle(K("ارسال كارنامه با پيام كوتاه"));
    setAttribute(Qt::WA_DeleteOnClose);

    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(K("qrStudent"));
    // Each recipient choice lists only the students the number chooser finds
    // a number for ("همه": every student).
    m_studentSql = {
        K("SELECT v.Student_Id, v.Code, v.Name, v.Family, v.FatherName, v.ClassName, v.PayeName, v.Class_ref,"),
        K("       COALESCE(c.ScoreType, 0) AS ScoreTypeReal, v.Mobile, v.FatherMobile, v.ModerMobile, v.ActiveYet"),
        K("  FROM vwStudentList v"),
        K("  LEFT JOIN Ans_Class c ON c.Class_Id = v.Class_ref"),
        K(" WHERE v.Center_Id = :Ar_Center_Ref AND v.Student_Id IS NOT NULL"),
        K(" ORDER BY v.Family, v.Name")};
    // Kept in m_studentSql so RebuildList can restore the unfiltered text before it adds
    // conditions on each call.
    qrStudent->setSql(m_studentSql);

    qrScore = new TDataSet(this);
    qrScore->setObjectName(K("qrScore"));
    // The scores of every chosen student at once, in his class and the
    // school year: a numeric class's rows that have a number, a descriptive
    // class's rows whose level is a defined one; by exam, or by the days of
    // the range (the last day whole). Lines follow the exams' order, then the
    // rows of the grade's report card.
    m_scoreSql = {
        K("SELECT sc.Student_Ref, btrim(COALESCE(l.SmsName, '')) AS SmsName, COALESCE(cl.ScoreType, 0) AS ScoreTypeReal,"),
        K("       f_ScoreShown(sc.Num) AS NumText, btrim(sc.ScoreName) AS ScoreName,"),
        K("       (CASE WHEN sc.AzNum IS NULL OR sc.AzNum = 20 THEN '' ELSE f_ScoreText(sc.AzNum) END) AS AzText"),
        K("  FROM Ans_Score sc"),
        K("  JOIN Ans_Student s ON s.Student_Id = sc.Student_Ref AND s.Class_Ref = sc.Class_Ref"),
        K("  LEFT JOIN Ans_Class cl ON cl.Class_Id = s.Class_Ref"),
        K("  JOIN Ans_LessonList l ON l.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref"),
        K("  LEFT JOIN Ans_Azmoon a ON a.Azmoon_Id = sc.Azmoon_Ref"),
        K("  LEFT JOIN LATERAL (SELECT min(ln.KarnameRow) AS KarnameRow FROM Ans_Lesson ln"),
        K("                      WHERE ln.LessonCodeAmoozesh_Ref = sc.LessonCodeAmoozesh_Ref"),
        K("                        AND ln.Paye_Ref = cl.Paye_Ref) kr ON true"),
        K(" WHERE sc.Student_Ref = ANY (CAST(:Ar_Ids AS integer[])) AND sc.xYear_Ref = CAST(:Ar_Year AS integer)"),
        K("   AND (CASE WHEN COALESCE(cl.ScoreType, 0) = 0 THEN sc.Num IS NOT NULL"),
        K("             ELSE EXISTS (SELECT 1 FROM Ans_ScoreType t"),
        K("                           WHERE t.ScoreName = sc.ScoreName AND btrim(t.ScoreCode) <> '') END)"),
        K("   AND (CASE WHEN CAST(:Ar_ByDate AS boolean)"),
        K("             THEN sc.DateNum >= f_RangeStart(CAST(:Ar_DateAz AS timestamp))"),
        K("                  AND sc.DateNum < f_RangeEnd(CAST(:Ar_DateTa AS timestamp))"),
        K("             ELSE sc.Azmoon_Ref = CAST(:Ar_Azmoon AS integer) END)"),
        K(" ORDER BY sc.Student_Ref, a.Row, sc.Azmoon_Ref, kr.KarnameRow NULLS LAST, sc.LessonCodeAmoozesh_Ref,"),
        K("          sc.Score_Id")};
    // :Ar_Ids takes an integer array, so one round trip covers every marked student; :Ar_ByDate
    // picks between the date range and the exam id, and BtnSendClick sends the unused side's
    // parameters as null.
    qrScore->setSql(m_scoreSql);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The exam and the basis.
    auto *examBox = new QFormLayout;
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(K("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(180);
    examBox->addRow(K("نمرات آزمون :"), DBLookupComboBox1);
    // Index 0 bases the scores on the exam in DBLookupComboBox1 and index 1 on the date range;
    // BasisChanged enables the matching controls.
    RadioGroupSel = new TDBRadioGroup(K("بر اساس"), {K("آزمون"), K("محدوده تاريخ")}, 2, this);
    RadioGroupSel->setObjectName(K("RadioGroupSel"));
    RadioGroupSel->SetItemIndex(0);
    examBox->addRow(RadioGroupSel);
    EdtDateAz = new TDateEdit(this);
    EdtDateAz->setObjectName(K("EdtDateAz"));
    EdtDateTa = new TDateEdit(this);
    EdtDateTa->setObjectName(K("EdtDateTa"));
    examBox->addRow(K("از تاريخ:"), EdtDateAz);
    examBox->addRow(K("تا تاريخ:"), EdtDateTa);
    top->addLayout(examBox);
    // The moment, the recipient and the delivery report.
    auto *sendBox = new QFormLayout;
    sendBox->addRow(K("ارسال پيام در زمان :"), NewSendMomentRow(this, DateEdit1, TimeEdit1, 28));
    // The five items are kindsOf's choices 0 to 4; the default 2 is the active parent.
    RgParent = new TDBRadioGroup(QString(), {K("مادر"), K("پدر"), K("ولي فعال"), K("دانش آموز"), K("همه")}, 5, this);
    RgParent->setObjectName(K("RgParent"));
    RgParent->SetItemIndex(2);
    sendBox->addRow(RgParent);
    CheckBox1 = new QCheckBox(K("دريافت رسيد ارسال (Delivery)"), this);
    CheckBox1->setObjectName(K("CheckBox1"));
    // Checked by default; its state becomes IsNeedDelivery 1 or 0 on every queued row.
    CheckBox1->setChecked(true);
    sendBox->addRow(CheckBox1);
    top->addLayout(sendBox);
    // The lines around the scores.
    auto *memos = new QFormLayout;
    Memo1 = NewSmsMemo(this, K("Memo1"));
    Memo2 = NewSmsMemo(this, K("Memo2"));
    for (QPlainTextEdit *m : {Memo1, Memo2})
        m->setFixedHeight(54);
    memos->addRow(K("ابتداي پيام :"), Memo1);
    memos->addRow(K("انتهاي پيام :"), Memo2);
    top->addLayout(memos, 1);
    layout->addLayout(top);

    layout->addLayout(NewMemberSearch(
        this, cbSelect, K("cbSelect"),
        {K("کد عضويت"), K("نام خانوادگي"), K("نام"), K("نام پدر"), K("نام كلاس"), K("پايه تحصيلي")},
        {&SrchCode, &SrchFamily, &SrchName, &SrchFather, &SrchClass, &SrchPaye},
        {K("SrchCode"), K("SrchFamily"), K("SrchName"), K("SrchFather"), K("SrchClass"), K("SrchPaye")}));
    // Every keystroke in a search box reruns the student query, which also clears the select-all
    // box.
    for (QLineEdit *e : {SrchCode, SrchFamily, SrchName, SrchFather, SrchClass, SrchPaye})
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsSendKarname::RebuildList);

    DBGrid1 = NewSmsGrid("DBGrid1", this);
    m_model = new TSmsGridModel(qrStudent, this);
    m_model->setColumns({K("Family"), K("Name"), K("Code"), K("FatherName"), K("ClassName"), K("PayeName")},
                        {K("نام خانوادگي"), K("نام"), K("کد عضويت"), K("نام پدر"), K("نام كلاس"), K("پايه تحصيلي")});
    AttachSmsGrid(DBGrid1, m_model, cbSelect, true);
    layout->addWidget(DBGrid1, 1);

    auto *foot = new QHBoxLayout;
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(K("Gauge1"));
    Gauge1->setValue(0);
    BtnSend = new QPushButton(K("فرستادن پيامها به سرور جهت ارسال"), this);
    BtnSend->setObjectName(K("BtnSend"));
    BtnSend->setAutoDefault(false);
    foot->addWidget(Gauge1, 1);
    foot->addWidget(BtnSend);
    layout->addLayout(foot);

    // Changing the recipient reruns the list, because the query keeps only students who have a
    // number of that kind.
    connect(RgParent, &TDBRadioGroup::ItemIndexChanged, this, &TFrmSmsSendKarname::RebuildList);
    connect(RadioGroupSel, &TDBRadioGroup::ItemIndexChanged, this, &TFrmSmsSendKarname::BasisChanged);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmSmsSendKarname::BtnSendClick);
    AddHelpKey(this, K("SMS_SendKarname.html"));
    resize(1000, 660);
}

TFrmSmsSendKarname::~TFrmSmsSendKarname() = default;

void TFrmSmsSendKarname::FormShow()
{
    // The student list is built first; the exam combo is then refilled from the shared exam query,
    // and each item stores its Azmoon_Id as data, which BtnSendClick passes as :Ar_Azmoon.
    RebuildList();
    TDataSet *exams = DMAnsMain->qrAzmoonList;
    exams->close();
    DBLookupComboBox1->clear();
    if (exams->open())
        for (int row = 0; row < exams->rowCount(); ++row)
            DBLookupComboBox1->addItem(exams->value(row, K("AzmoonName")).toString().trimmed(),
                                       exams->value(row, K("Azmoon_Id")));
    // With no exams the combo stays at -1, which BtnSendClick refuses.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() > 0 ? 0 : -1);
    // The moment is preset, so a run never queues rows already overdue.
    PresetSendMoment(DateEdit1, TimeEdit1);
    // Runs last so the enabled state of the exam and date controls matches the radio group's index
    // when the form is shown.
    BasisChanged();
}

void TFrmSmsSendKarname::done(int result)
{
    // Closes the shared exam query that FormShow opened, before the dialog finishes.
    DMAnsMain->qrAzmoonList->close();
    QDialog::done(result);
}

void TFrmSmsSendKarname::BasisChanged()
{
    // Only index 1 is the date basis; any other index, including -1, behaves as the exam basis.
    const bool byDate = RadioGroupSel->ItemIndex() == 1;
    DBLookupComboBox1->setEnabled(!byDate);
    EdtDateAz->setEnabled(byDate);
    EdtDateTa->setEnabled(byDate);
}

void TFrmSmsSendKarname::RebuildList()
{
    TDataSet *qr = qrStudent;
    // Restoring the base SQL first stops conditions from piling up across calls, since
    // AddWhereCondition appends to the query's current text.
    qr->close();
    qr->setSql(m_studentSql);
    TSearchTerms terms;
    AddStudentSearch(terms, SrchCode, SrchFamily, SrchName, SrchFather, SrchClass, SrchPaye);
    const int choice = RgParent->ItemIndex();
    if (choice >= 0 && choice <= 3) {
        // RgParent's order differs from the codes passed to Sms_MemberMobile: choices 0, 1, 2, 3
        // pass 0, 1, 3, 2, so "ولي فعال" (choice 2) passes 3. Choice 4, "همه", adds no number
        // condition.
        const int kind = choice == 0 ? 0 : choice == 1 ? 1 : choice == 2 ? 3 : 2;
        AddWhereCondition(qr,
                          K("(COALESCE(Sms_MemberMobile(%1, v.Mobile, v.FatherMobile, v.ModerMobile, v.ActiveYet), '') <> '')")
                              .arg(kind),
                          K("AND"));
    }
    // Search boxes that are all empty add no condition.
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), K("AND"));
    qr->setParam(K("Ar_Center_Ref"), LoginContext().CenterId);
    // close() above leaves the query inactive, so open() runs on every call and a failure shows an
    // error.
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), K("اشكال در باز كردن فرم"), mbOK, mtError);
    // A new row set invalidates any select-all state, so the box is reset.
    cbSelect->setChecked(false);
}

void TFrmSmsSendKarname::BtnSendClick()
{
    // CheckedSendMoment returns an invalid moment when the date and time are refused, and the send
    // stops there.
    const QDateTime when = CheckedSendMoment(DateEdit1, TimeEdit1);
    if (!when.isValid())
        return;
    // An exam is required on both bases, because its name becomes each row's label and the line
    // under the header.
    const QString exam = DBLookupComboBox1->currentText().trimmed();
    if (DBLookupComboBox1->currentIndex() < 0 || exam.isEmpty()) {
        MessageDlgPersian(QString(), K("آزمون را انتخاب نماييد"), mbOK, mtWarning);
        return;
    }
    const bool byDate = RadioGroupSel->ItemIndex() == 1;
    const QDateTime dateAz = EdtDateAz->dateValue(), dateTa = EdtDateTa->dateValue();
    // On the date basis both ends must be valid, non-zero dates; the exam basis ignores them.
    if (byDate && (!dateAz.isValid() || !dateTa.isValid() || IsZeroDate(dateAz) || IsZeroDate(dateTa))) {
        MessageDlgPersian(QString(), K("محدوده تاريخ را به درستي وارد نماييد"), mbOK, mtWarning);
        return;
    }
    if (MessageDlgPersian(QString(), K("كارنامه ها ارسال شود ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;

    // The box says what is being done and goes as soon as it is done.
    TKvpBusy busy(this);
    busy.setAnimationFile(K("DataLR.avi"));
    busy.setMessage1(K("در حال ارسال كارنامه ها به صف پيام كوتاه ..."));
    busy.setMinDuration(0);
    busy.show();
    TDataSet *qr = qrStudent;
    // Collects the Student_Id of each marked row; with none, no score query runs and the text loop
    // below skips every row.
    const QList<int> ids = MarkedIds(m_model, qr, K("Student_Id"));
    // Every chosen student's score lines, read once.
    QHash<int, QStringList> lines;
    if (!ids.isEmpty()) {
        qrScore->close();
        qrScore->setSql(m_scoreSql);
        qrScore->setParam(K("Ar_Ids"), SmsIdArray(ids));
        qrScore->setParam(K("Ar_Year"), LoginContext().YearId);
        qrScore->setParam(K("Ar_ByDate"), byDate);
        // Both ends are cut to midnight; the SQL range functions then turn the pair into a range
        // whose last day is included whole.
        qrScore->setParam(K("Ar_DateAz"), byDate ? QVariant(QDateTime(dateAz.date(), QTime(0, 0))) : QVariant());
        qrScore->setParam(K("Ar_DateTa"), byDate ? QVariant(QDateTime(dateTa.date(), QTime(0, 0))) : QVariant());
        qrScore->setParam(K("Ar_Azmoon"), DBLookupComboBox1->currentData());
        // A failed read closes the busy box before the error appears, and nothing is queued.
        if (!qrScore->open()) {
            busy.close();
            MessageDlgPersian(QString(), SmsText::Failed + QLatin1Char('\n') + qrScore->lastError(), mbOK, mtError);
            return;
        }
        for (int row = 0; row < qrScore->rowCount(); ++row) {
            // ScoreTypeReal 1 marks a descriptive class, whose line shows the level name; any
            // other value shows the number.
            const bool descriptive = qrScore->value(row, K("ScoreTypeReal")).toInt() == 1;
            QString line = qrScore->value(row, K("SmsName")).toString() + QLatin1Char('=');
            if (descriptive) {
                line += qrScore->value(row, K("ScoreName")).toString();
            } else {
                line += qrScore->value(row, K("NumText")).toString();
                // AzText is empty when the ceiling is null or 20, so only other ceilings are
                // written: a score out of 10 gives SmsName=NumText followed by "از" and the
                // ceiling text, while one out of 20 gives just SmsName=NumText.
                const QString ceiling = qrScore->value(row, K("AzText")).toString();
                if (!ceiling.isEmpty())
                    line += K("از") + ceiling;
            }
            // Rows arrive sorted by student, then exam order and report-card row, so appending
            // keeps each student's lines in that order.
            lines[qrScore->value(row, K("Student_Ref")).toInt()] << line;
        }
        qrScore->close();
    }

    const QString header = Memo1->toPlainText().trimmed();
    const QString footer = Memo2->toPlainText().trimmed();
    // The kinds tried for each student, from the recipient radio's index.
    const QList<TSmsNumberKind> kinds = kindsOf(RgParent->ItemIndex());
    Gauge1->setRange(0, qr->rowCount());
    Gauge1->setValue(0);
    int withoutScores = 0;
    // The texts first, then every row through one prepared statement.
    QList<TSmsQueueRow> rows;
    // Walks the student query's rows, checking marks per row, so the rows are queued in grid
    // order.
    for (int row = 0; row < qr->rowCount(); ++row) {
        if (!m_model->isMarked(row))
            continue;
        const int student = qr->value(row, K("Student_Id")).toInt();
        const QStringList scoreLines = lines.value(student);
        // A marked student with no score lines gets no message and is counted for the closing
        // notice.
        if (scoreLines.isEmpty()) {
            ++withoutScores;
            continue;
        }
        // For example a header "H", the exam "E", two score lines L1 and L2 and an empty footer
        // give "H", "E", "L1", "L2", each followed by CrLf; an empty header or footer adds no line
        // at all.
        QString text;
        if (!header.isEmpty())
            text += header + CrLf;
        text += exam + CrLf;
        for (const QString &line : scoreLines)
            text += line + CrLf;
        if (!footer.isEmpty())
            text += footer + CrLf;
        // Each kind can yield one row, so "همه" can queue up to three rows with the same text for
        // one student.
        for (TSmsNumberKind kind : kinds) {
            const TSmsNumberChoice number =
                TDMSmsMain::ChooseNumber(kind, qr->value(row, K("Mobile")), qr->value(row, K("FatherMobile")),
                                         qr->value(row, K("ModerMobile")), qr->value(row, K("ActiveYet")));
            if (number.isEmpty())
                continue;   // "همه": only the numbers he has
            TSmsQueueRow sms;
            sms.StudentRef = student;
            sms.Label = exam;
            sms.Msg = text;
            sms.Phone = number.Number;
            sms.ActiveYet = number.ActiveYet;
            sms.AutoSendDate = when;
            sms.IsNeedDelivery = CheckBox1->isChecked() ? 1 : 0;
            rows << sms;
        }
    }
    // The bar jumps straight to full once all texts are built; processEvents repaints it without
    // taking user input.
    Gauge1->setValue(qr->rowCount());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // All report cards or none: a run repeated after a failure queues each once.
    QSqlDatabase db = QSqlDatabase::database();
    // QueueSmsRows returning a negative value counts as failure, and failing to start, queue or
    // commit rolls the whole batch back.
    const bool ok = db.transaction() && DMSmsMain->QueueSmsRows(rows, drMemberLabelTimeActiveYet) >= 0;
    if (!ok || !db.commit()) {
        db.rollback();
        busy.close();
        Gauge1->setValue(0);
        MessageDlgPersian(QString(), SmsText::Failed, mbOK, mtError);
        return;
    }
    // After a commit the marks are cleared and the list rebuilt, so a second click has no students
    // marked.
    m_model->clearMarks();
    RebuildList();
    busy.close();
    QString done = K("اتمام عمليات ارسال كارنامه ها به سرور پيام كوتاه .");
    // The notice adds how many marked students had no scores.
    if (withoutScores > 0)
        done += QLatin1Char('\n') + K("تعداد ") + QString::number(withoutScores) + K(" دانش آموز فاقد نمره مي باشند.");
    MessageDlgPersian(QString(), done, mbOK, mtInformation);
}
