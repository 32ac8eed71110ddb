#pragma once
#include <QObject>

class TDataSet;

// TDMCAnsScore: the queries of the score-entry rights window, created with
// the window and freed with it. Grants are the holders' own rows
// (User_Ref = GrpOrUser_Ref) of the command in :Ar_ActAns.
class TDMCAnsScore : public QObject
{
    Q_OBJECT
public:
    explicit TDMCAnsScore(QObject *parent = nullptr);

    // The holders: Emp (the name shown), Type, UserOrGrp, User_Id, and the
    // staff person's EmpName and EmpFamily (a group's name in both), which
    // the search boxes narrow; "WHERE 1=1" takes the window's conditions.
    TDataSet *qrUser = nullptr;
    TDataSet *qrUserAccLst = nullptr;   // every own grant of the command
    TDataSet *qrUserAcc = nullptr;      // one holder's own grant (:Ar_USER_REF)
    TDataSet *qrUserInGrp = nullptr;    // a group's memberships (:Ar_Group_Ref)
};
