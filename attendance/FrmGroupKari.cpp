/*
 * Keeps the list of work groups in tbl_GroupKari. A read-only grid shows them, and an edit panel
 * adds or renames one. m_mode is 0 when idle, 1 for new and 2 for edit, and m_editId holds the
 * group being edited; btnSaveClick reads both. Deleting removes the group's calendar rows in
 * tbl_GroupKariDtl and then the group, in one transaction. A year combo opens the yearly calendar
 * window for the selected saved group.
 */
#include "FrmGroupKari.h"

#include "AttendanceTools.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmTaghvimSalane.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

TFrmGroupKari::TFrmGroupKari(QWidget *parent)
    : TListEditDialog(parent)
{
    setObjectName(QStringLiteral("FrmGroupKari"));
    setWindowTitle(QStringLiteral("معرفي گروه هاي كاري"));
    setLayoutDirection(Qt::RightToLeft);
    HelpPage = QStringLiteral("InOut_GroupKari.html");
    SwitchKeyboardLayout(QStringLiteral("F"));

    qrGroup = new TDataSet(this);
    // Groups are listed by name, with the id breaking ties between equal names.
    qrGroup->setSql({QStringLiteral("SELECT * FROM tbl_GroupKari"), QStringLiteral("ORDER BY GroupName, Group_ID")});
    auto *model = new TDataSetModel(qrGroup, this);
    model->setColumns({QStringLiteral("Group_ID"), QStringLiteral("GroupName")},
                      {QStringLiteral("كد گروه"), QStringLiteral("نام گروه")});
    model->setReadOnly(true);
    grid = new QTableView(this);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);

    QVBoxLayout *buttons = ListButtonColumn(this, &btnNew, &btnEdit, &btnDelete, &btnExit);
    auto *yearBox = new QGroupBox(QStringLiteral("شيفت سالانه"), this);
    auto *yearLay = new QFormLayout(yearBox);
    cbYear = new QComboBox(yearBox);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    btnCalendar = new QPushButton(QStringLiteral("ويرايش"), yearBox);
    btnCalendar->setAutoDefault(false);
    yearLay->addRow(QStringLiteral("سال :"), cbYear);
    yearLay->addRow(btnCalendar);
    buttons->addWidget(yearBox);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(grid, 1);
    top->addLayout(buttons);

    pnlEdit = new QWidget(this);
    auto *form = new QFormLayout(pnlEdit);
    edId = new TKvpEditBox(pnlEdit);
    edId->setReadOnly(true);
    edName = new TKvpEditBox(pnlEdit);
    // Names are capped at 50 characters in the edit box.
    edName->setMaxLength(50);
    form->addRow(QStringLiteral("كد گروه:"), edId);
    form->addRow(QStringLiteral("نام گروه:"), edName);
    form->addRow(SaveCancelRow(pnlEdit, &btnSave, &btnCancel));

    finishListEdit(top, qrGroup, QSize(560, 440));
    connect(btnCalendar, &QPushButton::clicked, this, &TFrmGroupKari::btnCalendarClick);
}

// This lists every year from 1380 up to the year after serverYear, and never yields an empty list.
// For example, 1402 gives 1380 to 1403, and 0 gives only 1380.
QList<int> TFrmGroupKari::YearList(int serverYear)
{
    QList<int> years;
    for (int y = 1380; y <= qMax(1380, serverYear + 1); ++y)
        years << y;
    return years;
}

void TFrmGroupKari::FormShow()
{
    m_shown = true;
    m_closed = false;
    // Right-to-left marks are turned into spaces and trimmed, so the first four characters are the
    // year digits.
    const QString today = DateToJalaliStr(GetServerDate(QSqlDatabase::database())).replace(RightToLeftMark, QLatin1Char(' ')).trimmed();
    const int serverYear = today.left(4).toInt();
    cbYear->clear();
    for (int y : YearList(serverYear))
        cbYear->addItem(QString::number(y), y);
    // If the server year is not in the list, no year is selected, and the calendar button then
    // does nothing.
    cbYear->setCurrentIndex(cbYear->findData(serverYear));
    // A failed open is reported, but the rest of the show still runs, leaving the grid empty.
    if (!qrGroup->open())
        MessageDlgPersian(QString(), qrGroup->lastError(), mbOK, mtError);
    if (qrGroup->rowCount() > 0)
        grid->selectRow(0);
    showPanel(false);
}

void TFrmGroupKari::btnNewClick()
{
    m_mode = 1;
    // This number is only a preview. Save takes the id again under lock inside its transaction, so
    // the stored id can differ when another user saved in between.
    const auto next = NextNumber(QSqlDatabase::database(qrGroup->connectionName()), QStringLiteral("tbl_GroupKari"), QStringLiteral("Group_ID"));
    edId->setText(next ? QString::number(*next) : QString());
    edName->clear();
    showPanel(true);
    edName->setFocus();
}

