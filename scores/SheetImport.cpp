/*
 * Imports the rows of a sheet into the scores database inside one transaction.
 * TSheetImportRun::execute checks the subclass's used columns against the sheet width and opens
 * the transaction. It then calls prepare once to load lookup hashes and calls importRow for each
 * non-empty row. Every write goes through runWrite under a savepoint, so a value the database
 * rejects refuses only that row, while any other failure rolls the whole run back. After commit,
 * addCounts appends the subclass's totals. The three subclasses import scores (numeric or by
 * level), check-list items and the lesson catalogue, sharing the cell, digit and code helpers
 * above them.
 */
#include "SheetImport.h"

#include "ScoreValue.h"
#include "ScoresText.h"

#include "SheetReader.h"
#include "SysUtil.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using Scores::G;

namespace {

// Persian and Arabic digits and the Arabic decimal separator as ASCII.
QString asciiDigits(const QString &text)
{
    // Works on a copy and maps each digit by its offset from the start of its range, so U+06F5
    // becomes '5' (0x06F5 - 0x06F0 = 5); every other character is left as it is.
    QString out = text;
    for (QChar &ch : out) {
        const ushort u = ch.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            ch = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            ch = QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            ch = u'.';
    }
    return out;
}

// Column numbers are 1-based as the user gives them, while SheetTable is 0-based, so column 3
// reads index 2. Trimming keeps stray spaces from breaking the hash lookups.
QString cell(const SheetTable &sheet, int row, int column)
{
    return sheet.text(row, column - 1).trimmed();
}

// A row is empty only when every column's trimmed text is empty; a sheet with no columns makes
// every row empty.
bool rowIsEmpty(const SheetTable &sheet, int row)
{
    for (int c = 0; c < sheet.columnCount(); ++c)
        if (!sheet.text(row, c).trimmed().isEmpty())
            return false;
    return true;
}

// A member code as the sheet reader writes numbers, so "1001", "1001.0" and
// a number cell all find the same member.
QString codeKey(const QString &text, bool *ok)
{
    // On a failed parse *ok is false and the key is empty. "1001.0" parses to 1001, and numberText
    // then gives the same text as for "1001", which is how m_members is keyed.
    const double v = asciiDigits(text).toDouble(ok);
    return *ok ? SheetCells::numberText(v) : QString();
}

// Returns 0 when nothing matches, so the first generated code ends in 1. For "ST2", "st7" and "X"
// with the ST pattern the result is 7. A capture too large for int converts to 0.
int highestNumber(const QStringList &codes, const QRegularExpression &pattern)
{
    int highest = 0;
    for (const QString &code : codes)
        if (const auto m = pattern.match(code.trimmed()); m.hasMatch())
            highest = qMax(highest, m.captured(1).toInt());
    return highest;
}
}

namespace SheetImportText {

// Date and date-time cells are taken directly. Any other value is read as text with its digits
// normalised. Empty text, a failed Jalali parse or a zero date gives nullopt, and the caller then
// refuses the row.
std::optional<QDate> cellDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = asciiDigits(value.toString().trimmed());
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QDateTime d = JalaliStrToDate(text, &ok);
    if (!ok || IsZeroDate(d))
        return std::nullopt;
    return d.date();
}

QString nextCheckListCode(const QString &lessonCode, const QStringList &existingCodes)
{
    // The lesson code is escaped so its characters match literally. For lesson " 1234 " and
    // existing "C_1234_3" and "c_1234_9", the case-insensitive match finds 9 and the result is
    // "C_1234_10".
    const QString prefix = QStringLiteral("C_") + lessonCode.trimmed() + u'_';
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)$"),
                                     QRegularExpression::CaseInsensitiveOption);
    return prefix + QString::number(highestNumber(existingCodes, pattern) + 1);
}

