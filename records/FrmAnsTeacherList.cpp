/*
 * Shows the staff over qrTeacher with five search boxes, insert and edit through
 * TFrmAnsTeacherDef, and a delete that first checks for logins. FormShow keeps the query's SQL
 * text. Each keystroke in any box rebuilds the query from that text plus the condition
 * StaffSearchCondition builds, and FormClose writes the kept text back; FormShow must therefore
 * run before searching for the reset to happen. Deleting looks up logins for all marked members
 * and refuses with the first one found. Otherwise it asks for confirmation before the base
 * deletion runs.
 */
#include "FrmAnsTeacherList.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsTeacherDef.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

namespace {
// Turns UTF-8 source text, Persian included, into a QString.
QString frmAnsTeacherListText(const char *text)
{
    return QString::fromUtf8(text);
}
}

TFrmAnsTeacherList::TFrmAnsTeacherList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(frmAnsTeacherListText("FrmAnsTeacherList"));
    setWindowTitle(frmAnsTeacherListText("ليست پرسنل"));
    HelpPage = frmAnsTeacherListText("Paye_Personel.html");
    resize(760, 520);

    setListQuery(DMAnsMain->qrTeacher);
    setGridColumns({frmAnsTeacherListText("Selected"), frmAnsTeacherListText("Family"), frmAnsTeacherListText("Name"), frmAnsTeacherListText("Code"), frmAnsTeacherListText("KartNumber"), frmAnsTeacherListText("JobName_Ref")},
                   {frmAnsTeacherListText("عمليات"), frmAnsTeacherListText("نام خانوادگي"), frmAnsTeacherListText("نام"), frmAnsTeacherListText("کد عضويت"), frmAnsTeacherListText("كارت حضور و غياب"), frmAnsTeacherListText("شغل")},
                   {6, 22, 16, 10, 14, 18});
    // Codes are floating-point numbers in the table; they read as plain digits.
    gridModel()->setFormatter(frmAnsTeacherListText("Code"), [](const QVariant &v) -> QVariant {
        // Fixed notation with FloatingPointShortest drops an empty fraction and never uses an
        // exponent: 12.0 shows as "12" and 1234567.0 as "1234567". A null code shows empty.
        return v.isNull() ? QVariant() : QVariant(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    });
    DMAnsMain->InstallFieldTexts(gridModel());

    // A staff member goes like a student, with everything the database holds
    // about him; the statement deletes staff only, whatever id it is given.
    cmOneDel->setSql({frmAnsTeacherListText("SELECT Ans_DelStudent(Student_Id) FROM Ans_Student"),
                      frmAnsTeacherListText(" WHERE Student_Id = :Ar_Student_Ref AND PersonType = 1")});

    // The search boxes stand over the columns they search.
    auto *top = static_cast<QHBoxLayout *>(pnlTopSrch->layout());
    // One entry per search box: where to store it, its object name, its hint text and its fixed
    // width.
    const struct {
        TKvpEditBox **box;
        const char *name;
        const char *hint;
        int width;
    } boxes[] = {
        {&SrchFamily, "SrchFamily", "نام خانوادگي", 150}, {&SrchName, "SrchName", "نام", 110},
        {&SrchCode, "SrchCode", "کد عضويت", 80},         {&SrchKart, "SrchKart", "كارت حضور و غياب", 120},
        {&SrchJob, "SrchJob", "شغل", 120},
    };
    int at = 1;   // after "همه"
    for (const auto &b : boxes) {
        auto *box = new TKvpEditBox(pnlTopSrch);
        box->setObjectName(frmAnsTeacherListText(b.name));
        box->setPlaceholderText(frmAnsTeacherListText(b.hint));
        box->setToolTip(frmAnsTeacherListText("جستجو در ") + frmAnsTeacherListText(b.hint));
        box->setFixedWidth(b.width);
        box->setClearButtonEnabled(true);
        // at rises by one per box, so the boxes sit in the listed order from position 1 on.
        top->insertWidget(at++, box);
        // Every box drives the same handler, which rebuilds the whole condition from all five
        // boxes.
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsTeacherList::SrchFamilyChange);
        *b.box = box;
    }

    PopupMenu1->addSeparator();
    N1 = PopupMenu1->addAction(frmAnsTeacherListText("انتقال اطلاعات از ليست ..."));
    N1->setObjectName(frmAnsTeacherListText("N1"));
    connect(N1, &QAction::triggered, this, &TFrmAnsTeacherList::N1Click);
}

