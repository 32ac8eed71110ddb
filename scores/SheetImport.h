#pragma once
#include <QDate>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct SheetTable;
class QSqlQuery;

// The three workbook imports of the scores office: scores (numeric or by
// evaluation level), check-list items and the lesson catalogue. Each takes an
// open sheet and its settings and writes in one transaction:
// - the column numbers are checked against the sheet before anything is read;
// - each row is checked first (member, exam, lesson, item, level, the value
//   and its ceiling); a refused row is logged with its sheet row and reason
//   and skipped; the rows around it go on;
// - each row is written under a savepoint, so a row that the database itself
//   refuses (a value too long for its column) is logged and skipped the same
//   way; any other failure rolls the whole run back and nothing is kept.
//
//   TScoreImport run(DMMain->HisDB());
//   run.centerId = ...; run.setColumn(TScoreImport::Code, 1); ...
//   if (run.execute(sheet) == TSheetImportRun::Done) show(run.log());
class TSheetImportRun
{
public:
    enum Outcome { Done, NothingToRead, BadColumns, DatabaseError };

    explicit TSheetImportRun(const QSqlDatabase &db);
    virtual ~TSheetImportRun();

    // Called after each row with (rows done, rows in all).
    std::function<void(int, int)> progress;

    Outcome execute(const SheetTable &sheet);

    // What the run says: refused rows ("رديف 5 : ...") and the counts at the end.
    const QStringList &log() const { return m_log; }
    int refusedCount() const { return m_refused; }
    int storedCount() const { return m_stored; }
    int unchangedCount() const { return m_unchanged; }
    QString databaseError() const { return m_error; }

protected:
    // One used column: its caption (for the message) and 1-based number.
    struct UsedColumn {
        QString caption;
        int number;
    };
    virtual QList<UsedColumn> usedColumns() const = 0;
    // Reads what every row looks up (members, exams, codes); false on a
    // database failure.
    virtual bool prepare() = 0;
    // Checks one row. Refusal: the reason; else an empty text and the
    // statement to run (prepared and bound by the callee into `write`).
    enum RowResult { Stored, Unchanged, Refused, Failed };
    virtual RowResult importRow(const SheetTable &sheet, int row, QString &reason) = 0;
    virtual void addCounts() = 0;

    // Runs a prepared statement under a savepoint: Stored when it changed a
    // row, Unchanged when none, Refused (with the database's reason) when the
    // database refused the values, Failed otherwise.
    RowResult runWrite(QSqlQuery &query, QString &reason);
    bool exec(QSqlQuery &query);
    void addLog(const QString &line) { m_log << line; }

    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_savepoint, m_release, m_rollback;
    QString m_error;
    QStringList m_log;
    int m_refused = 0;
    int m_stored = 0;
    int m_unchanged = 0;
};

namespace SheetImportText {
// A cell that names a date: a date cell as it stands, or Jalali text.
std::optional<QDate> cellDate(const QVariant &cell);
// The next local code of a check-list item of the lesson: "C_" + the trimmed
// lesson code + "_" + (the highest number already given + 1).
QString nextCheckListCode(const QString &lessonCode, const QStringList &existingCodes);
// The next level code: "ST" + (the highest number already given + 1).
QString nextScoreTypeCode(const QStringList &existingCodes);
}

// Scores, one Ans_Score row per accepted sheet row, for the login school's
// active students and exams. A row already stored with the same values is
// left as it is (a rerun adds nothing).
class TScoreImport : public TSheetImportRun
{
public:
    using TSheetImportRun::TSheetImportRun;
    enum Column { Code, Score, Lesson, Ceiling, Exam, Date, ColumnCount };

    // Numeric scores or levels of check-list items.
    bool descriptive = false;
    int centerId = 0;
    int yearId = 0;
    int userId = 0;
    // Used when the ceiling, exam or date column is not ticked.
    QString defaultCeiling = QStringLiteral("20");
    int defaultExamId = 0;   // 0: no exam
    QDate defaultDate;

    void setColumn(Column c, int number, bool used = true)
    {
        m_column[c] = number;
        m_used[c] = used;
    }

protected:
    QList<UsedColumn> usedColumns() const override;
    bool prepare() override;
    RowResult importRow(const SheetTable &sheet, int row, QString &reason) override;
    void addCounts() override;

private:
    int m_column[ColumnCount] = {1, 2, 3, 4, 5, 6};
    bool m_used[ColumnCount] = {true, true, true, false, false, false};
    struct Member {
        int id;
        QVariant classRef;
    };
    QHash<QString, Member> m_members;          // by code text
    QHash<QString, int> m_exams;               // by lower-cased code
    QHash<QString, QString> m_lessons;         // ministry code
    struct Item {
        int id;
        QString lesson;
    };
    QHash<QString, Item> m_items;              // by organisation code
    QHash<QString, QString> m_levels;          // organisation code -> level name
    std::unique_ptr<QSqlQuery> m_insert;       // prepared once a run
};

// Check-list items of lessons; an item the lesson already has (same
// organisation code) is left unchanged.
class TCheckListImport : public TSheetImportRun
{
public:
    using TSheetImportRun::TSheetImportRun;
    enum Column { ItemCode, LessonCode, Title, Description, ColumnCount };

    // The lesson column holds the ministry code, else the local code.
    bool ministryCode = false;

    void setColumn(Column c, int number, bool used = true)
    {
        m_column[c] = number;
        m_used[c] = used;
    }
    int missingLessonCount() const { return m_missingLessons; }

protected:
    QList<UsedColumn> usedColumns() const override;
    bool prepare() override;
    RowResult importRow(const SheetTable &sheet, int row, QString &reason) override;
    void addCounts() override;

private:
    int m_column[ColumnCount] = {1, 2, 3, 4};
    bool m_used[ColumnCount] = {true, true, true, false};
    int m_missingLessons = 0;
    QHash<QString, QString> m_lessonByCode;          // the code the sheet uses -> ministry code
    QHash<QString, QStringList> m_codes;            // ministry code -> items' local codes
    QHash<QString, QSet<QString>> m_sazman;         // ministry code -> items' organisation codes
};

// The lesson catalogue: new lessons are added, known ones get the ticked
// columns and levels (unticked columns keep what they hold).
class TLessonListImport : public TSheetImportRun
{
public:
    using TSheetImportRun::TSheetImportRun;
    enum Column { MinistryCode, Name, LocalCode, Zarib, SmsName, ColumnCount };

    // Ebt, Rah, Dab, Hon, Pish.
    bool levels[5] = {false, false, false, false, false};

    void setColumn(Column c, int number, bool used = true)
    {
        m_column[c] = number;
        m_used[c] = used;
    }
    int updatedCount() const { return m_updated; }

protected:
    QList<UsedColumn> usedColumns() const override;
    bool prepare() override;
    RowResult importRow(const SheetTable &sheet, int row, QString &reason) override;
    void addCounts() override;

private:
    int m_column[ColumnCount] = {1, 2, 3, 4, 5};
    bool m_used[ColumnCount] = {true, true, false, false, false};
    int m_updated = 0;
    QSet<QString> m_known;
};
