#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

struct SheetTable;

// TMemberImport: members brought in from a sheet, each row a new student or
// staff member, or (when asked) an update of the member of the same kind that
// already has the row's code.
//
// All or nothing. The run first reads and checks every row it would write:
// the ticked column numbers lie within the sheet, the birth date reads as a
// date, a card number is held by no other member and by no earlier row. When
// any check fails nothing is written and the log names each bad row by its
// sheet row (the titles are row 1, so the first data row is 2). Otherwise the
// inserts and updates run in one transaction, under a lock on the member table
// so the next card number, read once, is counted up without another station
// taking the same one; a database error rolls everything back and names the
// row.
//
//   TMemberImport run(db);
//   run.personType = 0; run.classId = 12; run.centerId = 1;
//   run.setColumn(TMemberImport::BirthDate, 7);
//   if (run.execute(sheet) != TMemberImport::Done) show(run.log());
class TMemberImport
{
public:
    // The twelve target fields in the order of the window's column map.
    enum Field { Code, Name, Family, FatherName, Ident, MelliCode, BirthDate, Mobile, FatherMobile,
                 ModerMobile, Address, KartNumber, FieldCount };
    // NoClass: students were asked for with no class to put them in; nothing
    // is written (a student without a class is in no list).
    enum Outcome { Done, NothingToRead, BadColumns, BadRows, DatabaseError, NoClass };

    explicit TMemberImport(QSqlDatabase db);

    // --- what to read ----------------------------------------------------------
    // Column numbers count from 1; code, name and family are always read.
    void setColumn(Field field, int column, bool ticked = true);
    int column(Field field) const { return m_columns[field]; }
    bool ticked(Field field) const { return m_ticked[field]; }

    int personType = 0;        // 0 students, 1 staff
    int classId = 0;           // students' class
    QString jobName;           // staff's job
    int centerId = 0;
    bool updateExisting = false;
    bool smsOnly = false;      // staff who only receive messages

    // Called once per sheet row handled (for the busy box's progress).
    std::function<void(int done, int total)> progress;

    // --- the run ------------------------------------------------------------------
    Outcome execute(const SheetTable &sheet);
    const QStringList &log() const { return m_log; }
    int inserted() const { return m_inserted; }
    int updated() const { return m_updated; }
    // Bad rows of a BadRows outcome; the sheet row of a DatabaseError.
    int badRowCount() const { return m_badRows; }
    int failedRow() const { return m_failedRow; }
    QString databaseError() const { return m_dbError; }

    // A birth-date text as a date: year first ("1385/2/15"), or day first when
    // the last part has four digits ("15/02/1385"); empty text is the zero
    // date; a null QDateTime when it is no date.
    static QDateTime readBirthDate(const QString &text);
    // The member code of a cell: a whole number, 0 when it is not one.
    static qint64 readCode(const QString &text);

private:
    QSqlDatabase m_db;
    int m_columns[FieldCount];
    bool m_ticked[FieldCount];
    QStringList m_log;
    int m_inserted = 0;
    int m_updated = 0;
    int m_badRows = 0;
    int m_failedRow = 0;
    QString m_dbError;
};