QString nextScoreTypeCode(const QStringList &existingCodes)
{
    // The pattern never changes, so it is built once. For existing "ST4" and "st12" the result is
    // "ST13".
    static const QRegularExpression pattern(QStringLiteral("^ST(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    return QStringLiteral("ST") + QString::number(highestNumber(existingCodes, pattern) + 1);
}
}

using namespace SheetImportText;

// ---------------------------------------------------------------------------
// The run

TSheetImportRun::TSheetImportRun(const QSqlDatabase &db)
    : m_db(db)
{
}

// The destructor is defined here, where QSqlQuery is complete, because the header only
// forward-declares it and the unique_ptr members must delete it.
TSheetImportRun::~TSheetImportRun() = default;

TSheetImportRun::Outcome TSheetImportRun::execute(const SheetTable &sheet)
{
    // Resetting the log, error and counters lets the same object execute again without carrying
    // over a previous run's results.
    m_log.clear();
    m_error.clear();
    m_refused = m_stored = m_unchanged = 0;
    // An empty sheet returns before any database work is done.
    if (sheet.rowCount() == 0)
        return NothingToRead;
    // Every misfit column is logged before returning, so the user sees all of them at once. On a
    // 4-column sheet, a column number of 6 or 0 is reported.
    bool columnsFit = true;
    for (const UsedColumn &c : usedColumns())
        if (c.number < 1 || c.number > sheet.columnCount()) {
            addLog(G("ستون %1 براي «%2» در شيت نيست؛ شيت %3 ستون دارد.")
                       .arg(c.number).arg(c.caption.trimmed()).arg(sheet.columnCount()));
            columnsFit = false;
        }
    if (!columnsFit)
        return BadColumns;

    // Nothing has been written yet, so a failed begin only records the driver's text.
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return DatabaseError;
    }
    // Savepoints cannot be prepared statements: they run as plain text.
    m_savepoint = std::make_unique<QSqlQuery>(m_db);
    m_release = std::make_unique<QSqlQuery>(m_db);
    m_rollback = std::make_unique<QSqlQuery>(m_db);
    // prepare sets m_error itself on failure. The transaction is rolled back here because the
    // three savepoint queries and the lookups are useless without it.
    if (!prepare()) {
        m_db.rollback();
        return DatabaseError;
    }
    // r is 0-based, so the row's sheet number for messages is r + 2.
    for (int r = 0; r < sheet.rowCount(); ++r) {
        // Empty rows under the data (a sheet's formatted tail) say nothing.
        if (!rowIsEmpty(sheet, r)) {
            QString reason;
            // Refused rows are logged and the loop continues. Failed rolls back everything,
            // including rows already stored, and returns with the database text in the log.
            switch (importRow(sheet, r, reason)) {
            case Stored:
                ++m_stored;
                break;
            case Unchanged:
                ++m_unchanged;
                break;
            case Refused:
                ++m_refused;
                // Row 1 holds the titles: the first record is sheet row 2.
                addLog(G("رديف %1 : %2").arg(r + 2).arg(reason));
                break;
            case Failed:
                m_db.rollback();
                addLog(G("رديف %1 : %2").arg(r + 2).arg(m_error));
                return DatabaseError;
            }
        }
        // The callback is optional and runs for empty rows too. For a 50-row sheet the last call
        // is (50, 50).
        if (progress)
            progress(r + 1, sheet.rowCount());
    }
    // addCounts runs only after a successful commit, so totals are reported only for data that was
    // kept.
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        m_db.rollback();
        return DatabaseError;
    }
    addCounts();
    return Done;
}

// Keeps the driver's error text for the caller, which only sees false.
bool TSheetImportRun::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    m_error = query.lastError().text();
    return false;
}

TSheetImportRun::RowResult TSheetImportRun::runWrite(QSqlQuery &query, QString &reason)
{
    // The savepoint name can be reused for every row because each one is released or rolled back
    // before the next row starts.
    if (!m_savepoint->exec(QStringLiteral("SAVEPOINT import_row"))) {
        m_error = m_savepoint->lastError().text();
        return Failed;
    }
    if (query.exec()) {
        // The score insert's NOT EXISTS guard inserts nothing for a row already stored, which
        // gives 0 affected rows and so Unchanged.
        const int changed = query.numRowsAffected();
        m_release->exec(QStringLiteral("RELEASE SAVEPOINT import_row"));
        return changed > 0 ? Stored : Unchanged;
    }
    // The code and message are taken from the failed statement. Rolling back to the savepoint is
    // needed because PostgreSQL aborts the whole transaction after a failed statement until that
    // rollback, and later rows could not run otherwise.
    const QString state = query.lastError().nativeErrorCode();
    const QString message = query.lastError().databaseText();
    if (!m_rollback->exec(QStringLiteral("ROLLBACK TO SAVEPOINT import_row"))) {
        m_error = m_rollback->lastError().text();
        return Failed;
    }
    // Data exceptions (22...) and integrity violations (23...) belong to the
    // row's values; anything else (a lost connection) ends the run.
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23"))) {
        reason = G("بانک اطلاعاتي نپذيرفت : ") + message;
        return Refused;
    }
    m_error = query.lastError().text();
    return Failed;
}

