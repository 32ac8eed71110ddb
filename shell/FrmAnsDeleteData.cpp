/*
 * Offers three deletions on three tabs: one school year's scores or all of them, the phone-call
 * records of a date range or all of them, and a full wipe through the server function
 * Ans_DelAllData. Apply first takes a backup on a worker thread and asks whether to continue if
 * that fails. It then asks for confirmation and runs the current tab's deletion. Each deletion
 * runs in one transaction on the station's connection through deleteDataInOneTransaction, with an
 * audit line for the score and call deletions; a failure is logged, shown and rolled back.
 */
#include "FrmAnsDeleteData.h"

#include "AnsMainDM.h"
#include "DateEdit.h"
#include "DbBackup.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "Tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The success message of the score and call deletions; the full wipe has its own.
const QString DeleteDataDone = QStringLiteral("عمليات با موفقيت انجام شد.");

// Opens a busy box with an animation and one message line, with a minimum duration of 500. Each
// caller wraps it in a unique_ptr and closes it when its work ends.
TKvpBusy *deleteDataBusyBox(QWidget *owner, const QString &text)
{
    auto *busy = new TKvpBusy(owner);
    busy->setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowMessage1);
    busy->setAnimationFile(QStringLiteral("DataLR.avi"));
    busy->setMessage1(text);
    busy->setMinDuration(500);
    busy->show();
    return busy;
}

