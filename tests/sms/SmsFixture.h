#pragma once
// Shared set-up of the SMS window tests: the station with the SMS data module
// on the test database, the school a numeric class hangs from, and small
// helpers for the windows under test.
#include "../records/RecordsFixture.h"

#include "DMSmsMain.h"
#include "DateEdit.h"
#include "SmsWindows.h"
#include "TestDatabase.h"
#include "TimeEdit.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace SmsFixture {

// Makes the test database, sends temporary files into `tmp` and starts the
// station's data modules with the SMS one and the SMS windows. An empty
// result is success; otherwise what went wrong.
inline QString startSmsStation(QObject *owner, TestDatabase &db, const QTemporaryDir &tmp)
{
    if (!db.createWithTempDir(tmp))
        return db.lastError();
    RecordsFixture::startStation(owner);
    new TDMSmsMain(owner);
    registerSmsWindows();
    return QString();
}

// School "البرز" (the logged-in one) with branch "نظري", field "رياضي",
// grade "اول" and its class "101".
struct School
{
    int center = 0, paye = 0, cls = 0;
};

inline School makeSchool()
{
    using RecordsFixture::insertId;
    School s;
    s.center = insertId(QString::fromUtf8("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
    LoginContext().CenterId = s.center;
    const int shakhe = insertId(
        QString::fromUtf8("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {s.center});
    const int reshte = insertId(
        QString::fromUtf8("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {shakhe});
    s.paye = insertId(QString::fromUtf8("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"),
                      {reshte});
    s.cls = insertId(QString::fromUtf8("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, '101') RETURNING Class_Id"),
                     {s.paye});
    return s;
}

// Closes the SMS data module's datasets and the main one's, so the next
// case reads what it wrote.
inline void closeSmsQueries()
{
    for (TDataSet *ds : DMSmsMain->findChildren<TDataSet *>())
        ds->close();
    RecordsFixture::closeAllQueries();
}

// Runs a statement with bound values; a failure is printed with it.
inline bool execBound(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << sql << q.lastError().text();
    return q.lastError().type() == QSqlError::NoError;
}

// A window the test deletes itself (it would delete itself on closing).
template <class T>
T *make()
{
    auto *w = new T;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Sets a date box and its time box to a moment (to the minute).
inline void setMoment(TDateEdit *date, TTimeEdit *time, const QDateTime &at)
{
    date->setDateValue(QDateTime(at.date(), QTime(0, 0)));
    time->SetValueHour(at.time().hour());
    time->SetValueMin(at.time().minute());
}
}