// ---------------------------------------------------------------------------
// Scores

QList<TSheetImportRun::UsedColumn> TScoreImport::usedColumns() const
{
    // Code, value and lesson are always checked. The ceiling applies only to numeric scores, and
    // exam and date only when ticked. Captions follow the mode so messages name the right column.
    QList<UsedColumn> out{{G("كد دانش آموز"), m_column[Code]},
                          {descriptive ? G("سطح") : G("نمره"), m_column[Score]},
                          {descriptive ? G("كد زير درس") : G("كد درس"), m_column[Lesson]}};
    if (m_used[Ceiling] && !descriptive)
        out << UsedColumn{G("سقف نمره"), m_column[Ceiling]};
    if (m_used[Exam])
        out << UsedColumn{G("کد آزمون"), m_column[Exam]};
    if (m_used[Date])
        out << UsedColumn{G("تاريخ نمره"), m_column[Date]};
    return out;
}

bool TScoreImport::prepare()
{
    // Cleared so a second execute does not keep a previous run's lookups.
    m_members.clear();
    m_exams.clear();
    m_lessons.clear();
    m_items.clear();
    m_levels.clear();
    QSqlQuery q(m_db);
    // Only this school's active students: a code another school also uses
    // finds this school's member, and no score reaches staff.
    q.prepare(QStringLiteral("SELECT Code, Student_Id, Class_ref FROM vwStudentList "
                             "WHERE Center_Id = :c AND Code IS NOT NULL ORDER BY Student_Id DESC"));
    q.bindValue(QStringLiteral(":c"), centerId);
    if (!exec(q))
        return false;
    while (q.next())
        m_members.insert(SheetCells::numberText(q.value(0).toDouble()), {q.value(1).toInt(), q.value(2)});
    q.prepare(QStringLiteral("SELECT lower(rtrim(AzmoonCode)), Azmoon_Id FROM Ans_Azmoon WHERE Center_Ref = :c"));
    q.bindValue(QStringLiteral(":c"), centerId);
    if (!exec(q))
        return false;
    // Exam codes are stored lower-cased and right-trimmed, so importRow's lower-cased cell text
    // matches without regard to case.
    while (q.next())
        m_exams.insert(q.value(0).toString(), q.value(1).toInt());
    // The insert is prepared once per run and rebound for each row. IS NOT DISTINCT FROM lets a
    // null exam match a stored null. Descriptive mode stores the level name and item id; numeric
    // mode stores Num and the ceiling in AzNum.
    m_insert = std::make_unique<QSqlQuery>(m_db);
    const bool prepared = descriptive ? m_insert->prepare(QStringLiteral(
        "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, User_Ref,"
        " ScoreName, DateSabt, DateNum, CheckList_Ref, ReadNum) "
        "SELECT CAST(:s AS int), CAST(:y AS int), CAST(:l AS varchar), CAST(:a AS int), CAST(:c AS int), CAST(:u AS int),"
        " CAST(:n AS varchar), clock_timestamp()::timestamp, CAST(:d AS timestamp), CAST(:k AS int), 0 "
        "WHERE NOT EXISTS (SELECT 1 FROM Ans_Score WHERE Student_Ref = :s AND rtrim(LessonCodeAmoozesh_Ref) = :l"
        " AND Azmoon_Ref IS NOT DISTINCT FROM :a AND ScoreName = :n AND DateNum = :d AND CheckList_Ref = :k)"))
                                      : m_insert->prepare(QStringLiteral(
        "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, User_Ref,"
        " Num, DateSabt, DateNum, AzNum, ReadNum) "
        "SELECT CAST(:s AS int), CAST(:y AS int), CAST(:l AS varchar), CAST(:a AS int), CAST(:c AS int), CAST(:u AS int),"
        " CAST(:v AS double precision), clock_timestamp()::timestamp, CAST(:d AS timestamp), CAST(:z AS double precision), 0 "
        "WHERE NOT EXISTS (SELECT 1 FROM Ans_Score WHERE Student_Ref = :s AND rtrim(LessonCodeAmoozesh_Ref) = :l"
        " AND Azmoon_Ref IS NOT DISTINCT FROM :a AND Num = :v AND DateNum = :d AND AzNum = :z)"));
    if (!prepared) {
        m_error = m_insert->lastError().text();
        return false;
    }
    // Numeric mode needs only the lesson codes, so it returns before the item and level tables are
    // read.
    if (!descriptive) {
        if (!q.exec(QStringLiteral("SELECT rtrim(LessonCodeAmoozesh) FROM Ans_LessonList"))) {
            m_error = q.lastError().text();
            return false;
        }
        while (q.next())
            m_lessons.insert(q.value(0).toString(), q.value(0).toString());
        return true;
    }
    if (!q.exec(QStringLiteral("SELECT rtrim(CheckListCode_Sazman), CheckList_Id, rtrim(LessonCodeAmoozesh_Ref) "
                               "FROM Ans_CheckList WHERE CheckListCode_Sazman IS NOT NULL ORDER BY CheckList_Id DESC"))) {
        m_error = q.lastError().text();
        return false;
    }
    // Descending id order with a replacing insert keeps the smallest CheckList_Id when an
    // organisation code repeats. Each item also carries its lesson, so the sheet's item code alone
    // decides the lesson.
    while (q.next())
        m_items.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toString()});
    if (!q.exec(QStringLiteral("SELECT rtrim(ScoreCode_Sazman), ScoreName FROM Ans_ScoreType "
                               "WHERE ScoreCode_Sazman IS NOT NULL ORDER BY ScoreName DESC"))) {
        m_error = q.lastError().text();
        return false;
    }
    // Descending name order keeps the alphabetically first level name when an organisation code
    // repeats.
    while (q.next())
        m_levels.insert(q.value(0).toString(), q.value(1).toString());
    return true;
}