void TFrmGroupKari::btnEditClick()
{
    if (!qrGroup->isActive() || qrGroup->currentRow() < 0)
        return;
    m_mode = 2;
    // The id is fixed when editing starts, so Save updates this group even if the grid selection
    // moves meanwhile.
    m_editId = qrGroup->value(QStringLiteral("Group_ID")).toInt();
    edId->setText(QString::number(m_editId));
    edName->setText(qrGroup->value(QStringLiteral("GroupName")).toString().trimmed());
    showPanel(true);
    edName->setFocus();
}

void TFrmGroupKari::btnSaveClick()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    int id = m_editId;
    // Any mode other than 1 takes the update path with m_editId.
    if (ok && m_mode == 1) {
        // The id is reserved under lock inside the same transaction as the insert, so two users
        // saving at once do not get the same id.
        const auto next = NextLockedNumber(db, QStringLiteral("tbl_GroupKari"), QStringLiteral("Group_ID"));
        ok = next.has_value();
        id = next.value_or(0);
        ok = ok && q.prepare(QStringLiteral("INSERT INTO tbl_GroupKari (Group_ID, GroupName) VALUES (:id, :n)"));
    } else if (ok) {
        ok = q.prepare(QStringLiteral("UPDATE tbl_GroupKari SET GroupName = :n WHERE Group_ID = :id"));
    }
    if (ok) {
        q.bindValue(QStringLiteral(":id"), id);
        q.bindValue(QStringLiteral(":n"), edName->text().trimmed());
        ok = q.exec();
    }
    // If an earlier step failed, commit is not attempted. Either way the rollback undoes the whole
    // save, and the panel stays open with the typed name.
    if (!ok || !db.commit()) {
        db.rollback();
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return;
    }
    m_mode = 0;
    // After the requery the saved group is selected again by id, which matters for a new group
    // whose place in the name order is not known beforehand.
    qrGroup->requery();
    if (qrGroup->locate(QStringLiteral("Group_ID"), id))
        grid->selectRow(qrGroup->currentRow());
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
    showPanel(false);
}

void TFrmGroupKari::btnCancelClick()
{
    m_mode = 0;
    showPanel(false);
}

void TFrmGroupKari::btnDeleteClick()
{
    if (!qrGroup->isActive() || qrGroup->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(),
                          QStringLiteral("با حذف گروه كاري تقويم كليه سالهاي اين گروه نيز حذف خواهد شد.") + QLatin1Char('\n')
                              + QStringLiteral("تاييد مي كنيد؟"),
                          mbOK | mbCancel, mtWarning)
        != mrOk)
        return;
    // Calendar and group go together; the group's members are left without
    // a group by the members' key.
    const int id = qrGroup->value(QStringLiteral("Group_ID")).toInt();
    // Calendar rows are deleted before the group inside one transaction. A failure at either step
    // rolls both back.
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    ok = ok && q.prepare(QStringLiteral("DELETE FROM tbl_GroupKariDtl WHERE Group_Ref = :Ar_Group_Ref1"));
    if (ok) {
        q.bindValue(0, id);
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("DELETE FROM tbl_GroupKari WHERE Group_ID = :Ar_Group_Ref2"));
    if (ok) {
        q.bindValue(0, id);
        ok = q.exec();
    }
    if (!ok || !db.commit()) {
        // The query's error is read before the rollback and shown as the message.
        const QString error = q.lastError().text();
        db.rollback();
        MessageDlgPersian(QString(), error, mbOK, mtError);
        return;
    }
    qrGroup->close();
    qrGroup->open();
}

void TFrmGroupKari::btnCalendarClick()
{
    // The calendar window needs a stored group that is selected, and the edit panel must be
    // closed.
    if (!qrGroup->isActive() || qrGroup->rowCount() == 0 || qrGroup->currentRow() < 0 || editing()) {
        MessageDlgPersian(QString(), QStringLiteral("ابتدا گروه کاري را معرفي و ذخيره نماييد!"), mbOK, mtInformation);
        return;
    }
    // With no year selected, as when the server year is missing from the list, the click does
    // nothing.
    if (cbYear->currentIndex() < 0)
        return;
    TFrmTaghvimSalane frm(this);
    frm.Year = cbYear->currentData().toInt();
    frm.GroupName = qrGroup->value(QStringLiteral("GroupName")).toString().trimmed();
    frm.GroupId = qrGroup->value(QStringLiteral("Group_ID")).toInt();
    // The calendar runs modally for this group id and year.
    frm.exec();
}

void TFrmGroupKari::FormClose()
{
    // The state is reset and the dataset closed, so the next FormShow reopens it fresh.
    m_shown = false;
    m_mode = 0;
    qrGroup->close();
}