// Runs the statements and the audit line in one transaction on the station's
// connection; false (with the error) when anything failed, and then nothing
// of it stays.
bool deleteDataInOneTransaction(const QString &auditText, const std::function<bool(QSqlQuery &)> &work, QString *error)
{
    // The audit line goes in only after the transaction has begun, and only when its text is
    // non-empty and the main data module exists. work must run its statements on the query it is
    // given, because the error reported on failure is that query's lastError. A refused commit
    // counts as a failure too.
    QSqlDatabase db = TDMMain::HisDB();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    if (!auditText.isEmpty() && DMAnsMain)
        DMAnsMain->WriteAuditLog(auditText);
    QSqlQuery q(db);
    if (!work(q)) {
        *error = q.lastError().text();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
}

// Builds the three tabs. The tab index decides the action in BtnApplyClick (0 scores, 1 calls, any
// other the full wipe), so the order of the addTab calls matters.
TFrmAnsDeleteData::TFrmAnsDeleteData(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsDeleteData"));
    setWindowTitle(QStringLiteral("خام نمودن اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    auto *v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    v->addWidget(PageControl1);

    // Scores.
    auto *scores = new QWidget;
    auto *sg = new QGridLayout(scores);
    auto *yearLabel = new QLabel(QStringLiteral("انتخاب سال تحصيلي :"));
    CmbYear = new QComboBox;
    CmbYear->setObjectName(QStringLiteral("CmbYear"));
    ChkAllScores = new QCheckBox(QStringLiteral("حذف كليه اطلاعات نمرات در تمامي سالهاي سيستم"));
    ChkAllScores->setObjectName(QStringLiteral("ChkAllScores"));
    sg->addWidget(yearLabel, 0, 0);
    sg->addWidget(CmbYear, 0, 1);
    sg->addWidget(ChkAllScores, 1, 0, 1, 2);
    sg->setRowStretch(2, 1);
    // Checking the all-years box disables the year choice, which DeleteScores then ignores.
    connect(ChkAllScores, &QCheckBox::toggled, this, [=, this](bool all) {
        yearLabel->setEnabled(!all);
        CmbYear->setEnabled(!all);
    });
    PageControl1->addTab(scores, QStringLiteral("حذف نمرات"));

    // Calls.
    auto *calls = new QWidget;
    auto *cv = new QVBoxLayout(calls);
    auto *range = new QGroupBox(QStringLiteral("انتخاب محدوده تاريخ جهت حذف"));
    auto *rg = new QGridLayout(range);
    EdtDate = new TDateEdit;
    EdtDate->setObjectName(QStringLiteral("EdtDate"));
    EdtDateTa = new TDateEdit;
    EdtDateTa->setObjectName(QStringLiteral("EdtDateTa"));
    BtnDate = new QPushButton(QStringLiteral("..."));
    BtnDateTa = new QPushButton(QStringLiteral("..."));
    BtnDate->setFixedWidth(32);
    BtnDateTa->setFixedWidth(32);
    auto *fromLabel = new QLabel(QStringLiteral("از تاريخ"));
    auto *toLabel = new QLabel(QStringLiteral("تا تاريخ"));
    rg->addWidget(fromLabel, 0, 0);
    rg->addWidget(EdtDate, 0, 1);
    rg->addWidget(BtnDate, 0, 2);
    rg->addWidget(toLabel, 1, 0);
    rg->addWidget(EdtDateTa, 1, 1);
    rg->addWidget(BtnDateTa, 1, 2);
    cv->addWidget(range);
    ChkAllCalls = new QCheckBox(QStringLiteral("حذف كليه اطلاعات تماس"));
    ChkAllCalls->setObjectName(QStringLiteral("ChkAllCalls"));
    cv->addWidget(ChkAllCalls);
    cv->addStretch(1);
    // In the same way, the all-calls box disables both dates and their buttons, which DeleteCalls
    // ignores while the box is checked.
    connect(ChkAllCalls, &QCheckBox::toggled, this, [=, this](bool all) {
        for (QWidget *w : {static_cast<QWidget *>(EdtDate), static_cast<QWidget *>(EdtDateTa),
                           static_cast<QWidget *>(BtnDate), static_cast<QWidget *>(BtnDateTa),
                           static_cast<QWidget *>(fromLabel), static_cast<QWidget *>(toLabel)})
            w->setEnabled(!all);
    });
    // Each button opens the date picker for its own edit.
    connect(BtnDate, &QPushButton::clicked, this, [this] { PickDateForEdit(EdtDate); });
    connect(BtnDateTa, &QPushButton::clicked, this, [this] { PickDateForEdit(EdtDateTa); });
    PageControl1->addTab(calls, QStringLiteral("حذف اطلاعات تماس"));

    // Everything.
    auto *reset = new QWidget;
    auto *rv = new QVBoxLayout(reset);
    auto *warning = new QLabel(QStringLiteral("با انجام اين كار تمام اطلاعات سيستم حذف مي گردد."));
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    rv->addWidget(warning);
    rv->addStretch(1);
    PageControl1->addTab(reset, QStringLiteral("خام نمودن اطلاعات"));

    auto *buttons = new QHBoxLayout;
    BtnApply = new QPushButton(QStringLiteral("اعمال"));
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnCancel = new QPushButton(QStringLiteral("انصراف"));
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(BtnApply, &QPushButton::clicked, this, &TFrmAnsDeleteData::BtnApplyClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The current school's years, the newest first; the year in use chosen.
    QSqlQuery q(TDMMain::HisDB());
    // Each item shows the trimmed year text and carries XYear_Id as its data, which DeleteScores
    // binds. A failed query leaves the list empty.
    q.prepare(QStringLiteral("SELECT XYear_Id, rtrim(xYear) FROM Ans_Year WHERE Center_Ref = ? ORDER BY xYear DESC"));
    q.addBindValue(LoginContext().CenterId);
    if (q.exec())
        while (q.next()) {
            CmbYear->addItem(q.value(1).toString(), q.value(0));
            // When the login year is among the rows it becomes current; otherwise the first row
            // added stays current.
            if (q.value(0).toInt() == LoginContext().YearId)
                CmbYear->setCurrentIndex(CmbYear->count() - 1);
        }
    // Both dates start at today: the Jalali text of the current time, with only its last ten
    // characters kept.
    const QString today = DateToJalaliStr(QDateTime::currentDateTime()).right(10);
    EdtDate->SetDateText(today);
    EdtDateTa->SetDateText(today);
    PageControl1->setCurrentIndex(0);
    setMinimumWidth(480);
}

// Esc cancels at once, without reaching QDialog's own key handling.
void TFrmAnsDeleteData::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Writes a backup of the station's database before anything is deleted. It returns true when the
// backup succeeded or the user chose to go on without one; false stops the deletion.
bool TFrmAnsDeleteData::Backup()
{
    bool found = false;
    QString folder = DMAnsMain ? DMAnsMain->ConfigValue(QStringLiteral("Backup"), &found).trimmed() : QString();
    // The configured Backup folder is used only when it is set, non-empty and absolute; otherwise
    // TDbBackup's default folder is used.
    if (!found || folder.isEmpty() || QDir::isRelativePath(folder))
        folder = TDbBackup::defaultFolder();
    // The name is a fixed prefix, the digits from TDbBackup::jalaliDateDigits, an underscore and
    // the time; at 14:05 it ends in _14-05.Bak.
    const QString file = QDir(folder).filePath(TDbBackup::jalaliDateDigits(QDate::currentDate()).prepend(QStringLiteral("Telvarino_"))
                                               + QLatin1Char('_') + QTime::currentTime().toString(QStringLiteral("HH-mm"))
                                               + QStringLiteral(".Bak"));
    std::unique_ptr<TKvpBusy> busy(deleteDataBusyBox(this, QStringLiteral("در حال تهيه فايل پشتيبان ...")));
    TDbBackup backup(TDMMain::HisDB());
    bool ok = false;
    QEventLoop loop;
    // The backup runs on its own thread while a local event loop keeps the busy box painting. User
    // input is held back meanwhile, so no button can be pressed during the backup. The loop ends
    // when the thread finishes; wait() then makes sure the thread is done before it is deleted and
    // ok is read.
    QThread *worker = QThread::create([&] { ok = backup.backup(file); });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    busy->close();
    if (ok) {
        // The path reported is the one the backup says it wrote, and it is also kept in m_written.
        m_written = backup.fileWritten();
        MessageDlgPersian(QString(),
                          QStringLiteral("عمليات پشتيبانگيري با موفقيت انجام شد.") + QLatin1Char('\n')
                              + QStringLiteral("مسير فايل پشتيبان  ") + QDir::toNativeSeparators(m_written)
                              + QStringLiteral(" مي باشد."),
                          mbOK, mtInformation);
        return true;
    }
    qWarning("backup before deleting failed: %s", qPrintable(backup.lastError()));
    // Stopping is the default answer: nothing is deleted without a backup unless asked.
    return MessageDlgPersian(QStringLiteral("هشدار"),
                             QStringLiteral("خطا در عمليات پشتيبان گيري !") + QLatin1Char('\n')
                                 + QStringLiteral("آيا بدون نسخه پشتيبان ادامه مي دهيد ؟"),
                             mbYes | mbNo, mtWarning)
        == mrYes;
}

// Picks the question by the current tab, then takes the backup, and only afterwards asks the
// question, so a backup file is written even when the user then cancels. The tab is read once at
// the start, so the deletion that runs matches the question that was asked.
void TFrmAnsDeleteData::BtnApplyClick()
{
    const int page = PageControl1->currentIndex();
    QString question;
    switch (page) {
    case 0:
        question = QStringLiteral("كاربر گرامي") + QLatin1Char('\n') + QStringLiteral("با انجان اين كار نمرات دانش آموزان حذف مي گردد.")
            + QLatin1Char('\n') + QStringLiteral("تاييد مي كنيد ؟");
        break;
    case 1:
        question = QStringLiteral("كاربر گرامي") + QLatin1Char('\n')
            + QStringLiteral("با انجام اين كار تمامي اطلاعات تماس تلفن گويا حذف خواهد شد") + QLatin1Char('\n')
            + QStringLiteral("تاييد مي كنيد ؟");
        break;
    default:
        question = QStringLiteral("كاربر گرامي") + QLatin1Char('\n') + QStringLiteral("با انجام اين كار كليه اطلاعات سيستم حذف خواهد شد.")
            + QLatin1Char('\n') + QStringLiteral("تاييد مي كنيد ؟");
        break;
    }
    if (!Backup())
        return;
    if (MessageDlgPersian(QStringLiteral("هشدار"), question, mbOK | mbCancel, mtWarning) != mrOk)
        return;
    // The success message comes only when the deletion returned true; a failure has already shown
    // its own message.
    const bool ok = page == 0 ? DeleteScores() : page == 1 ? DeleteCalls() : ResetAll();
    if (ok)
        MessageDlgPersian(QString(), page == 2 ? QStringLiteral("كليه اطلاعات سيستم حذف گرديد") : DeleteDataDone, mbOK,
                          mtInformation);
}

// Logs and shows the error and returns false, so ok || deleteDataFailure(error) gives false after
// the message.
static bool deleteDataFailure(const QString &error)
{
    qWarning("deletion failed: %s", qPrintable(error));
    MessageDlgPersian(QString(), QStringLiteral("خطا در حذف اطلاعات :") + QLatin1Char('\n') + error, mbOK, mtError);
    return false;
}

bool TFrmAnsDeleteData::DeleteScores()
{
    std::unique_ptr<TKvpBusy> busy(deleteDataBusyBox(this, QStringLiteral("در حال حذف اطلاعات ...")));
    QString error;
    bool ok = true;
    // With the all-years box checked, every score row goes. Otherwise only the rows of the year
    // whose XYear_Id is the current item's data are deleted, and the audit line names that year's
    // text.
    if (ChkAllScores->isChecked()) {
        ok = deleteDataInOneTransaction(QStringLiteral("حذف كليه اطلاعات نمرات در تمام سال هاي تحصيلي"),
                              [](QSqlQuery &q) { return q.exec(QStringLiteral("DELETE FROM Ans_Score")); }, &error);
    } else if (CmbYear->currentIndex() >= 0) {
        const QVariant year = CmbYear->currentData();
        ok = deleteDataInOneTransaction(QStringLiteral("حذف اطلاعات نمرات در سال تحصيلي : ") + CmbYear->currentText().trimmed(),
                              [year](QSqlQuery &q) {
                                  q.prepare(QStringLiteral("DELETE FROM Ans_Score WHERE xYear_Ref = ?"));
                                  q.addBindValue(year);
                                  return q.exec();
                              },
                              &error);
    }
    busy->close();
    return ok || deleteDataFailure(error);
}

bool TFrmAnsDeleteData::DeleteCalls()
{
    std::unique_ptr<TKvpBusy> busy(deleteDataBusyBox(this, QStringLiteral("در حال حذف اطلاعات ...")));
    QString error;
    bool ok;
    if (ChkAllCalls->isChecked()) {
        ok = deleteDataInOneTransaction(QStringLiteral("حذف كليه اطلاعات تماس تلفن گويا"), [](QSqlQuery &q) {
            // Details before calls, the same order as in the date-range case below.
            return q.exec(QStringLiteral("DELETE FROM Ans_IncomeCallDetail"))
                && q.exec(QStringLiteral("DELETE FROM Ans_IncomeCall"));
        }, &error);
    } else {
        // The to-date counts with its whole day: up to, not including, the next midnight.
        const QDateTime from(JalaliStrToDate(EdtDate->text()).date(), QTime(0, 0));
        // From and to on the same day give exactly one day, from that midnight up to the next;
        // each later to-date adds one whole day.
        const QDateTime toNext(JalaliStrToDate(EdtDateTa->text()).date().addDays(1), QTime(0, 0));
        ok = deleteDataInOneTransaction(QStringLiteral(" حذف كليه اطلاعات تماس تلفن گويا از تاريخ : ") + EdtDate->text()
                                  + QStringLiteral(" تا تاريخ : ") + EdtDateTa->text(),
                              [from, toNext](QSqlQuery &q) {
                                  // The details go first because they are found through their
                                  // calls' StartTime. Once the calls are gone, the subquery would
                                  // match nothing and the details would stay behind.
                                  q.prepare(QStringLiteral("DELETE FROM Ans_IncomeCallDetail WHERE Call_Ref IN "
                                                           "(SELECT Call_Id FROM Ans_IncomeCall WHERE StartTime >= ? AND StartTime < ?)"));
                                  q.addBindValue(from);
                                  q.addBindValue(toNext);
                                  if (!q.exec())
                                      return false;
                                  q.prepare(QStringLiteral("DELETE FROM Ans_IncomeCall WHERE StartTime >= ? AND StartTime < ?"));
                                  q.addBindValue(from);
                                  q.addBindValue(toNext);
                                  return q.exec();
                              },
                              &error);
    }
    busy->close();
    return ok || deleteDataFailure(error);
}

// Wipes everything through the server function Ans_DelAllData, passing this station's code. No
// audit line is written, since its text is empty.
bool TFrmAnsDeleteData::ResetAll()
{
    std::unique_ptr<TKvpBusy> busy(deleteDataBusyBox(this, QStringLiteral("در حال حذف اطلاعات ...")));
    QString error;
    const QString station = LoginContext().StationCode;
    const bool ok = deleteDataInOneTransaction(QString(), [station](QSqlQuery &q) {
        q.prepare(QStringLiteral("SELECT Ans_DelAllData(?)"));
        q.addBindValue(station);
        return q.exec();
    }, &error);
    busy->close();
    return ok || deleteDataFailure(error);
}
