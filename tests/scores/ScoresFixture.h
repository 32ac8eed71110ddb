#pragma once
// Shared set-up of the score report tests: the station's data modules and
// report layer on the test database, the school a grade's classes hang from,
// exams, students and scores, and the logged-in office user.
#include "AnsMainDM.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QString>
#include <QTemporaryDir>

namespace ScoresFixture {

inline QString utf8(const char *text) { return QString::fromUtf8(text); }
inline int newId(const QString &sql) { return TestSupport::scalar(sql).toInt(); }

// Makes the test database, sends temporary files (previews, exported
// sheets) into `tmp` and starts the data modules, the report layer and the
// score windows. An empty result is success; otherwise what went wrong.
inline QString startStation(QObject *owner, TestDatabase &db, const QTemporaryDir &tmp)
{
    if (!db.createWithTempDir(tmp))
        return db.lastError();
    new TDMMain(owner);
    new TDMAnsMain(owner);
    InstallReportHooks();
    TReport::setProgramDir(TestSupport::programDir());
    registerScoresWindows();
    return QString();
}

// School "دبيرستان نمونه" with its active year 1401 and, under branch
// "نظري" and field "رياضي", grade "دهم" with classes "الف" and "ب". A test
// class derives from it to have the ids at hand.
struct School
{
    int center = 0, year = 0, reshte = 0, paye = 0, classA = 0, classB = 0;
};

inline int addYear(int center, const char *xYear, bool active)
{
    return newId(utf8("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '%2', %3) RETURNING XYear_Id")
                     .arg(center)
                     .arg(QLatin1String(xYear))
                     .arg(active ? 1 : 0));
}

inline int addGrade(int reshte, const QString &name)
{
    return newId(utf8("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, '%2') RETURNING Paye_Id").arg(reshte).arg(name));
}

inline int addClass(int paye, const QString &name)
{
    return newId(utf8("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, '%2') RETURNING Class_Id").arg(paye).arg(name));
}

inline void makeSchool(School &s)
{
    s.center = newId(utf8("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه') RETURNING Center_Id"));
    s.year = addYear(s.center, "1401", true);
    const int shakhe =
        newId(utf8("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') RETURNING Shakhe_Id").arg(s.center));
    s.reshte = newId(utf8("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') RETURNING Reshte_Id").arg(shakhe));
    s.paye = addGrade(s.reshte, utf8("دهم"));
    s.classA = addClass(s.paye, utf8("الف"));
    s.classB = addClass(s.paye, utf8("ب"));
}

inline int addExam(int center, int row, const QString &name)
{
    return newId(utf8("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (%1, %2, '%3') RETURNING Azmoon_Id")
                     .arg(center)
                     .arg(row)
                     .arg(name));
}

// A student (or, with personType 1, a teacher); no class and no father's
// name stay NULL, as does the discharge date when none is given.
inline int addMember(int center, int cls, const QString &code, const QString &name, const QString &family,
                     const QString &fatherName = QString(), const char *outDate = nullptr, int personType = 0)
{
    auto textOrNull = [](const QString &v) { return v.isEmpty() ? utf8("NULL") : utf8("'%1'").arg(v); };
    return newId(utf8("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_ref, Center_Ref,"
                      " OutPutDate) VALUES (%1, %2, '%3', '%4', %5, %6, %7, %8) RETURNING Student_Id")
                     .arg(personType)
                     .arg(code, name, family, textOrNull(fatherName))
                     .arg(cls ? QString::number(cls) : utf8("NULL"))
                     .arg(center)
                     .arg(textOrNull(outDate ? QLatin1String(outDate) : QString())));
}

// One score row; `num` as SQL (a number), an empty date is NULL.
inline int addScore(int student, int year, const QString &lesson, int exam, int cls, const QString &num, double azNum,
                    const QString &date)
{
    return newId(utf8("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref,"
                      " Num, AzNum, DateNum) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8) RETURNING Score_Id")
                     .arg(student)
                     .arg(year)
                     .arg(lesson)
                     .arg(exam)
                     .arg(cls)
                     .arg(num)
                     .arg(azNum)
                     .arg(date.isEmpty() ? utf8("NULL") : utf8("'") + date + utf8("'")));
}

inline int addScore(int student, int year, const char *lesson, int exam, int cls, double num, double azNum, const char *date)
{
    return addScore(student, year, QLatin1String(lesson), exam, cls, utf8("%1").arg(num), azNum, QLatin1String(date));
}

// The built-in administrator logged in at the school and year, from `station`.
inline void logIn(int center, int year, const char *station)
{
    TLoginContext &ctx = LoginContext();
    ctx.UserId = BuiltInAdminId;
    ctx.CenterId = center;
    ctx.YearId = year;
    ctx.IsAdmin = 1;
    ctx.StationCode = QLatin1String(station);
}
}
