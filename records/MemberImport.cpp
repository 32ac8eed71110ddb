/*
 * Imports members from a sheet into Ans_Student in one transaction. The caller sets a column for
 * each optional field with setColumn (Code, Name and Family are always read) and sets personType,
 * classId, jobName, centerId, updateExisting, smsOnly and progress, then calls execute. execute
 * checks the columns, locks the table, loads the existing codes and cards, and plans each row as
 * an insert or an update while gathering problems. Any problem rolls back before a single write.
 * The outcome, the counters and m_log report the result.
 */
#include "MemberImport.h"

#include "AnsMainDM.h"
#include "SheetReader.h"
#include "SysUtil.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Every literal in this file, including the Persian log texts, is turned from UTF-8 into a QString
// here.
QString S(const char *text) { return QString::fromUtf8(text); }

// The stored columns of the optional fields, in the order of TMemberImport::Field.
const char *const FieldColumn[] = {"Code", "Name", "Family", "FatherName", "Ident", "MelliCode", "BirthDate",
                                   "Mobile", "FatherMobile", "ModerMobile", "Address", "KartNumber"};
// The captions of the window's tick boxes, for naming a column in the log.
const char *const FieldCaption[] = {"كد عضويت", "نام", "نام خانوادگي", "نام پدر", "شناسنامه", "كد ملي",
                                    "تاريخ تولد", "تلفن همراه 1", "تلفن همراه 2", "تلفن همراه 3", "آدرس",
                                    "کارت حضور و غياب"};

// One sheet row that passed its checks: whether it inserts or updates, its reported sheet row, its
// code and names, and the values of the ticked fields indexed by Field.
struct PlannedRow {
    enum Kind { Insert, Update } kind = Insert;
    int sheetRow = 0;
    qint64 code = 0;
    QString name, family;
    QVariant values[TMemberImport::FieldCount];
};

// An empty cell becomes a typed null string, so the column is stored as NULL rather than as ''.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

TMemberImport::TMemberImport(QSqlDatabase db) : m_db(std::move(db))
{
    for (int f = 0; f < FieldCount; ++f) {
        // By default field f reads column f + 1, so Code reads column 1, Name column 2, and so on.
        m_columns[f] = f + 1;
        m_ticked[f] = f <= Family;
    }
}

void TMemberImport::setColumn(Field field, int column, bool ticked)
{
    m_columns[field] = column;
    // Code, Name and Family stay ticked whatever value is passed for ticked.
    m_ticked[field] = field <= Family || ticked;
}

qint64 TMemberImport::readCode(const QString &text)
{
    bool ok = false;
    const qint64 code = text.trimmed().toLongLong(&ok);
    // Empty or non-numeric text gives 0, which later means "no code".
    return ok ? code : 0;
}

QDateTime TMemberImport::readBirthDate(const QString &text)
{
    const QString t = text.trimmed();
    // An empty cell gives ZeroDateTime. Text that does not fit the pattern, or has parts of the
    // wrong length, gives a null QDateTime.
    if (t.isEmpty())
        return ZeroDateTime();
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,4})\\s*[/\\-.]\\s*(\\d{1,2})\\s*[/\\-.]\\s*(\\d{1,4})$"));
    const auto m = parts.match(t);
    if (!m.hasMatch())
        return {};
    QString year = m.captured(1), day = m.captured(3);
    // When the last part has four digits it is taken as the year, and the first part as the day. A
    // last part of three digits is refused.
    if (day.size() == 4)
        std::swap(year, day);
    else if (day.size() > 2)
        return {};
    // A year must have two or four digits. Two digits are passed unchanged to JalaliStrToDate.
    if (year.size() != 4 && year.size() != 2)
        return {};
    // Month and day are padded to two digits before parsing, giving the form year/MM/DD.
    const QString normal = year + QLatin1Char('/') + m.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
                           + day.rightJustified(2, QLatin1Char('0'));
    bool ok = false;
    const QDateTime date = JalaliStrToDate(normal, &ok);
    return ok ? date : QDateTime();
}

