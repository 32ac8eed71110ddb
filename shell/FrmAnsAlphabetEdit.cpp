/*
 * Four repair actions run directly on the TDMMain::HisDB() connection, each behind its own button
 * wired in the constructor. The letter repair asks the server which tables to treat and calls a
 * server function for each of them inside one transaction. A busy box shows progress, and the
 * summed row count is kept for changedRows(). The other three actions each run a single statement.
 * Every SQL failure goes through alphabetEditError, which writes the error to the log and shows it
 * under a heading.
 */
#include "FrmAnsAlphabetEdit.h"

#include "KvpBusy.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString AlphabetEditDone = QStringLiteral("عمليات انجام شد");

void alphabetEditError(const QString &what, const QString &error)
{
    qWarning("%s: %s", qPrintable(what), qPrintable(error));
    MessageDlgPersian(QString(), what + QLatin1Char('\n') + error, mbOK, mtError);
}
}

TFrmAnsAlphabetEdit::TFrmAnsAlphabetEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsAlphabetEdit"));
    setWindowTitle(QStringLiteral("اصلاح حروف"));
    setLayoutDirection(Qt::RightToLeft);
    auto *g = new QGridLayout(this);
    BitBtn1 = new QPushButton(QStringLiteral("تبديل"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("رفع مشکل مرکز"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(QStringLiteral("رفع مشکل عدم تطابق چک ليست ها در کارنامه توصيفي"));
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(QStringLiteral("تغيير Collation به فارسي در SQL 2008 R2"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    g->addWidget(new QLabel(QStringLiteral("تبديل حروف عربي به فارسي در نرم افزار")), 0, 0);
    g->addWidget(BitBtn1, 0, 1);
    g->addWidget(BitBtn2, 1, 0, 1, 2);
    g->addWidget(BitBtn4, 2, 0, 1, 2);
    g->addWidget(BitBtn3, 3, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsAlphabetEdit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmAnsAlphabetEdit::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmAnsAlphabetEdit::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmAnsAlphabetEdit::BitBtn4Click);
}

void TFrmAnsAlphabetEdit::BitBtn1Click()
{
    QSqlDatabase db = TDMMain::HisDB();
    QStringList tables;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT table_name FROM Str_LetterRepairTables()"))) {
            alphabetEditError(QStringLiteral("اصلاح حروف انجام نشد."), q.lastError().text());
            m_changed = -1;
            return;
        }
        while (q.next())
            tables << q.value(0).toString();
    }
    TKvpBusy busy(this);
    busy.setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowCaption | TKvpBusy::abdShowMessage1 | TKvpBusy::abdShowProgress);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setCaption(QStringLiteral("شکيبا باشيد ..."));
    busy.setMinDuration(500);
    busy.setProgressMin(0);
    // The bar counts tables, not rows: with three tables it runs from 0 to 3, one step after each
    // table's call returns.
    busy.setProgressMax(int(tables.size()));
    busy.setProgressPosition(0);
    busy.show();

    // One transaction: a clash in any table leaves every table as it was.
    QString error;
    qint64 changed = 0;
    // If the transaction cannot start, ok is false, the loop exits at once, and the failure path
    // below still calls rollback.
    bool ok = db.transaction();
    if (!ok)
        error = db.lastError().text();
    QSqlQuery q(db);
    for (const QString &table : std::as_const(tables)) {
        if (!ok)
            break;
        busy.setMessage1(table);
        // Lets the busy box repaint with the new table name while clicks are kept from the window
        // during the repair.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The name is bound as text and cast to regclass on the server, so the server resolves it
        // as a relation. Each call returns the number of rows it changed; a call that yields no
        // row counts as a failure.
        q.prepare(QStringLiteral("SELECT Str_LetterRepair(?::regclass)"));
        q.addBindValue(table);
        if (!q.exec() || !q.next()) {
            error = q.lastError().text();
            ok = false;
            break;
        }
        changed += q.value(0).toLongLong();
        busy.stepProgress(1);
    }
    // Releases the last result set before the commit.
    q.finish();
    // A commit that fails is handled like a failed table: the transaction is rolled back and no
    // count is reported.
    if (ok && !db.commit()) {
        error = db.lastError().text();
        ok = false;
    }
    if (!ok)
        db.rollback();
    busy.close();
    if (!ok) {
        m_changed = -1;
        alphabetEditError(QStringLiteral("اصلاح حروف انجام نشد و هيچ اطلاعاتي تغيير نکرد."), error);
        return;
    }
    // An empty table list also reaches this point: it commits an empty transaction and reports
    // zero rows.
    m_changed = changed;
    MessageDlgPersian(QString(),
                      QStringLiteral("اصلاح حروف انجام شد.") + QLatin1Char('\n')
                          + QStringLiteral("تعداد رکوردهاي اصلاح شده : ") + QString::number(changed),
                      mbOK, mtInformation);
}

void TFrmAnsAlphabetEdit::BitBtn2Click()
{
    QSqlQuery q(TDMMain::HisDB());
    // One round trip gives both the number of centers and the name of the center with the smallest
    // Center_Id, which the question shows.
    if (!q.exec(QStringLiteral("SELECT count(*), (SELECT rtrim(CenterName) FROM Ans_Center ORDER BY Center_Id LIMIT 1) FROM Ans_Center"))
        || !q.next()) {
        alphabetEditError(QStringLiteral("خطا در انجام عمليات"), q.lastError().text());
        return;
    }
    // The question is asked only when there is more than one center; with one or none, the update
    // runs without asking.
    if (q.value(0).toInt() > 1
        && MessageDlgPersian(QString(),
                             QStringLiteral("همه اعضا به مدرسه ") + q.value(1).toString()
                                 + QStringLiteral(" منتقل مي شوند.") + QLatin1Char('\n') + QStringLiteral("تاييد مي كنيد ؟"),
                             mbYes | mbNo, mtConfirmation)
            != mrYes)
        return;
    // IS DISTINCT FROM leaves students already at that center untouched and also catches rows
    // whose Center_Ref is NULL.
    if (!q.exec(QStringLiteral("UPDATE Ans_Student SET Center_Ref = (SELECT min(Center_Id) FROM Ans_Center) "
                               "WHERE Center_Ref IS DISTINCT FROM (SELECT min(Center_Id) FROM Ans_Center)"))) {
        alphabetEditError(QStringLiteral("خطا در انجام عمليات"), q.lastError().text());
        return;
    }
    MessageDlgPersian(QString(), AlphabetEditDone, mbOK, mtInformation);
}

void TFrmAnsAlphabetEdit::BitBtn4Click()
{
    // A score whose check-list item is unknown keeps its lesson.
    QSqlQuery q(TDMMain::HisDB());
    // The join through CheckList_Ref finds each score's check-list item. IS DISTINCT FROM limits
    // the update to scores whose lesson differs, NULLs included.
    if (!q.exec(QStringLiteral("UPDATE Ans_Score s SET LessonCodeAmoozesh_Ref = c.LessonCodeAmoozesh_Ref "
                               "FROM Ans_CheckList c WHERE c.CheckList_Id = s.CheckList_Ref "
                               "AND s.LessonCodeAmoozesh_Ref IS DISTINCT FROM c.LessonCodeAmoozesh_Ref"))) {
        alphabetEditError(QStringLiteral("خطا در انجام عمليات"), q.lastError().text());
        return;
    }
    MessageDlgPersian(QString(), AlphabetEditDone, mbOK, mtInformation);
}

void TFrmAnsAlphabetEdit::BitBtn3Click()
{
    // The database is made with the ICU Persian collation; nothing to change,
    // and no other station is disconnected to find that out.
    QSqlQuery q(TDMMain::HisDB());
    // A datlocprovider of 'i' marks an ICU-provided locale. A failed query or a missing row counts
    // as not Persian and shows the warning.
    const bool persian = q.exec(QStringLiteral("SELECT datlocprovider = 'i' AND daticulocale LIKE 'fa%' "
                                               "FROM pg_database WHERE datname = current_database()"))
        && q.next() && q.value(0).toBool();
    MessageDlgPersian(QString(),
                      persian ? QStringLiteral("درخواست شما با موفقيت انجام شد") : QStringLiteral("مشکل در تغيير کوليشن"),
                      mbOK, persian ? mtInformation : mtWarning);
}