void TFrmAnsTeacherList::FormShow()
{
    TDataSet *qr = DMAnsMain->qrTeacher;
    // The SQL is kept before the base shows the list, so every search and FormClose start from the
    // text as it was on opening.
    m_keptSql = qr->sqlText();
    m_keptSqlValid = true;
    KeyFieldName = frmAnsTeacherListText("Student_Id");
    TFrmList::FormShow();
    // The job and group lists are opened for this form and closed again in FormClose.
    DMAnsMain->qrJobList->open();
    DMAnsMain->qrGrpKariList->open();
    SrchFamily->setFocus();
}

void TFrmAnsTeacherList::FormClose()
{
    TFrmList::FormClose();
    DMAnsMain->qrJobList->close();
    // Only a text kept by FormShow is restored; search conditions added since then are dropped
    // with it.
    if (m_keptSqlValid) {
        DMAnsMain->qrTeacher->close();
        DMAnsMain->qrTeacher->setSqlText(m_keptSql);
    }
    DMAnsMain->qrGrpKariList->close();
}

QString TFrmAnsTeacherList::StaffSearchCondition() const
{
    // The terms in the order code, family name, name, card number, job;
    // every one a prefix match. A box holding only blanks adds nothing.
    const struct {
        const TKvpEditBox *box;
        QString expression;
    } terms[] = {
        // The code as a whole number's digits: the text form of a large
        // floating-point value would be in exponent form.
        {SrchCode, frmAnsTeacherListText("round(Code::numeric)::text")},
        {SrchFamily, frmAnsTeacherListText("Family")},
        {SrchName, frmAnsTeacherListText("Name")},
        {SrchKart, frmAnsTeacherListText("KartNumber")},
        {SrchJob, frmAnsTeacherListText("JobName_Ref")},
    };
    // Terms are collected in the table's order, so the code comes first whatever the order of the
    // boxes on screen.
    QStringList parts;
    for (const auto &t : terms) {
        // A box not created yet counts as empty.
        const QString typed = t.box ? t.box->text().trimmed() : QString();
        if (!typed.isEmpty())
            parts << FoldedLikeCondition(t.expression, typed, lmStartsWith);
    }
    // Family "Ah" with code "12" gives "(<code term> AND <family term>)". The parentheses keep the
    // AND together when it is joined to the school's condition.
    return parts.isEmpty() ? QString() : frmAnsTeacherListText("(") + parts.join(frmAnsTeacherListText(" AND ")) + frmAnsTeacherListText(")");
}

void TFrmAnsTeacherList::ApplyStaffListSearch()
{
    TDataSet *qr = DMAnsMain->qrTeacher;
    // Closed and reset to the kept text first, so conditions from earlier keystrokes do not pile
    // up.
    qr->close();
    if (m_keptSqlValid)
        qr->setSqlText(m_keptSql);
    const QString condition = StaffSearchCondition();
    if (!condition.isEmpty())
        AddWhereCondition(qr, condition, frmAnsTeacherListText("AND"));   // within the school: the school's condition stays
    // A failed open leaves the list closed and reports it.
    if (!qr->open())
        MessageDlgPersian(QString(), frmAnsTeacherListText("اشكال در باز كردن فرم"), mbOK, mtError);
}

void TFrmAnsTeacherList::SrchFamilyChange()
{
    ApplyStaffListSearch();
}

void TFrmAnsTeacherList::openDefinition(bool insert)
{
    TDataSet *qr = DMAnsMain->qrTeacher;
    // Edit needs a row to edit; insert needs only an open list.
    if (!qr->isActive() || (!insert && qr->isEmpty()))
        return;
    // Held by a QPointer, so the delete below sees null once the window has gone.
    QPointer<TFrmAnsTeacherDef> def = new TFrmAnsTeacherDef(this);
    def->Tag = 1;
    // The base prepares the shared row after the window exists and before it runs, so the window
    // opens on that row.
    if (insert)
        TFrmList::NInsertClick();
    else
        TFrmList::NEditClick();
    def->exec();
    delete def;   // frees itself on closing; this covers a window that never showed
}