TMemberImport::Outcome TMemberImport::execute(const SheetTable &sheet)
{
    // The counters, the log and the error are cleared on each call, so one object can run several
    // imports.
    m_log.clear();
    m_inserted = m_updated = m_badRows = m_failedRow = 0;
    m_dbError.clear();
    if (sheet.rowCount() == 0)
        return NothingToRead;
    // Students (personType 0) need a class. Staff (personType 1) carry jobName instead.
    if (personType == 0 && classId <= 0) {
        m_log << S("كلاس دانش آموزان انتخاب نشده است؛ اطلاعاتي منتقل نشد.");
        return NoClass;
    }

    for (int f = 0; f < FieldCount; ++f) {
        // Only ticked fields need a column inside the sheet. Every bad column is logged before
        // returning, and at this point m_badRows counts columns, not rows.
        if (m_ticked[f] && (m_columns[f] < 1 || m_columns[f] > sheet.columnCount())) {
            m_log << S("ستون «%1» با شماره %2 در شيت نيست؛ شيت %3 ستون دارد.")
                         .arg(S(FieldCaption[f])).arg(m_columns[f]).arg(sheet.columnCount());
            ++m_badRows;
        }
    }
    if (m_badRows)
        return BadColumns;

    // Unticked fields read as empty. Columns are 1-based in the settings and 0-based in the sheet.
    auto cell = [&](int row, Field f) { return m_ticked[f] ? sheet.text(row, m_columns[f] - 1) : QString(); };
    // Every failure after the transaction starts goes through fail. It rolls back, records the
    // error and logs that nothing was transferred. A sheetRow of 0 marks a read or commit failure
    // rather than a failed row write.
    auto fail = [&](const QString &error, int sheetRow) {
        m_db.rollback();
        m_dbError = error;
        m_failedRow = sheetRow;
        m_log << (sheetRow ? S("اشکال در ذخيره رديف %1 : ").arg(sheetRow) : S("اشکال در خواندن اطلاعات اعضا : "))
                     + error;
        m_log << S("هيچ اطلاعاتي منتقل نشد.");
        return DatabaseError;
    };

    if (!m_db.transaction())
        return fail(m_db.lastError().text(), 0);
    QSqlQuery q(m_db);
    // Other stations may add members meanwhile: hold them off until this run
    // ends, so the codes and card numbers checked below stay true.
    if (!q.exec(QStringLiteral("LOCK TABLE Ans_Student IN SHARE ROW EXCLUSIVE MODE")))
        return fail(q.lastError().text(), 0);

    QSet<qint64> existingCodes;
    QHash<qint64, QList<int>> idsOfCode;
    q.prepare(QStringLiteral("SELECT Student_Id, Code FROM Ans_Student WHERE PersonType = :pt AND Code IS NOT NULL"));
    q.bindValue(QStringLiteral(":pt"), personType);
    if (!q.exec())
        return fail(q.lastError().text(), 0);
    while (q.next()) {
        // The code is read through a double and truncated, matching the double bound to :code in
        // the writes below.
        const qint64 code = qint64(q.value(1).toDouble());
        existingCodes.insert(code);
        // Several members can share a code, so all their ids are kept for the card check.
        idsOfCode[code].append(q.value(0).toInt());
    }
    QHash<QString, QList<int>> cardHolders;
    if (m_ticked[KartNumber]) {
        // Cards are compared trimmed and lowercased, across every person type.
        if (!q.exec(QStringLiteral("SELECT Student_Id, lower(btrim(KartNumber)) FROM Ans_Student"
                                   " WHERE btrim(KartNumber) <> ''")))
            return fail(q.lastError().text(), 0);
        while (q.next())
            cardHolders[q.value(1).toString()].append(q.value(0).toInt());
    }

    // --- read and check every row ---------------------------------------------
    QList<PlannedRow> plan;
    QSet<qint64> newCodes;
    QHash<QString, int> sheetCards;   // card -> sheet row that brings it
    QStringList problems;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        // Messages number rows as r + 2, so the first data row is reported as row 2.
        const int sheetRow = r + 2;
        PlannedRow row;
        row.sheetRow = sheetRow;
        row.code = readCode(cell(r, Code));
        row.name = cell(r, Name).trimmed();
        row.family = cell(r, Family).trimmed();
        const QString who = row.name + QLatin1Char(' ') + row.family;
        // A code already met in this sheet counts as existing too. With updateExisting off the
        // repeat is skipped; with it on, the repeat becomes an update. Skipped rows are only
        // logged and do not stop the import.
        if (row.code != 0 && (existingCodes.contains(row.code) || newCodes.contains(row.code))) {
            if (!updateExisting) {
                m_log << S("عضو با اين كد موجود است (رديف %1) : ").arg(sheetRow) + who;
                continue;
            }
            row.kind = PlannedRow::Update;
        } else {
            // A row without a code is still imported, with code 0, if it has a name. Such codes
            // are not added to newCodes, so several of them all insert.
            if (row.code == 0)
                m_log << S("كد عضويت مشخص نيست : ") + who;
            if (row.name.isEmpty() && row.family.isEmpty()) {
                m_log << S("نام و نام خانوادگي مشخص نيست : ") + cell(r, Code).trimmed();
                continue;
            }
            if (row.code != 0)
                newCodes.insert(row.code);
        }

        for (int f = FatherName; f < FieldCount; ++f) {
            if (!m_ticked[f])
                continue;
            QString text = cell(r, Field(f));
            // These four fields are trimmed. Phone numbers and the address keep their blanks and
            // only become NULL when empty.
            if (f == FatherName || f == Ident || f == MelliCode || f == KartNumber)
                text = text.trimmed();
            row.values[f] = textOrNull(text);
        }
        if (m_ticked[BirthDate]) {
            // The raw cell value is used, so real date cells skip text parsing. Their time of day
            // is dropped.
            const QVariant raw = sheet.value(r, m_columns[BirthDate] - 1);
            QDateTime date;
            if (raw.typeId() == QMetaType::QDate)
                date = QDateTime(raw.toDate(), QTime(0, 0));
            else if (raw.typeId() == QMetaType::QDateTime)
                date = QDateTime(raw.toDateTime().date(), QTime(0, 0));
            else
                date = readBirthDate(raw.toString());
            if (date.isNull())
                problems << S("رديف %1 : تاريخ تولد «%2» خوانا نيست.").arg(sheetRow).arg(raw.toString().trimmed());
            // A null date is still stored in the plan, but the problem it raises stops the import
            // before any write.
            row.values[BirthDate] = date;
        }
        if (m_ticked[KartNumber]) {
            const QString card = row.values[KartNumber].toString();
            const QString key = card.toLower();
            // An empty card or "0" means the row brings no card.
            if (!card.isEmpty() && card != QLatin1String("0")) {
                // For an update, a card held only by members with this row's code is not a clash.
                // Example: the row updates code 5, whose member id is 12; a card held by id 12
                // passes, while one held by id 30 is reported.
                const QList<int> mine = row.kind == PlannedRow::Update ? idsOfCode.value(row.code) : QList<int>();
                bool heldByOther = false;
                for (int holder : cardHolders.value(key))
                    heldByOther = heldByOther || !mine.contains(holder);
                if (heldByOther)
                    problems << S("رديف %1 : شماره کارت «%2» از آن عضو ديگري است.").arg(sheetRow).arg(card);
                else if (sheetCards.contains(key))
                    problems << S("رديف %1 : شماره کارت «%2» در رديف %3 هم آمده است.")
                                    .arg(sheetRow).arg(card).arg(sheetCards.value(key));
                else
                    sheetCards.insert(key, sheetRow);
            }
        }
        plan.append(row);
    }
    // All problems are gathered before this point, so the log lists every bad row and m_badRows
    // counts them.
    if (!problems.isEmpty()) {
        m_db.rollback();
        m_badRows = int(problems.size());
        m_log << problems;
        m_log << S("هيچ اطلاعاتي منتقل نشد.");
        return BadRows;
    }

    // --- write ----------------------------------------------------------------------
    qint64 nextCard = 0;
    // When cards are not imported, each new member gets the next number counting up from
    // vwMaxStdKart. The view is read only if some row inserts.
    const bool countCards = !m_ticked[KartNumber];
    if (countCards && std::any_of(plan.cbegin(), plan.cend(), [](const PlannedRow &p) { return p.kind == PlannedRow::Insert; })) {
        if (!q.exec(QStringLiteral("SELECT MaxStdKart FROM vwMaxStdKart")))
            return fail(q.lastError().text(), 0);
        // An empty result from the view starts the numbering at 1.
        nextCard = q.next() ? q.value(0).toLongLong() : 1;
    }

    const bool staff = personType == 1;
    QSqlQuery insert(m_db);
    insert.prepare(S("INSERT INTO Ans_Student (JobName_Ref, Class_Ref, Code, PersonType, Name, Family, FatherName,"
                     " Ident, MelliCode, BirthDate, Mobile, FatherMobile, ModerMobile, KartNumber, Address, Password,"
                     " SMSFlag, Center_Ref)"
                     " VALUES (:job, :cls, :code, :pt, :name, :family, :father, :ident, :melli, :birth, :mobile,"
                     " :fmobile, :mmobile, :kart, :address, :password, :sms, :center) RETURNING Student_Id"));
    QSqlQuery ownCard(m_db);
    // For new members whose card came out null, the card is set to their own Student_Id.
    ownCard.prepare(S("UPDATE Ans_Student SET KartNumber = Student_Id::text WHERE Student_Id = :id"));

    // An update sets the ticked columns only (and the kind, class or job,
    // school and SMS flag): what the sheet does not bring stays as stored.
    QStringList sets{S("PersonType = :pt"), staff ? S("JobName_Ref = :job") : S("Class_Ref = :cls"),
                     S("Center_Ref = :center"), S("SMSFlag = :sms")};
    // Each ticked field binds as :f followed by its index; for example Mobile, index 7, gives
    // "Mobile = :f7". Cards are left to their own statement.
    for (int f = FatherName; f < FieldCount; ++f)
        if (m_ticked[f] && f != KartNumber)
            sets << S("%1 = :f%2").arg(S(FieldColumn[f])).arg(f);
    QSqlQuery update(m_db), updateCard(m_db);
    update.prepare(S("UPDATE Ans_Student SET ") + sets.join(S(", "))
                   + S(" WHERE Code = :code AND PersonType = :pt"));
    updateCard.prepare(S("UPDATE Ans_Student SET KartNumber = :kart WHERE Code = :code AND PersonType = :pt"));

    // Typed nulls make each parameter bind a NULL of its column's type.
    const QVariant nullInt(QMetaType(QMetaType::Int));
    const QVariant nullText(QMetaType(QMetaType::QString));
    const QVariant nullDate(QMetaType(QMetaType::QDateTime));
    int done = 0;
    for (const PlannedRow &row : plan) {
        const QString who = row.name + QLatin1Char(' ') + row.family;
        if (row.kind == PlannedRow::Update) {
            m_log << S("به روز رساني :") + who;
            update.bindValue(S(":pt"), personType);
            if (staff) update.bindValue(S(":job"), jobName);
            else update.bindValue(S(":cls"), classId ? QVariant(classId) : nullInt);
            update.bindValue(S(":center"), centerId);
            // The SMS flag is 1 only for staff with smsOnly set.
            update.bindValue(S(":sms"), staff && smsOnly ? 1 : 0);
            update.bindValue(S(":code"), double(row.code));
            for (int f = FatherName; f < FieldCount; ++f)
                if (m_ticked[f] && f != KartNumber)
                    update.bindValue(S(":f%1").arg(f), row.values[f]);
            if (!update.exec())
                return fail(update.lastError().text(), row.sheetRow);
            const QString card = row.values[KartNumber].toString();
            // The card is written only when the sheet brings one. An empty card keeps the stored
            // card.
            if (m_ticked[KartNumber] && !card.isEmpty() && card != QLatin1String("0")) {
                updateCard.bindValue(S(":kart"), card);
                updateCard.bindValue(S(":code"), double(row.code));
                updateCard.bindValue(S(":pt"), personType);
                if (!updateCard.exec())
                    return fail(updateCard.lastError().text(), row.sheetRow);
            }
            ++m_updated;
        } else {
            m_log << S("انتقال : ") + who;
            QVariant card;
            if (countCards) {
                // Example: with nextCard at 500, the first new member gets 500 and the next 501.
                card = QString::number(nextCard++);
            } else {
                const QString text = row.values[KartNumber].toString();
                card = text.isEmpty() || text == QLatin1String("0") ? nullText : QVariant(text);
            }
            insert.bindValue(S(":job"), staff ? QVariant(jobName) : nullText);
            insert.bindValue(S(":cls"), !staff && classId ? QVariant(classId) : nullInt);
            insert.bindValue(S(":code"), double(row.code));
            insert.bindValue(S(":pt"), personType);
            insert.bindValue(S(":name"), row.name);
            insert.bindValue(S(":family"), row.family);
            insert.bindValue(S(":father"), m_ticked[FatherName] ? row.values[FatherName] : nullText);
            insert.bindValue(S(":ident"), m_ticked[Ident] ? row.values[Ident] : nullText);
            insert.bindValue(S(":melli"), m_ticked[MelliCode] ? row.values[MelliCode] : nullText);
            insert.bindValue(S(":birth"), m_ticked[BirthDate] ? row.values[BirthDate] : nullDate);
            insert.bindValue(S(":mobile"), m_ticked[Mobile] ? row.values[Mobile] : nullText);
            insert.bindValue(S(":fmobile"), m_ticked[FatherMobile] ? row.values[FatherMobile] : nullText);
            insert.bindValue(S(":mmobile"), m_ticked[ModerMobile] ? row.values[ModerMobile] : nullText);
            insert.bindValue(S(":kart"), card);
            insert.bindValue(S(":address"), m_ticked[Address] ? row.values[Address] : nullText);
            // The password is derived from the code by DefaultTelPassword. A row without a code
            // passes "0".
            insert.bindValue(S(":password"), TDMAnsMain::DefaultTelPassword(QString::number(row.code)));
            insert.bindValue(S(":sms"), staff && smsOnly ? 1 : 0);
            insert.bindValue(S(":center"), centerId);
            // RETURNING yields the new Student_Id. If no row comes back, that also counts as a
            // failure.
            if (!insert.exec() || !insert.next())
                return fail(insert.lastError().text(), row.sheetRow);
            if (card.isNull()) {
                ownCard.bindValue(S(":id"), insert.value(0));
                if (!ownCard.exec())
                    return fail(ownCard.lastError().text(), row.sheetRow);
            }
            ++m_inserted;
        }
        // progress receives the rows done and the total of planned rows, after each row.
        if (progress)
            progress(++done, int(plan.size()));
    }
    // A failed commit also goes through fail, with sheet row 0, and nothing is counted as
    // transferred.
    if (!m_db.commit())
        return fail(m_db.lastError().text(), 0);
    m_log << S("تعداد ركورد درج شده : ") + QString::number(m_inserted);
    m_log << S("تعداد ركورد به روز رساني شده : ") + QString::number(m_updated);
    return Done;
}
