#pragma once
#include "FrmListMain.h"

class QComboBox;
class QTableView;
class TDataSet;
class TDataSetModel;
class TKvpEditBox;

// Puts users into a group and takes them out again: on one side the users
// who are in no group, on the other the chosen group's members, each list
// with its own two search boxes. Every move is written at once, "<<" and
// ">>" (all the rows a list shows) in one transaction; nothing waits for a
// save.
class TFrmAnsAcsUserInGroupDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsAcsUserInGroupDef(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    bool BtnSaveClick() override { return false; }
    void BtnNewClick() override {}

    QComboBox *cbGroup = nullptr;
    QTableView *gridUser = nullptr;
    QTableView *gridMember = nullptr;
    TKvpEditBox *SrchNameUser = nullptr;
    TKvpEditBox *SrchFamilyUser = nullptr;
    TKvpEditBox *SrchGrpName = nullptr;
    TKvpEditBox *SrchGrpFamily = nullptr;
    QPushButton *btnAdd = nullptr;       // "<"
    QPushButton *btnAddAll = nullptr;    // "<<"
    QPushButton *btnRemove = nullptr;    // ">"
    QPushButton *btnRemoveAll = nullptr; // ">>"

    TDataSet *qrGroup = nullptr;
    TDataSet *qrUser = nullptr;
    TDataSet *qrUserInGroup = nullptr;

    // The chosen group's User_Id, 0 when there is none.
    int groupId() const;
    void ApplyUngroupedUserSearch();
    void ApplyGroupMemberSearch();
    // Adds (removes) the current row, or every row the list shows.
    void addUsers(bool all);
    void removeMembers(bool all);

private:
    void reloadLists();
    bool runEach(TDataSet *list, bool all, const QString &sql, const QString &field);

    QString m_userSql;
    QString m_memberSql;
    TDataSetModel *m_userModel = nullptr;
    TDataSetModel *m_memberModel = nullptr;
};