void TFrmAnsTeacherList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsTeacherList::NEditClick()
{
    openDefinition(false);
}

void TFrmAnsTeacherList::N1Click()
{
    // The transfer form is opened modally by its class name.
    ShowFormModalByClass(frmAnsTeacherListText("TFrmAnsGetFileListStdName"));
}

QString TFrmAnsTeacherList::LoginRefusalText(const QString &member, const QString &login)
{
    // Lines are joined with CR LF, and the member's name and login are set between guillemets.
    return frmAnsTeacherListText("کاربر گرامي : ") + QStringLiteral("\r\n") + frmAnsTeacherListText("«") + member
        + frmAnsTeacherListText("» با نام كاربري «") + login
        + frmAnsTeacherListText("» به سيستم وارد مي شود و حذف نمي شود.") + QStringLiteral("\r\n")
        + frmAnsTeacherListText("ابتدا كاربر او را حذف يا به فرد ديگري منتقل نماييد.");
}

void TFrmAnsTeacherList::NDeleteClick()
{
    // A marked staff member who holds a login is named before anything is
    // asked or deleted: his user would point at nobody.
    TDataSet *qr = DMAnsMain->qrTeacher;
    QStringList ids;
    // Collects the ids of marked rows that still resolve to a row and hold a Student_Id, e.g. 3
    // and 7.
    for (const TBookmark b : gridModel()->markedBookmarks()) {
        const int row = qr->rowOfBookmark(b);
        if (row >= 0 && !qr->value(row, frmAnsTeacherListText("Student_Id")).isNull())
            ids << QString::number(qr->value(row, frmAnsTeacherListText("Student_Id")).toInt());
    }
    if (!ids.isEmpty()) {
        TDataSet logins;
        logins.setSql({frmAnsTeacherListText("SELECT s.Family, s.Name, u.UserLogName"),
                       frmAnsTeacherListText("  FROM Lev_User u"),
                       frmAnsTeacherListText("  JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                       frmAnsTeacherListText("  JOIN Ans_Student s ON s.Student_Id = e.Student_Ref"),
                       frmAnsTeacherListText(" WHERE e.Student_Ref = ANY (CAST(:Ar_Ids AS integer[]))"),
                       frmAnsTeacherListText(" ORDER BY s.Family, s.Name, u.User_Id")});
        // Passed as one array literal such as "{3,7}" and cast to integer[] in the query, so one
        // parameter covers any number of members.
        logins.setParam(frmAnsTeacherListText("Ar_Ids"), QString(QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')));
        // Only the first row is named, in the order of family, name and user id. A lookup that
        // fails to open lets the deletion go on to the confirmation.
        if (logins.open() && !logins.isEmpty()) {
            const QString member = QString(logins.value(frmAnsTeacherListText("Name")).toString().trimmed() + QLatin1Char(' ')
                                           + logins.value(frmAnsTeacherListText("Family")).toString().trimmed())
                                       .trimmed();
            MessageDlgPersian(QString(),
                              LoginRefusalText(member, logins.value(frmAnsTeacherListText("UserLogName")).toString().trimmed()),
                              mbOK, mtWarning);
            return;
        }
    }
    // Everything the station holds of the member goes with him: say so first,
    // as the student list does.
    if (!gridModel() || gridModel()->markedCount() == 0)
        return;
    // Nothing is deleted unless the user confirms the loss of the member's history.
    if (MessageDlgPersian(QString(), DeleteHistoryWarningText(), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    // The base deletion runs only after both checks pass.
    TFrmList::NDeleteClick();
}

QString TFrmAnsTeacherList::DeleteHistoryWarningText()
{
    return frmAnsTeacherListText("با حذف اطلاعات پرسنل کليه سوابق او (ورود و خروج، پيام ها، تماس ها، بوفه و شهريه) در تمام سالها حذف خواهد شد. و ديگر دسترسي نداريد. تاييد مي کنيد ؟");
}