TSheetImportRun::RowResult TScoreImport::importRow(const SheetTable &sheet, int row, QString &reason)
{
    // Checks run as member, exam, date, then lesson or item and the value; the first failure sets
    // the reason and nothing is bound.
    const QString codeText = cell(sheet, row, m_column[Code]);
    bool ok = false;
    const QString key = codeKey(codeText, &ok);
    if (!ok) {
        reason = G("خطا در انتقال : ") + codeText;
        return Refused;
    }
    const auto member = m_members.constFind(key);
    if (member == m_members.constEnd()) {
        reason = G("عدم وجود كد عضويت : ") + codeText;
        return Refused;
    }

    // A ticked exam column must name a known exam. Otherwise a positive default exam is used, and
    // failing that a null int variant stores NULL.
    QVariant exam;
    if (m_used[Exam]) {
        const QString examCode = cell(sheet, row, m_column[Exam]);
        const auto found = m_exams.constFind(examCode.toLower());
        if (found == m_exams.constEnd()) {
            reason = G("كد آزمون در سيستم وجود ندارد : ") + examCode;
            return Refused;
        }
        exam = *found;
    } else if (defaultExamId > 0) {
        exam = defaultExamId;
    } else {
        exam = QVariant(QMetaType::fromType<int>());
    }

    QDate date = defaultDate;
    if (m_used[Date]) {
        // The raw value is read so that date-typed cells reach cellDate as dates rather than text.
        const QVariant v = sheet.value(row, m_column[Date] - 1);
        const std::optional<QDate> d = cellDate(v);
        if (!d) {
            reason = G("تاريخ نمره نادرست است : ") + v.toString().trimmed();
            return Refused;
        }
        date = *d;
    }
    // Midnight is fixed so the same day always gives the same DateNum, which the NOT EXISTS guard
    // compares exactly.
    const QDateTime dateNum(date, QTime(0, 0));

    QSqlQuery &write = *m_insert;
    if (descriptive) {
        const QString itemCode = cell(sheet, row, m_column[Lesson]);
        const auto item = m_items.constFind(itemCode);
        if (item == m_items.constEnd()) {
            reason = G("كد زير درس در سيستم وجود ندارد : ") + itemCode;
            return Refused;
        }
        const QString levelCode = cell(sheet, row, m_column[Score]);
        const auto level = m_levels.constFind(levelCode);
        if (level == m_levels.constEnd()) {
            reason = G("كد سطح در سيستم وجود ندارد : ") + levelCode;
            return Refused;
        }
        write.bindValue(QStringLiteral(":l"), item->lesson);
        write.bindValue(QStringLiteral(":n"), *level);
        write.bindValue(QStringLiteral(":k"), item->id);
    } else {
        const QString lesson = cell(sheet, row, m_column[Lesson]);
        if (!m_lessons.contains(lesson)) {
            reason = G("كد درس در سيستم وجود ندارد : ") + lesson;
            return Refused;
        }
        // The ceiling first: the score is checked against it.
        const QString ceilingText = m_used[Ceiling] ? cell(sheet, row, m_column[Ceiling]) : defaultCeiling;
        // The ceiling is checked first so the score can be tested against it. With the column
        // unticked, defaultCeiling is used for every row.
        const std::optional<double> ceiling = ScoreValue::ceilingFromText(ceilingText);
        if (!ceiling) {
            reason = G("سقف نمره بايد عددي بزرگتر از صفر باشد : ") + ceilingText;
            return Refused;
        }
        const QString scoreText = cell(sheet, row, m_column[Score]);
        // A non-number (not ok) and an empty cell (ok with no value) are refused separately so
        // each gets its own reason.
        const ScoreValue::TypedScore typed = ScoreValue::cutTypedScore(scoreText);
        if (!typed.ok) {
            reason = G("نمره عدد نيست : ") + scoreText;
            return Refused;
        }
        if (!typed.value) {
            reason = G("نمره وارد نشده است");
            return Refused;
        }
        const std::optional<double> score = typed.value;
        // The message quotes the texts as typed, not the parsed numbers.
        if (!ScoreValue::acceptsScore(score, *ceiling)) {
            reason = G("نمره %1 خارج از محدوده صفر تا %2 است").arg(scoreText, ceilingText);
            return Refused;
        }
        write.bindValue(QStringLiteral(":l"), lesson);
        write.bindValue(QStringLiteral(":v"), *score);
        write.bindValue(QStringLiteral(":z"), *ceiling);
    }
    // Bindings shared by both modes come last. Each row rebinds every placeholder its statement
    // uses, so no value from the previous row remains.
    write.bindValue(QStringLiteral(":s"), member->id);
    write.bindValue(QStringLiteral(":y"), yearId);
    write.bindValue(QStringLiteral(":a"), exam);
    write.bindValue(QStringLiteral(":c"), member->classRef);
    write.bindValue(QStringLiteral(":u"), userId);
    write.bindValue(QStringLiteral(":d"), dateNum);
    return runWrite(write, reason);
}

