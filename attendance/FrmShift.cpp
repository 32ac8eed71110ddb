/*
 * Lists the rows of tbl_Shifts and edits one shift at a time: an id, a name and six time boxes
 * forming three from/to ranges. m_mode (Browse, Adding, Changing) is set by btnNewClick or
 * btnEditClick, which fill the panel; btnSaveClick calls save and returns to Browse only on
 * success. save checks every box through RangeText and HMToMinute before opening a transaction,
 * and for a new shift it takes the id under a lock inside that transaction. m_editId carries the
 * saved id back so the list can reselect the row after requerying.
 */
#include "FrmShift.h"

#include "AttendanceTools.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char *const kSaved = "اطلاعات با موفقيت ذخيره شد.";
const char *const kSaveFailed = "اشکال در ذخيره اطلاعات !";
}

TFrmShift::TFrmShift(QWidget *parent)
    : TListEditDialog(parent)
{
    setObjectName(QStringLiteral("FrmShift"));
    setWindowTitle(QStringLiteral("معرفي شيفت ها"));
    setLayoutDirection(Qt::RightToLeft);
    HelpPage = QStringLiteral("InOut_Shift.html");
    SwitchKeyboardLayout(QStringLiteral("F"));

    qrShift = new TDataSet(this);
    // The order by name then id keeps rows with the same name in a fixed order.
    qrShift->setSql({QStringLiteral("SELECT * FROM tbl_Shifts"), QStringLiteral("ORDER BY SH_Name, SH_ID")});
    model = new TDataSetModel(qrShift, this);
    model->setColumns({QStringLiteral("SH_ID"), QStringLiteral("SH_Name"), QStringLiteral("SH_From1"),
                       QStringLiteral("SH_To1"), QStringLiteral("SH_From2"), QStringLiteral("SH_To2"),
                       QStringLiteral("SH_From3"), QStringLiteral("SH_To3")},
                      {QStringLiteral("كد"), QStringLiteral("نام شيفت"), QStringLiteral("از"), QStringLiteral("تا"),
                       QStringLiteral("از"), QStringLiteral("تا"), QStringLiteral("از"), QStringLiteral("تا")});
    // The grid only displays rows; every change goes through the edit panel and explicit SQL.
    model->setReadOnly(true);

    auto *top = new QHBoxLayout;
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    top->addWidget(grid, 1);
    QVBoxLayout *buttons = ListButtonColumn(this, &btnNew, &btnEdit, &btnDelete, &btnExit);
    buttons->addStretch();
    top->addLayout(buttons);

    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    auto *panel = new QVBoxLayout(pnlEdit);
    auto *head = new QFormLayout;
    edId = new TKvpEditBox(pnlEdit);
    edId->setReadOnly(true);
    edName = new TKvpEditBox(pnlEdit);
    edName->setMaxLength(20);
    head->addRow(QStringLiteral("كد شيفت :"), edId);
    head->addRow(QStringLiteral("نام شيفت :"), edName);
    panel->addLayout(head);
    pages = new QTabWidget(pnlEdit);
    auto *rangesPage = new QWidget;
    auto *ranges = new QGridLayout(rangesPage);
    const QStringList lines{QStringLiteral("محدوده اول :"), QStringLiteral("محدوده دوم :"), QStringLiteral("محدوده سوم :")};
    // Row i holds range i+1. Box j=0 is "from" and j=1 is "to", stored at edRange[i*2+j]; for
    // example, the second range's "to" is edRange[3], named edRange4. The labels sit in columns 1
    // and 3, the boxes in 2 and 4, and column 5 takes the stretch.
    for (int i = 0; i < 3; ++i) {
        ranges->addWidget(new QLabel(lines[i]), i, 0);
        for (int j = 0; j < 2; ++j) {
            QLineEdit *box = new TKvpEditBox(rangesPage);
            box->setObjectName(QStringLiteral("edRange%1").arg(i * 2 + j + 1));
            // An optional first hour digit, as the times were always typed; a blank
            // stands for it (" 7:45"), never a "_" that would push the digit over.
            box->setInputMask(QStringLiteral("09:99; "));
            // Times read left to right even though the form is right-to-left.
            box->setLayoutDirection(Qt::LeftToRight);
            box->setMaximumWidth(70);
            edRange[i * 2 + j] = box;
            ranges->addWidget(new QLabel(j == 0 ? QStringLiteral("از") : QStringLiteral("تا")), i, 1 + j * 2);
            ranges->addWidget(box, i, 2 + j * 2);
        }
    }
    ranges->setColumnStretch(5, 1);
    pages->addTab(rangesPage, QStringLiteral("محدوده هاي زماني"));
    pages->addTab(new QWidget, QStringLiteral("ساير مشخصات"));
    panel->addWidget(pages);
    panel->addLayout(SaveCancelRow(pnlEdit, &btnSave, &btnCancel));

    finishListEdit(top, qrShift, QSize(620, 520));
}

