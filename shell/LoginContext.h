#pragma once
#include <QString>

// The user id of the built-in administrator (login name and password in
// "Pass.txt"): he holds every right without grants.
inline constexpr int BuiltInAdminId = 100100;

// Who works at this station, where and on what: filled once by the start-up
// and read by the windows of every subsystem for the whole run. Only
// ActionCaption changes later (the caption of the last menu command that
// records itself; the audit log writes it into every row).
struct TLoginContext {
    int UserId = -1;
    int IsAdmin = 0;
    int OwnStudentRef = -1;   // the user's own member row, -1 when he has none
    int CenterId = 0;
    int YearId = 0;
    int CenterScoreType = 0;  // 0 numeric scores, 1 descriptive evaluation
    QString YearLabel;
    QString StationCode;
    QString StationName;
    QString DbName;
    QString DbVersion;
    QString ActionCaption;
};

// The station's one login context.
TLoginContext &LoginContext();