// Rows already stored count as successful transfers and are then reported again on their own.
void TScoreImport::addCounts()
{
    addLog(G("تعداد خطا : ") + QString::number(m_refused));
    addLog(G("تعداد انتقال موفق : ") + QString::number(m_stored + m_unchanged));
    addLog(G("از اين تعداد از قبل ثبت شده بود : ") + QString::number(m_unchanged));
}

// ---------------------------------------------------------------------------
// Check-list items

QList<TSheetImportRun::UsedColumn> TCheckListImport::usedColumns() const
{
    // Item code, lesson and title are always required; the description is checked only when
    // ticked.
    QList<UsedColumn> out{{G("كد عنوان چك ليست"), m_column[ItemCode]},
                          {G("كد درس"), m_column[LessonCode]},
                          {G("عنوان چك ليست"), m_column[Title]}};
    if (m_used[Description])
        out << UsedColumn{G("توضيحات"), m_column[Description]};
    return out;
}

// m_missingLessons is reset here because execute knows nothing of it.
bool TCheckListImport::prepare()
{
    m_lessonByCode.clear();
    m_codes.clear();
    m_sazman.clear();
    m_missingLessons = 0;
    QSqlQuery q(m_db);
    // With ministry codes, each code maps to itself. Otherwise the local LessonCode maps to its
    // ministry code, and descending order keeps the smallest ministry code when a local code
    // repeats.
    if (!q.exec(ministryCode ? QStringLiteral("SELECT rtrim(LessonCodeAmoozesh), rtrim(LessonCodeAmoozesh) FROM Ans_LessonList")
                             : QStringLiteral("SELECT rtrim(LessonCode), rtrim(LessonCodeAmoozesh) FROM Ans_LessonList "
                                              "WHERE LessonCode IS NOT NULL ORDER BY LessonCodeAmoozesh DESC"))) {
        m_error = q.lastError().text();
        return false;
    }
    while (q.next())
        m_lessonByCode.insert(q.value(0).toString(), q.value(1).toString());
    if (!q.exec(QStringLiteral("SELECT rtrim(LessonCodeAmoozesh_Ref), rtrim(CheckListCode), rtrim(CheckListCode_Sazman) "
                               "FROM Ans_CheckList"))) {
        m_error = q.lastError().text();
        return false;
    }
    // Per ministry code, the local codes feed the numbering of new items and the organisation
    // codes detect items already present.
    while (q.next()) {
        m_codes[q.value(0).toString()] << q.value(1).toString();
        m_sazman[q.value(0).toString()].insert(q.value(2).toString());
    }
    return true;
}