void TFrmShift::FormShow()
{
    m_shown = true;
    m_closed = false;
    // A failed open is reported, but the form still opens, with the panel hidden.
    if (!qrShift->open())
        MessageDlgPersian(QString(), qrShift->lastError(), mbOK, mtError);
    showPanel(false);
    pages->setCurrentIndex(0);
}

QString TFrmShift::RangeText(const QLineEdit *box)
{
    // The mask's optional first digit may be left out anywhere before the
    // second ("7_:45"); the hour is written right-aligned after a blank.
    const QString shown = box->displayText();
    const qsizetype colon = shown.indexOf(QLatin1Char(':'));
    // Without a colon, the whole text is taken as the hour and the minute is empty.
    QString hour = shown.left(colon < 0 ? shown.size() : colon);
    hour.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    QString minute = colon < 0 ? QString() : shown.mid(colon + 1);
    minute.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Example: " 7:45" gives hour "7", padded to " 7", and minute "45", giving " 7:45". An empty
    // box gives "  :  ", which save then refuses. The minute is padded or cut to exactly two
    // characters, so the result is always five characters.
    return hour.rightJustified(2, QLatin1Char(' ')) + QLatin1Char(':') + minute.leftJustified(2, QLatin1Char(' ')).left(2);
}

void TFrmShift::btnNewClick()
{
    m_mode = Adding;
    m_editId = 0;
    // The id shown here is only a preview; save takes the actual id under a lock, so a shift added
    // meanwhile on another station can move it.
    const auto next = NextNumber(QSqlDatabase::database(qrShift->connectionName()), QStringLiteral("tbl_Shifts"), QStringLiteral("SH_ID"));
    // If no number can be read, the id box is left blank.
    edId->setText(next ? QString::number(*next) : QString());
    edName->clear();
    // New shifts start with every range at midnight, which passes save's time check.
    for (QLineEdit *box : edRange)
        box->setText(QStringLiteral("00:00"));
    showPanel(true);
    edName->setFocus();
}

void TFrmShift::btnEditClick()
{
    // Editing needs an open list with a current row; otherwise the click is ignored.
    if (!qrShift->isActive() || qrShift->currentRow() < 0)
        return;
    m_mode = Changing;
    m_editId = qrShift->value(QStringLiteral("SH_ID")).toInt();
    edId->setText(QString::number(m_editId));
    edName->setText(qrShift->value(QStringLiteral("SH_Name")).toString().trimmed());
    const char *cols[6] = {"SH_From1", "SH_To1", "SH_From2", "SH_To2", "SH_From3", "SH_To3"};
    for (int i = 0; i < 6; ++i)
        edRange[i]->setText(qrShift->value(QLatin1String(cols[i])).toString());
    showPanel(true);
    edName->setFocus();
}

