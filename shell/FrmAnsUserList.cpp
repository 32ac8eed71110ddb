/*
 * Lists staff persons over DMAnsMain->qrPersonnel, with three prefix search boxes and a menu
 * action that imports staff members from Ans_Student. FormShow saves the query's SQL text before
 * the base show runs, and ApplyPersonnelSearch and FormClose rebuild from that saved text. Search
 * conditions therefore never pile up, and the shared query goes back to how it was found. Insert
 * and edit open TFrmAnsUserDef through RunDefinition. The import runs in one transaction under a
 * busy box and then refreshes the list.
 */
#include "FrmAnsUserList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsUserDef.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

TFrmAnsUserList::TFrmAnsUserList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsUserList"));
    setWindowTitle(QStringLiteral("ليست كاربران"));
    HelpPage = QStringLiteral("Access_UserDef.html");
    resize(620, 480);
    setListQuery(DMAnsMain->qrPersonnel);
    // Names, captions and widths are parallel lists of five entries each.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("EmpFamilyPerson"), QStringLiteral("EmpFamily"),
                    QStringLiteral("EmpName"), QStringLiteral("PrsCode")},
                   {QStringLiteral("انتخاب"), QStringLiteral("*"), QStringLiteral("نام خانوادگي"),
                    QStringLiteral("نام"), QStringLiteral("كد پرسنلي")},
                   {7, 1, 28, 18, 13});
    cmOneDel->setSql({QStringLiteral("SELECT Acs_DelPersonnel(:Ar_Employment_Ref)")});
    KeyFieldName = QStringLiteral("Employment_Id");
    addPersonSearch(this, &SrchFamily, &SrchName, &SrchCode, &lbNote);
    // Every text change reruns the search, so the query closes and reopens on each keystroke.
    for (TKvpEditBox *box : {SrchFamily, SrchName, SrchCode})
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsUserList::ApplyPersonnelSearch);

    PopupMenu1->addSeparator();
    N1 = PopupMenu1->addAction(QStringLiteral("انتقال اطلاعات اساتيد به ليست كاربران"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TFrmAnsUserList::FrmAnsTeacherListN1Click);
}

void TFrmAnsUserList::addPersonSearch(TFrmList *list, TKvpEditBox **family, TKvpEditBox **name, TKvpEditBox **code,
                                      QLabel **note)
{
    // The top search panel's layout is taken to be a QHBoxLayout.
    auto *top = static_cast<QHBoxLayout *>(list->pnlTopSrch->layout());
    const struct {
        TKvpEditBox **box;
        const char *objectName;
        const char *hint;
        int width;
    } boxes[] = {{family, "SrchFamily", "نام خانوادگي", 150}, {name, "SrchName", "نام", 110},
                 {code, "SrchCode", "كد پرسنلي", 90}};
    // The boxes go in at positions 1, 2 and 3, in the order family, name, code, after the panel's
    // first widget.
    int at = 1;   // after "همه"
    for (const auto &b : boxes) {
        auto *box = new TKvpEditBox(list->pnlTopSrch);
        box->setObjectName(QString::fromLatin1(b.objectName));
        box->setPlaceholderText(QString::fromUtf8(b.hint));
        box->setToolTip(QStringLiteral("جستجو در ") + QString::fromUtf8(b.hint));
        box->setFixedWidth(b.width);
        box->setClearButtonEnabled(true);
        top->insertWidget(at++, box);
        *b.box = box;
    }
    *note = new QLabel(QStringLiteral("* كاربراني كه از ليست پرسنل منتقل شده اند."), list);
    (*note)->setObjectName(QStringLiteral("lbNote"));
    (*note)->setStyleSheet(QStringLiteral("color: red"));
    // The note is added to the bottom of the list window's own layout, not to the top panel.
    list->layout()->addWidget(*note);
}

// Each non-blank value adds one starts-with condition on its column. For example, code "12" with
// family "Ah" gives two conditions joined by AND inside parentheses. Values are tested trimmed but
// passed on as typed.
QString TFrmAnsUserList::PersonSearchCondition(const QString &code, const QString &name, const QString &family)
{
    QStringList parts;
    if (!code.trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("v.PrsCode"), code, lmStartsWith);
    if (!name.trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("v.EmpName"), name, lmStartsWith);
    if (!family.trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("v.EmpFamily"), family, lmStartsWith);
    return parts.isEmpty() ? QString() : u'(' + parts.join(QStringLiteral(" AND ")) + u')';
}

void TFrmAnsUserList::FormShow()
{
    // The SQL is saved before the base FormShow opens the query, so it has no search condition
    // yet.
    m_keptSql = DMAnsMain->qrPersonnel->sqlText();
    m_kept = true;
    TFrmList::FormShow();
    SrchFamily->setFocus();
}

void TFrmAnsUserList::FormClose()
{
    TFrmList::FormClose();
    // The SQL is restored only when FormShow saved it; otherwise the query is left as it is.
    if (m_kept) {
        DMAnsMain->qrPersonnel->close();
        DMAnsMain->qrPersonnel->setSqlText(m_keptSql);
    }
}