TSheetImportRun::RowResult TCheckListImport::importRow(const SheetTable &sheet, int row, QString &reason)
{
    // A missing lesson is also counted apart from the other refusals for the final report.
    const QString lessonCode = cell(sheet, row, m_column[LessonCode]);
    const auto lesson = m_lessonByCode.constFind(lessonCode);
    if (lesson == m_lessonByCode.constEnd()) {
        ++m_missingLessons;
        reason = G("درس در سيستم وجود ندارد : ") + lessonCode;
        return Refused;
    }
    const QString itemCode = cell(sheet, row, m_column[ItemCode]);
    const QString title = cell(sheet, row, m_column[Title]);
    if (itemCode.isEmpty() || title.isEmpty()) {
        reason = G("كد يا عنوان چك ليست خالي است");
        return Refused;
    }
    // An item the lesson already has is reported Unchanged without touching the database.
    if (m_sazman.value(*lesson).contains(itemCode))
        return Unchanged;
    // The length check runs before writing. For lesson "12345678", "C_12345678_10" has 13
    // characters and passes, but "C_12345678_100" has 14 and is refused.
    const QString code = nextCheckListCode(*lesson, m_codes.value(*lesson));
    if (code.size() > 13) {
        reason = G("كد محلي %1 براي درس %2 بيش از 13 حرف مي شود").arg(code, *lesson);
        return Refused;
    }
    // Disable is written as 0. An unticked description binds a null string so the column stores
    // NULL.
    QSqlQuery write(m_db);
    write.prepare(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName, Disable,"
                                 " CheckListCode_Sazman, CheckListDesc) VALUES (:l, :c, :n, 0, :s, :d)"));
    write.bindValue(QStringLiteral(":l"), *lesson);
    write.bindValue(QStringLiteral(":c"), code);
    write.bindValue(QStringLiteral(":n"), title);
    write.bindValue(QStringLiteral(":s"), itemCode);
    write.bindValue(QStringLiteral(":d"), m_used[Description] ? QVariant(cell(sheet, row, m_column[Description]))
                                                              : QVariant(QMetaType::fromType<QString>()));
    const RowResult result = runWrite(write, reason);
    // The caches grow only after a stored write, so the next item of the same lesson gets the next
    // number and a repeated code later in the sheet becomes Unchanged.
    if (result == Stored) {
        m_codes[*lesson] << code;
        m_sazman[*lesson].insert(itemCode);
    }
    return result;
}

void TCheckListImport::addCounts()
{
    // m_stored here counts inserts only, since this import never updates.
    addLog(G("تعداد ركورد درج شده : ") + QString::number(m_stored));
    addLog(G("تعداد دروسي كه در سيستم وجود ندارد") + QString::number(m_missingLessons));
}

// ---------------------------------------------------------------------------
// The lesson catalogue

QList<TSheetImportRun::UsedColumn> TLessonListImport::usedColumns() const
{
    // The captions follow the Column enum order, so index c names column c; only ticked columns
    // are checked.
    static const char *const captions[] = {"كد آموزش و پرورش", "نام درس", "كد محلي", "ضريب", "نام جهت SMS"};
    QList<UsedColumn> out;
    for (int c = 0; c < ColumnCount; ++c)
        if (m_used[c])
            out << UsedColumn{G(captions[c]), m_column[c]};
    return out;
}

bool TLessonListImport::prepare()
{
    // Cleared with m_updated so a rerun starts from the database's current lessons.
    m_known.clear();
    m_updated = 0;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT rtrim(LessonCodeAmoozesh) FROM Ans_LessonList"))) {
        m_error = q.lastError().text();
        return false;
    }
    while (q.next())
        m_known.insert(q.value(0).toString());
    return true;
}

