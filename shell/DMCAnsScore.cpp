/*
 * Builds the four queries of the score-entry rights window as TDataSet children of this object,
 * each with an object name and its SQL lines. None of the parameters :Ar_ActAns, :Ar_USER_REF or
 * :Ar_Group_Ref is set here; they are left for the caller.
 */
#include "DMCAnsScore.h"

#include "DataSet.h"

TDMCAnsScore::TDMCAnsScore(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMCAnsScore"));
    // Each data set is parented to this object, so it lives and dies with it and none is deleted
    // by hand.
    auto query = [this](const char *name, const QStringList &lines) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(lines);
        return ds;
    };
    qrUser = query("qrUser", {QStringLiteral("SELECT Name AS Emp, Type, UserOrGrp, User_Id, EmpName, EmpFamily"),
                              QStringLiteral("  FROM vwRightsHolder"), QStringLiteral(" WHERE 1=1"),
                              QStringLiteral(" ORDER BY Emp, UserOrGrp")});
    qrUserAccLst = query("qrUserAccLst",
                         {QStringLiteral("SELECT Access_Id, User_Ref, ActionName, GrpOrUser_Ref, RecCtrl FROM Lev_Access"),
                          QStringLiteral(" WHERE User_Ref = GrpOrUser_Ref AND rtrim(ActionName) = :Ar_ActAns")});
    qrUserAcc = query("qrUserAcc",
                      {QStringLiteral("SELECT a.Access_Id, a.User_Ref, a.ActionName, a.GrpOrUser_Ref, a.RecCtrl, u.UserOrGrp"),
                       QStringLiteral("  FROM Lev_Access a JOIN Lev_User u ON u.User_id = a.User_Ref"),
                       QStringLiteral(" WHERE a.User_Ref = :Ar_USER_REF AND a.GrpOrUser_Ref = a.User_Ref"),
                       QStringLiteral("   AND rtrim(a.ActionName) = :Ar_ActAns")});
    // qrUserAcc is the only query here given an update table and key field (Lev_Access by
    // Access_Id); rtrim in its filters matches an ActionName stored with trailing spaces.
    qrUserAcc->setUpdateTable(QStringLiteral("Lev_Access"));
    qrUserAcc->setKeyField(QStringLiteral("Access_Id"));
    qrUserInGrp = query("qrUserInGrp", {QStringLiteral("SELECT * FROM Lev_UserInGrp WHERE Group_Ref = :Ar_Group_Ref")});
}