void TFrmAnsUserList::ApplyPersonnelSearch()
{
    TDataSet *qr = DMAnsMain->qrPersonnel;
    qr->close();
    // Each search starts again from the saved text, so only the current boxes' condition is ever
    // applied.
    if (m_kept)
        qr->setSqlText(m_keptSql);
    const QString condition = PersonSearchCondition(SrchCode->text(), SrchName->text(), SrchFamily->text());
    if (!condition.isEmpty())
        AddWhereCondition(qr, condition, QStringLiteral("AND"));
    // When the open fails, the query stays closed and only a message is shown.
    if (!qr->open())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
}

void TFrmAnsUserList::NInsertClick()
{
    RunDefinition<TFrmAnsUserDef>(true);
}

void TFrmAnsUserList::NEditClick()
{
    RunDefinition<TFrmAnsUserDef>(false);
}

bool TFrmAnsUserList::ImportStaff(QStringList *skipped, QString *error)
{
    // The default connection is used. q is reused for each member's update and insert.
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // Records the failed statement's error and rolls back, returning false so that return
    // fail(...) leaves the import.
    auto fail = [&](const QSqlQuery &failed) {
        *error = failed.lastError().text();
        db.rollback();
        return false;
    };
    QSqlQuery members(db);
    // Selects only PersonType 1 rows whose SMSFlag is not 1 (NULL counts as 0), in Student_Id
    // order. Column 4 says whether the code is NULL.
    if (!members.exec(QStringLiteral("SELECT Student_Id, Code, Name, Family, Code IS NULL FROM Ans_Student"
                                     " WHERE PersonType = 1 AND COALESCE(SMSFlag, 0) <> 1 ORDER BY Student_Id")))
        return fail(members);
    const int center = LoginContext().CenterId;
    while (members.next()) {
        const QString name = members.value(2).toString(), family = members.value(3).toString();
        bool number = false;
        const double code = members.value(1).toDouble(&number);
        // A NULL code or one that is not a number is skipped. The skipped name is trimmed, so a
        // member with no name shows as an empty entry.
        if (members.value(4).toBool() || !number) {
            skipped->append(QString(name + u' ' + family).trimmed());
            continue;
        }
        // A code read as a number: leading zeros drop, no decimals show.
        const QString prsCode = QString::number(code, 'f', 0);
        q.prepare(QStringLiteral("UPDATE Prs_Employment SET PrsCode = trim(:code), EmpName = trim(:name),"
                                 " EmpFamily = trim(:family) WHERE Student_Ref = :member AND Center_Ref = :center"));
        q.bindValue(QStringLiteral(":code"), prsCode);
        q.bindValue(QStringLiteral(":name"), name);
        q.bindValue(QStringLiteral(":family"), family);
        q.bindValue(QStringLiteral(":member"), members.value(0));
        q.bindValue(QStringLiteral(":center"), center);
        if (!q.exec())
            return fail(q);
        // When any row of this center was updated, the member is done. Only when none matched is
        // an insert tried.
        if (q.numRowsAffected() > 0)
            continue;
        // A person of another school refers to the member: that school's, left alone.
        q.prepare(QStringLiteral("INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Student_Ref, Center_Ref)"
                                 " SELECT trim(:code), trim(:name), trim(:family), :member, :center"
                                 " WHERE NOT EXISTS (SELECT 1 FROM Prs_Employment WHERE Student_Ref = :member2)"));
        q.bindValue(QStringLiteral(":code"), prsCode);
        q.bindValue(QStringLiteral(":name"), name);
        q.bindValue(QStringLiteral(":family"), family);
        q.bindValue(QStringLiteral(":member"), members.value(0));
        q.bindValue(QStringLiteral(":center"), center);
        q.bindValue(QStringLiteral(":member2"), members.value(0));
        if (!q.exec())
            return fail(q);
    }
    // A failed commit rolls back too, so nothing from the run stays.
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

void TFrmAnsUserList::FrmAnsTeacherListN1Click()
{
    // Only an OK answer goes on; Cancel or closing the message returns.
    if (MessageDlgPersian(QStringLiteral("هشدار"),
                          QStringLiteral("ايا از انتقال اطلاعات اساتيد به ليست كاربران اطمينان داريد ؟") + u'\n'
                              + QStringLiteral("توجه نماييد كه در صورت وجود اطلاعات اساتيد در ليست ، ليست كاربران بروز رساني مي گردد."),
                          mbOK | mbCancel, mtWarning) != mrOk)
        return;
    QStringList skipped;
    QString error;
    bool ok;
    {
        TKvpBusy busy(this);
        busy.setMessage1(QStringLiteral(" شکيبا باشيد ..."));
        busy.show();
        ok = ImportStaff(&skipped, &error);
        busy.close();
    }
    // The list is refreshed whether or not the import succeeded. After a failure the rollback has
    // left the rows unchanged.
    NRefreshClick();
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + error, mbOK, mtError);
        return;
    }
    // Skipped members are named only after a successful import.
    if (!skipped.isEmpty())
        MessageDlgPersian(QString(),
                          QStringLiteral("پرسنل زير به علت نداشتن كد منتقل نشدند :") + u'\n' + skipped.join(u'\n'),
                          mbOK, mtWarning);
}