TSheetImportRun::RowResult TLessonListImport::importRow(const SheetTable &sheet, int row, QString &reason)
{
    // The code is always required; the name is required only for a new lesson, as checked below.
    const QString code = cell(sheet, row, m_column[MinistryCode]);
    const QString name = cell(sheet, row, m_column[Name]);
    if (code.isEmpty()) {
        reason = G("كد درس مشخص نيست ! ") + name;
        return Refused;
    }
    QVariant zarib;
    if (m_used[Zarib]) {
        // A negative or non-numeric coefficient is refused; 0 is accepted.
        const QString text = asciiDigits(cell(sheet, row, m_column[Zarib]));
        bool ok = false;
        const double v = text.toDouble(&ok);
        // 0 is a coefficient too: the averages leave such a lesson out.
        if (!ok || v < 0) {
            reason = G("ضريب درس %1 عدد صفر يا بزرگتر نيست : %2").arg(code, text);
            return Refused;
        }
        zarib = v;
    }
    // A code already in the catalogue, or added earlier in this run, is updated rather than
    // inserted.
    const bool known = m_known.contains(code);
    if (!known && name.isEmpty()) {
        reason = G("نام درس مشخص نيست : ") + code;
        return Refused;
    }

    static const char *const levelFields[] = {"Ebt", "Rah", "Dab", "Hon", "Pish"};
    QSqlQuery write(m_db);
    if (known) {
        // Only what the office ticked changes; the rest of the lesson stays.
        QStringList sets;
        // The SET list holds only the ticked parts. An empty name leaves the stored name, and
        // levels are only ever set to 1, never cleared. With name, Zarib and the first level it
        // becomes "LessonName = :n, Zarib = :z, Ebt = 1".
        if (!name.isEmpty())
            sets << QStringLiteral("LessonName = :n");
        if (m_used[LocalCode])
            sets << QStringLiteral("LessonCode = :lc");
        if (m_used[Zarib])
            sets << QStringLiteral("Zarib = :z");
        if (m_used[SmsName])
            sets << QStringLiteral("SmsName = :sn");
        for (int i = 0; i < 5; ++i)
            if (levels[i])
                sets << QLatin1String(levelFields[i]) + QStringLiteral(" = 1");
        // Nothing to change means no statement is run at all.
        if (sets.isEmpty())
            return Unchanged;
        write.prepare(QStringLiteral("UPDATE Ans_LessonList SET ") + sets.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE rtrim(LessonCodeAmoozesh) = :code"));
    } else {
        // Every insert binds all five level flags as 0 or 1.
        write.prepare(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, LessonCode, Zarib,"
                                     " SmsName, Ebt, Rah, Dab, Hon, Pish) "
                                     "VALUES (:code, :n, :lc, :z, :sn, :e0, :e1, :e2, :e3, :e4)"));
        for (int i = 0; i < 5; ++i)
            write.bindValue(QStringLiteral(":e%1").arg(i), levels[i] ? 1 : 0);
        // A new lesson counts once in the averages until its coefficient is set.
        if (!m_used[Zarib])
            zarib = 1;
    }
    // Each placeholder is bound only when it appears in the statement: for an update only the SET
    // parts, for an insert all of them, with unticked text columns stored as empty strings.
    write.bindValue(QStringLiteral(":code"), code);
    if (!known || !name.isEmpty())
        write.bindValue(QStringLiteral(":n"), name);
    if (!known || m_used[LocalCode])
        write.bindValue(QStringLiteral(":lc"), m_used[LocalCode] ? cell(sheet, row, m_column[LocalCode]) : QString());
    if (!known || m_used[Zarib])
        write.bindValue(QStringLiteral(":z"), zarib);
    if (!known || m_used[SmsName])
        write.bindValue(QStringLiteral(":sn"), m_used[SmsName] ? cell(sheet, row, m_column[SmsName]) : QString());
    const RowResult result = runWrite(write, reason);
    // An update counts as stored when the WHERE matched a row. New codes join m_known so the same
    // code later in the sheet updates instead of inserting twice.
    if (result == Stored) {
        if (known) {
            ++m_updated;
            addLog(G("به روز رساني :") + code + u'=' + name);
        } else {
            m_known.insert(code);
            addLog(G("انتقال : ") + name);
        }
    }
    return result;
}

void TLessonListImport::addCounts()
{
    // m_stored includes updates, so the number of inserts is m_stored - m_updated.
    addLog(G("تعداد ركورد درج شده : ") + QString::number(m_stored - m_updated));
    addLog(G("تعداد ركورد به روز رساني شده : ") + QString::number(m_updated));
}