bool TFrmShift::save(QString *error)
{
    // All six boxes are checked before the transaction begins, so a bad time never opens a
    // transaction. The first bad box stops the save, with a fixed error text.
    QStringList texts;
    for (QLineEdit *box : edRange) {
        const QString t = RangeText(box);
        // A blank or impossible time would later abort every report that
        // reads the shift; it is refused here.
        if (!HMToMinute(t)) {
            *error = QStringLiteral("invalid time");
            return false;
        }
        texts << t;
    }
    QSqlDatabase db = QSqlDatabase::database(qrShift->connectionName());
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    int id = m_editId;
    bool ok = true;
    if (m_mode == Adding) {
        // Taking the next id inside the transaction, under a lock, keeps two stations from
        // inserting the same SH_ID.
        const auto next = NextLockedNumber(db, QStringLiteral("tbl_Shifts"), QStringLiteral("SH_ID"), error);
        ok = next.has_value();
        if (ok) {
            id = *next;
            ok = q.prepare(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, "
                                          "SH_From3, SH_To3) VALUES (:id, :n, :f1, :t1, :f2, :t2, :f3, :t3)"));
        }
    } else {
        ok = q.prepare(QStringLiteral("UPDATE tbl_Shifts SET SH_Name = :n, SH_From1 = :f1, SH_To1 = :t1, SH_From2 = :f2, "
                                      "SH_To2 = :t2, SH_From3 = :f3, SH_To3 = :t3 WHERE SH_ID = :id"));
    }
    // The same bindings serve both statements: texts holds the RangeText forms in the order f1,
    // t1, f2, t2, f3, t3, matching edRange.
    if (ok) {
        q.bindValue(QStringLiteral(":id"), id);
        q.bindValue(QStringLiteral(":n"), edName->text().trimmed());
        const char *names[6] = {":f1", ":t1", ":f2", ":t2", ":f3", ":t3"};
        for (int i = 0; i < 6; ++i)
            q.bindValue(QLatin1String(names[i]), texts[i]);
        ok = q.exec();
        if (!ok)
            *error = q.lastError().text();
    }
    // If the statement failed, its error is kept. If only the commit failed, the database error is
    // reported instead. Either way the transaction is rolled back.
    if (!ok || !db.commit()) {
        if (ok)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    // m_editId changes only after a successful commit, so a failed add keeps the previous value.
    m_editId = id;
    return true;
}

void TFrmShift::btnSaveClick()
{
    QString error;
    if (!save(&error)) {
        // Only the fixed message is shown; the error text from save is not passed to the user.
        MessageDlgPersian(QString(), QString::fromUtf8(kSaveFailed), mbOK, mtError);
        return;   // the shift stays in edit
    }
    // The id is copied before requery, so the refreshed list can be positioned on the saved row
    // and the grid's selection follows it.
    const int id = m_editId;
    m_mode = Browse;
    qrShift->requery();
    qrShift->locate(QStringLiteral("SH_ID"), id);
    grid->selectRow(qrShift->currentRow());
    MessageDlgPersian(QString(), QString::fromUtf8(kSaved), mbOK, mtInformation);
    showPanel(false);
}

void TFrmShift::btnCancelClick()
{
    m_mode = Browse;
    showPanel(false);
}

void TFrmShift::btnDeleteClick()
{
    if (!qrShift->isActive() || qrShift->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning)
        != mrOk)
        return;
    QSqlQuery q(QSqlDatabase::database(qrShift->connectionName()));
    q.prepare(QStringLiteral("DELETE FROM tbl_Shifts WHERE SH_ID = :Ar_SH_Ref"));
    // The id comes from the current row of the list; the guard above ensures one exists.
    q.bindValue(0, qrShift->value(QStringLiteral("SH_ID")).toInt());
    if (!q.exec()) {
        // The calendars refer to their shifts; the key refuses the delete.
        if (q.lastError().nativeErrorCode() == QLatin1String("23503"))
            MessageDlgPersian(QString(),
                              QStringLiteral("اين شيفت در تقويم سالانه گروه هاي کاري به کار رفته است و قابل حذف نمي باشد."),
                              mbOK, mtWarning);
        else
            MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return;
    }
    // Closing and reopening the dataset reloads the list without the deleted row.
    qrShift->close();
    qrShift->open();
}

void TFrmShift::FormClose()
{
    m_shown = false;
    // Resetting the mode means the next FormShow starts in Browse, even if the window was closed
    // in the middle of an edit.
    m_mode = Browse;
    qrShift->close();
}
