/*
 * Builds the SQL of the login and of the station's bookkeeping as named TDataSet and TSqlCommand
 * children of one TDMAnsSdi. The constructor only sets each statement's text; callers bind the
 * :Ar_ and other parameters and run them. Each new instance becomes the global DMAnsSdi, and its
 * destructor clears that pointer only while it still points at itself.
 */
#include "AnsSdiDM.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "SqlCommand.h"

TDMAnsSdi *DMAnsSdi = nullptr;

namespace {
QString ansSdiDMText(const char *text) { return QString::fromUtf8(text); }
}

TDMAnsSdi::TDMAnsSdi(QObject *parent)
    : QObject(parent)
{
    // Each object is named after its member and parented to this data module, so freeing the
    // module frees every query and command with it.
    const auto query = [this](const char *name, const QStringList &lines) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(lines);
        return ds;
    };
    const auto command = [this](const char *name, const QStringList &lines) {
        auto *cm = new TSqlCommand(this);
        cm->setObjectName(QString::fromLatin1(name));
        cm->setSql(lines);
        return cm;
    };
    // Groups are no accounts, and the built-in administrator's row exists only
    // for the foreign keys of what he writes: neither may log in by name.
    QRSrchPass = query("QRSrchPass", {ansSdiDMText("SELECT UserPass, User_Id, UserLogName, ValidLogDate, Remote FROM Lev_User"),
                                      ansSdiDMText(" WHERE lower(rtrim(UserLogName)) = lower(rtrim(:Ar_LogName))"),
                                      ansSdiDMText("   AND COALESCE(UserOrGrp, 0) = 0 AND User_Id <> %1").arg(BuiltInAdminId)});
    // clock_timestamp() gives the moment of the call even inside a transaction, where now() would
    // stay at the transaction's start; timestamp(3) keeps milliseconds.
    QRGetDate = query("QRGetDate", {ansSdiDMText("SELECT clock_timestamp()::timestamp(3) AS ServerDate")});
    QrUser = query("QrUser", {ansSdiDMText("SELECT u.*, e.EMPNAME, e.EMPFAMILY"), ansSdiDMText("  FROM Lev_User u"),
                              ansSdiDMText("  LEFT JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
                              ansSdiDMText(" WHERE u.UserOrGrp = 0 AND COALESCE(u.Disable, 0) = 0 AND COALESCE(e.Disable, 0) = 0"),
                              ansSdiDMText("   AND u.User_Id = :Ar_Users_Ref")});
    QRAction = query("QRAction", {ansSdiDMText("SELECT StationCode, SerialNum, ActName, Caption, Category, TagLevel"),
                                  ansSdiDMText("  FROM Lev_StationAct WHERE StationCode = :Ar_StationCode")});
    QrInsAction = command("QrInsAction",
                          {ansSdiDMText("INSERT INTO Lev_StationAct (StationCode, SerialNum, ActName, Caption, Category, TagLevel)"),
                           ansSdiDMText("VALUES (:STATIONCODE, :SERIALNUM, :ACTNAME, :CAPTION, :CATEGORY, :TAGLEVEL)")});
    QrDelAction = command("QrDelAction", {ansSdiDMText("DELETE FROM Lev_StationAct WHERE StationCode = :Ar_StationCode")});
    QrFindDupStCode = query("QrFindDupStCode",
                            {ansSdiDMText("SELECT User_Ref FROM Lev_StationStat WHERE StationCode = :Ar_StationCode")});
    QrDelInfo = command("QrDelInfo", {ansSdiDMText("DELETE FROM Lev_StationStat WHERE StationCode = :Ar_StationCode")});
    // StartTime is taken from the server's clock at insert time, not from the station's own clock.
    QRSetInfo = command("QRSetInfo",
                        {ansSdiDMText("INSERT INTO Lev_StationStat (StationCode, User_Ref, xYear_Ref, StationName, StartTime)"),
                         ansSdiDMText("VALUES (:Ar_StationCode, :Ar_User_Ref, :Ar_xYear_Ref, :Ar_StationName,"),
                         ansSdiDMText("        clock_timestamp()::timestamp(3))")});
    // A later instance replaces an earlier one here.
    DMAnsSdi = this;
}

TDMAnsSdi::~TDMAnsSdi()
{
    // Freeing an older instance after a newer one was made leaves the newer instance's pointer in
    // place.
    if (DMAnsSdi == this)
        DMAnsSdi = nullptr;
}
