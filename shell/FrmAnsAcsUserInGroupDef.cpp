/*
 * Moves users into and out of one user group. A combo box filled from qrGroup picks the group.
 * qrUser lists plain users in no group, and qrUserInGroup lists the chosen group's members. Each
 * list has two name filters that rebuild its query from the text saved in FormShow. The arrow
 * buttons run an INSERT or DELETE on Lev_UserInGrp for the current row or for every row in one
 * transaction, then reload both lists, so a moved user changes sides.
 */
#include "FrmAnsAcsUserInGroupDef.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Grids are read-only and select one whole row at a time; rows change only through the arrow
// buttons.
QTableView *userInGroupGrid(QWidget *parent, TDataSetModel *model, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setModel(model);
    model->attachView(grid);
    return grid;
}

// Builds a parenthesised AND of starts-with conditions on employee name and family, skipping an
// empty box. For example, name "Ali" alone gives one condition on e.EmpName in parentheses, and
// two empty boxes give an empty string, which the callers take as no filter.
QString userInGroupCondition(const TKvpEditBox *name, const TKvpEditBox *family)
{
    QStringList parts;
    if (!name->text().trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("e.EmpName"), name->text(), lmStartsWith);
    if (!family->text().trimmed().isEmpty())
        parts << FoldedLikeCondition(QStringLiteral("e.EmpFamily"), family->text(), lmStartsWith);
    return parts.isEmpty() ? QString() : u'(' + parts.join(QStringLiteral(" AND ")) + u')';
}
}

TFrmAnsAcsUserInGroupDef::TFrmAnsAcsUserInGroupDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsUserInGroupDef"));
    setWindowTitle(QStringLiteral("تخصيص كاربر و گروه كاربري"));
    HelpPage = QStringLiteral("Access_GroupUser.html");
    // Saving and new rows have no use here, because each arrow click writes to the database at
    // once.
    BtnSave->setEnabled(false);
    BtnNew->setEnabled(false);
    BtnCancel->hide();

    qrGroup = new TDataSet(this);
    qrGroup->setSql({QStringLiteral("SELECT User_Id, UserLogName, UserOrGrp, Admin FROM Lev_User"),
                     QStringLiteral(" WHERE UserOrGrp = 1"), QStringLiteral(" ORDER BY UserLogName")});
    qrUser = new TDataSet(this);
    // Only users with UserOrGrp 0 or null that have no Lev_UserInGrp row appear, so this form
    // never offers a user who is already in a group. The IS NOT NULL guard keeps a null User_Ref
    // from making NOT IN match no rows.
    qrUser->setSql({QStringLiteral("SELECT u.User_Id, e.EmpName, e.EmpFamily"), QStringLiteral("  FROM Lev_User u"),
                    QStringLiteral("  JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                    QStringLiteral(" WHERE COALESCE(u.UserOrGrp, 0) = 0"),
                    QStringLiteral("   AND u.User_Id NOT IN (SELECT g.User_Ref FROM Lev_UserInGrp g WHERE g.User_Ref IS NOT NULL)"),
                    QStringLiteral(" ORDER BY e.EmpFamily, e.EmpName")});
    qrUserInGroup = new TDataSet(this);
    // The LEFT JOIN keeps a member whose user has no employment row, with empty names.
    qrUserInGroup->setSql({QStringLiteral("SELECT g.Group_Ref, e.EmpName, e.EmpFamily, g.UserInGrp_Id, g.User_Ref, u.User_Id"),
                           QStringLiteral("  FROM Lev_UserInGrp g"),
                           QStringLiteral("  JOIN Lev_User u ON u.User_id = g.User_Ref"),
                           QStringLiteral("  LEFT JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                           QStringLiteral(" WHERE g.Group_Ref = :Ar_Group_Ref"),
                           QStringLiteral(" ORDER BY e.EmpFamily, e.EmpName")});

    cbGroup = new QComboBox(ClientPanel);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setMinimumWidth(200);
    m_userModel = new TDataSetModel(qrUser, this);
    m_userModel->setColumns({QStringLiteral("EmpName"), QStringLiteral("EmpFamily")},
                            {QStringLiteral("نام"), QStringLiteral("نام خانوادگي")});
    m_memberModel = new TDataSetModel(qrUserInGroup, this);
    m_memberModel->setColumns({QStringLiteral("EmpName"), QStringLiteral("EmpFamily")},
                              {QStringLiteral("نام"), QStringLiteral("نام خانوادگي")});
    gridUser = userInGroupGrid(ClientPanel, m_userModel, "gridUser");
    gridMember = userInGroupGrid(ClientPanel, m_memberModel, "gridMember");
    auto box = [this](const char *name, const char *hint) {
        auto *b = new TKvpEditBox(ClientPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setPlaceholderText(QString::fromUtf8(hint));
        b->setClearButtonEnabled(true);
        return b;
    };
    SrchNameUser = box("SrchNameUser", "نام");
    SrchFamilyUser = box("SrchFamilyUser", "نام خانوادگي");
    SrchGrpName = box("SrchGrpName", "نام");
    SrchGrpFamily = box("SrchGrpFamily", "نام خانوادگي");
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), ClientPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        // The arrows point the way the rows move, whatever the window's direction.
        b->setLayoutDirection(Qt::LeftToRight);
        return b;
    };
    btnAdd = button("btnAdd", "<");
    btnAddAll = button("btnAddAll", "<<");
    btnRemove = button("btnRemove", ">");
    btnRemoveAll = button("btnRemoveAll", ">>");

    auto *grid = new QGridLayout(ClientPanel);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("گروه كاربري :"), ClientPanel));
    groupRow->addWidget(cbGroup);
    groupRow->addStretch();
    grid->addLayout(groupRow, 0, 0, 1, 3);
    // Right to left: the users on the right, the members on the left, so
    // "<" points from the users to the group.
    auto *userSide = new QVBoxLayout;
    userSide->addWidget(new QLabel(QStringLiteral("ليست كاربران"), ClientPanel));
    auto *userSearch = new QHBoxLayout;
    userSearch->addWidget(SrchNameUser);
    userSearch->addWidget(SrchFamilyUser);
    userSide->addLayout(userSearch);
    userSide->addWidget(gridUser);
    auto *memberSide = new QVBoxLayout;
    memberSide->addWidget(new QLabel(QStringLiteral("اعضاي گروه"), ClientPanel));
    auto *memberSearch = new QHBoxLayout;
    memberSearch->addWidget(SrchGrpName);
    memberSearch->addWidget(SrchGrpFamily);
    memberSide->addLayout(memberSearch);
    memberSide->addWidget(gridMember);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(userSide, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addLayout(memberSide, 1, 2);
    resize(640, 460);

    // A change of group refreshes only the member list, because the user list does not depend on
    // the group.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this] { ApplyGroupMemberSearch(); });
    connect(SrchNameUser, &QLineEdit::textChanged, this, &TFrmAnsAcsUserInGroupDef::ApplyUngroupedUserSearch);
    connect(SrchFamilyUser, &QLineEdit::textChanged, this, &TFrmAnsAcsUserInGroupDef::ApplyUngroupedUserSearch);
    connect(SrchGrpName, &QLineEdit::textChanged, this, &TFrmAnsAcsUserInGroupDef::ApplyGroupMemberSearch);
    connect(SrchGrpFamily, &QLineEdit::textChanged, this, &TFrmAnsAcsUserInGroupDef::ApplyGroupMemberSearch);
    connect(btnAdd, &QPushButton::clicked, this, [this] { addUsers(false); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { addUsers(true); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeMembers(false); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { removeMembers(true); });
}

void TFrmAnsAcsUserInGroupDef::FormShow()
{
    TFrmListMain::FormShow();
    // The unfiltered SQL is kept here, so each search starts from it before adding its own
    // condition.
    m_userSql = qrUser->sqlText();
    m_memberSql = qrUserInGroup->sqlText();
    qrGroup->open();
    // Signals stay blocked while the box is refilled, so clearing and adding items does not reload
    // the members once per item; reloadLists loads them once.
    const QSignalBlocker block(cbGroup);
    cbGroup->clear();
    for (int r = 0; r < qrGroup->rowCount(); ++r)
        cbGroup->addItem(qrGroup->value(r, QStringLiteral("UserLogName")).toString(),
                         qrGroup->value(r, QStringLiteral("User_Id")));
    // With no groups the index is -1, so groupId gives 0 and addUsers returns at once.
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? 0 : -1);
    reloadLists();
}

void TFrmAnsAcsUserInGroupDef::FormClose()
{
    qrUser->close();
    qrUserInGroup->close();
    qrGroup->close();
}

int TFrmAnsAcsUserInGroupDef::groupId() const
{
    return cbGroup->currentIndex() >= 0 ? cbGroup->currentData().toInt() : 0;
}

void TFrmAnsAcsUserInGroupDef::ApplyUngroupedUserSearch()
{
    qrUser->close();
    // Before FormShow has saved the text, the query keeps the text it has.
    if (!m_userSql.isEmpty())
        qrUser->setSqlText(m_userSql);
    const QString condition = userInGroupCondition(SrchNameUser, SrchFamilyUser);
    if (!condition.isEmpty())
        AddWhereCondition(qrUser, condition, QStringLiteral("AND"));
    qrUser->open();
}

void TFrmAnsAcsUserInGroupDef::ApplyGroupMemberSearch()
{
    qrUserInGroup->close();
    if (!m_memberSql.isEmpty())
        qrUserInGroup->setSqlText(m_memberSql);
    const QString condition = userInGroupCondition(SrchGrpName, SrchGrpFamily);
    if (!condition.isEmpty())
        AddWhereCondition(qrUserInGroup, condition, QStringLiteral("AND"));
    qrUserInGroup->setParam(QStringLiteral("Ar_Group_Ref"), groupId());
    qrUserInGroup->open();
}

void TFrmAnsAcsUserInGroupDef::reloadLists()
{
    ApplyUngroupedUserSearch();
    ApplyGroupMemberSearch();
}

bool TFrmAnsAcsUserInGroupDef::runEach(TDataSet *list, bool all, const QString &sql, const QString &field)
{
    // A closed or empty list, or one with no current row, counts as success and opens no
    // transaction, even when all rows were asked for.
    if (!list->isActive() || list->isEmpty() || list->currentRow() < 0)
        return true;
    QSqlDatabase db = list->database();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    q.prepare(sql);
    // With 5 rows and current row 2, a single move runs row 2 only (from 2 to 3), while all runs
    // rows 0 to 4.
    const int from = all ? 0 : list->currentRow();
    const int to = all ? list->rowCount() : list->currentRow() + 1;
    for (int r = from; r < to; ++r) {
        // Placeholder 0 takes the row's key field and placeholder 1 takes the chosen group,
        // matching the order in both the INSERT and the DELETE.
        q.bindValue(0, list->value(r, field));
        q.bindValue(1, groupId());
        // The first failure rolls back the whole batch, so rows already written in this call are
        // undone as well.
        if (!q.exec()) {
            const QString error = q.lastError().text();
            db.rollback();
            MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + error, mbOK, mtError);
            return false;
        }
    }
    return db.commit();
}

void TFrmAnsAcsUserInGroupDef::addUsers(bool all)
{
    if (groupId() == 0)
        return;
    runEach(qrUser, all, QStringLiteral("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (?, ?)"),
            QStringLiteral("User_Id"));
    // Both lists reload even after a failure, so they show what the database holds.
    reloadLists();
}

void TFrmAnsAcsUserInGroupDef::removeMembers(bool all)
{
    // The delete also matches Group_Ref, so it removes a membership only from the group now
    // chosen.
    runEach(qrUserInGroup, all,
            QStringLiteral("DELETE FROM Lev_UserInGrp WHERE UserInGrp_Id = ? AND Group_Ref = ?"),
            QStringLiteral("UserInGrp_Id"));
    reloadLists();
}
