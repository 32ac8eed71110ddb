/*
 * Holds a query's rows in memory as an editable, navigable dataset over Qt SQL, reusing prepared
 * statements on PostgreSQL connections. open() runs the designed statement and makes one Row per
 * result row that points back into the scrollable QSqlQuery by position; values are copied lazily
 * by loadedRow. A long list also has a row statement whose extra columns are read a block of keys
 * at a time. Edits, inserts and deletes stay on the rows (status, original values, m_deleted)
 * until applyUpdates writes them in one transaction or cancelUpdates rolls them back. State goes
 * through setState, and views are told through emitView, which disableControls and enableControls
 * can fold into a single reset.
 */
#include "DataSet.h"

#include "SqlText.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <libpq-fe.h>

namespace {
QString lower(const QString &s) { return s.toLower(); }

// Two nulls are equal, and a null never equals a non-null, even where QVariant's own == would
// treat a null and an empty string as equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// libpq's connection behind a PostgreSQL database, or null (another driver,
// a closed connection).
PGconn *pgConnection(const QSqlDatabase &db)
{
    // The driver handle is a QVariant holding a pointer. Its type name is checked first, and both
    // spellings of libpq's type are accepted before the pointer is read out.
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The live connection: libpq's connection and its server process. A
// statement prepared on one runs again only on the same, never after the
// connection was closed and opened afresh. Empty for other drivers.
QString connectionToken(const QSqlDatabase &db)
{
    PGconn *conn = pgConnection(db);
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return {};
    // The connection's address in hex plus the server process id, such as "55d0c8a1f2e0:41235";
    // reconnecting gives a new process id, so the token changes.
    return QString::number(quintptr(conn), 16) + u':' + QString::number(PQbackendPID(conn));
}

// Whether a kept statement may run again: on the same driver and live
// connection, and outside a transaction block. Should the server refuse it
// there (a table it reads was changed since), it is prepared afresh; inside a
// block a refusal would spoil the transaction, so statements are prepared
// afresh there as they always were.
bool reusable(const QSqlQuery *query, const QSqlDatabase &db, const QString &keptOn)
{
    // An empty token, from another driver or a bad connection, never allows reuse, and neither
    // does a query made on another driver.
    if (!query || !query->driver() || query->driver() != db.driver() || keptOn.isEmpty()
        || keptOn != connectionToken(db))
        return false;
    PGconn *conn = pgConnection(db);
    // Reuse also requires libpq to report the connection idle, outside any transaction block.
    return conn && PQtransactionStatus(conn) == PQTRANS_IDLE;
}

// A list of keys as a PostgreSQL array literal, each element quoted.
QString keyArrayText(const QVariantList &keys)
{
    // Keys 7 and a"b become {"7","a\"b"}; an empty list becomes {}.
    QString text = QStringLiteral("{");
    for (const QVariant &k : keys) {
        // A size above one means an element already follows the brace, so a comma goes before the
        // next.
        if (text.size() > 1)
            text += u',';
        QString v = k.toString();
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again.
        v.replace(u'\\', QLatin1String("\\\\"));
        v.replace(u'"', QLatin1String("\\\""));
        text += u'"' + v + u'"';
    }
    return text + u'}';
}

// Number of unread rows whose row-statement columns are fetched together.
constexpr int kRowBlock = 100;

// PostgreSQL plans a prepared statement's first five runs for their own
// parameter values and may then keep one plan for every value, which can be
// far slower (a class's calls of one school year read through the start-time
// index over half the table). A kept statement therefore serves five runs
// and is then prepared afresh, so every run is planned for its values.
constexpr int kCustomPlanRuns = 5;
}

TDataSet::TDataSet(QObject *parent)
    : QObject(parent)
    , m_connection(QString::fromLatin1(QSqlDatabase::defaultConnection))
{
}

TDataSet::~TDataSet()
{
    m_query.reset();
}

void TDataSet::setConnectionName(const QString &name)
{
    m_connection = name;
}

QSqlDatabase TDataSet::database() const
{
    // The false argument looks up the named connection without opening it.
    return QSqlDatabase::database(m_connection, false);
}

// --- SQL text ------------------------------------------------------------------

void TDataSet::setSql(const QStringList &lines)
{
    m_sql = lines;
}

QString TDataSet::sqlText() const
{
    QString text;
    for (const QString &line : m_sql)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TDataSet::setSqlText(const QString &text)
{
    QString t = text;
    // CRLF is replaced first so it does not become two breaks; a lone CR then also counts as a
    // break.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // A trailing break adds no empty last line: "a\r\nb\r\n" gives ["a", "b"], so sqlText and
    // setSqlText round-trip.
    if (!lines.isEmpty() && lines.last().isEmpty() && t.endsWith(u'\n'))
        lines.removeLast();
    m_sql = lines;
}

QString TDataSet::executedSql() const
{
    return SqlTopToLimit(m_sql.join(u'\n'));
}

void TDataSet::setRowSql(const QStringList &lines)
{
    // The same text keeps the prepared row statement; any other text drops it and its connection
    // token.
    if (lines == m_rowSql)
        return;
    m_rowSql = lines;
    m_rowQuery.reset();
    m_rowQueryText.clear();
}

// --- parameters -----------------------------------------------------------------

QStringList TDataSet::paramNames() const
{
    return SqlParamNames(m_sql.join(u'\n'));
}

void TDataSet::setParam(const QString &name, const QVariant &value)
{
    // Names are kept without a leading colon and matched case-insensitively; setting a known name
    // replaces its value and keeps its first spelling.
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    for (auto &p : m_params)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_params.append({n, value});
}

QVariant TDataSet::param(const QString &name) const
{
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    for (const auto &p : m_params)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0)
            return p.second;
    // An unknown name gives an invalid QVariant.
    return {};
}

// --- update target ----------------------------------------------------------------

QString TDataSet::updateTable() const
{
    // An explicit table takes precedence; otherwise the table is derived from the executed
    // statement.
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    return SqlSingleTable(executedSql());
}

QString TDataSet::keyField() const
{
    if (!m_keyField.isEmpty())
        return m_keyField;
    const QString table = updateTable();
    if (table.isEmpty())
        return {};
    QSqlIndex pk = database().primaryIndex(table);
    // An unquoted name is retried in lower case because the server folds such names; a quoted name
    // must match exactly.
    if (pk.isEmpty() && !table.contains(u'"'))
        pk = database().primaryIndex(table.toLower());
    // Only a single-column primary key is used; a composite or missing key gives an empty name,
    // and applyUpdates then refuses to write.
    return pk.count() == 1 ? pk.fieldName(0) : QString();
}

// --- open, close -----------------------------------------------------------------------

bool TDataSet::fail(const QString &message)
{
    // Returns false so that callers can write return fail(...).
    m_error = message;
    return false;
}

std::unique_ptr<QSqlQuery> TDataSet::preparedQuery(QSqlDatabase &db, const QString &statement, bool *reused)
{
    *reused = false;
    // The kept statement is handed over only for the same text, fewer than five runs and a
    // reusable connection. Ownership moves to the caller, so m_prepared stays empty until close()
    // gives the query back.
    if (m_prepared && m_preparedText == statement && m_preparedRuns < kCustomPlanRuns
        && reusable(m_prepared.get(), db, m_preparedConnection)) {
        *reused = true;
        return std::move(m_prepared);
    }
    m_prepared.reset();
    auto query = std::make_unique<QSqlQuery>(db);
    // Scrollable because loadedRow seeks back to rows by position. Numeric columns are read as
    // doubles.
    query->setForwardOnly(false);
    query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // A failed prepare still returns the query so the caller can read lastError. m_preparedText is
    // left as it was, so a failure there is cleared by open().
    if (!query->prepare(statement))
        return query;
    m_preparedText = statement;
    m_preparedConnection = connectionToken(db);
    m_preparedRuns = 0;
    return query;
}

bool TDataSet::prepareRowQuery(QSqlDatabase &db, const QString &statement, bool *reused, QString *error) const
{
    *reused = m_rowQuery && m_rowQueryText == statement && m_rowQueryRuns < kCustomPlanRuns
        && reusable(m_rowQuery.get(), db, m_rowQueryConnection);
    if (*reused)
        return true;
    // Const because it is also reached from loadRowBlock during reads; m_rowQuery and its counters
    // are changed through const members.
    m_rowQuery = std::make_unique<QSqlQuery>(db);
    m_rowQuery->setForwardOnly(false);
    m_rowQuery->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // On failure m_rowQuery is cleared, so loadRowBlock returns early until a later open()
    // prepares it again.
    if (!m_rowQuery->prepare(statement)) {
        *error = m_rowQuery->lastError().text();
        m_rowQuery.reset();
        return false;
    }
    m_rowQueryText = statement;
    m_rowQueryConnection = connectionToken(db);
    m_rowQueryRuns = 0;
    return true;
}

bool TDataSet::open()
{
    // Reopening closes first, which lets close() keep the prepared statement for the run below.
    if (isActive())
        close();
    m_error.clear();
    Q_EMIT beforeOpen();

    QSqlDatabase db = database();
    if (!db.isOpen())
        return fail(db.lastError().isValid() ? db.lastError().text() : QStringLiteral("no open connection"));

    QStringList names;
    const QString statement = SqlNamedToPositional(executedSql(), &names);
    std::unique_ptr<QSqlQuery> query;
    bool ok;
    // A statement without named parameters is executed directly, and any kept statement is
    // dropped.
    if (names.isEmpty()) {
        m_prepared.reset();
        m_preparedText.clear();
        query = std::make_unique<QSqlQuery>(db);
        query->setForwardOnly(false);
        query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        ok = query->exec(statement);
    } else {
        bool reused = false;
        query = preparedQuery(db, statement, &reused);
        // preparedQuery reports a failed prepare only through lastError.
        ok = !query->lastError().isValid();
        // Parameters are bound by position in the order the conversion returned their names; each
        // run is counted before it executes, toward the five-run limit.
        auto run = [&] {
            for (int i = 0; i < names.size(); ++i)
                query->bindValue(i, param(names.at(i)));
            ++m_preparedRuns;
            return query->exec();
        };
        if (ok)
            ok = run();
        // Only a reused statement is retried, and only once. m_prepared is empty after the
        // hand-over, so the second call always prepares afresh.
        if (!ok && reused) {
            // The server no longer takes the kept statement: prepare it again.
            query = preparedQuery(db, statement, &reused);
            ok = !query->lastError().isValid() && run();
        }
        // Clearing the text stops close() from keeping a statement that failed.
        if (!ok)
            m_preparedText.clear();
    }
    if (!ok)
        return fail(query->lastError().text());
    if (!query->isSelect())
        return fail(QStringLiteral("the statement returns no rows"));

    const QSqlRecord rec = query->record();
    int keyColumn = -1;
    QSqlRecord rowRec;
    if (!m_rowSql.isEmpty()) {
        // A long list: the row statement's columns come after the designed
        // statement's, read for the first block now and for the others as
        // their rows are first read.
        const QString key = keyField();
        // The key column is found by name, case-insensitively, among the designed statement's
        // columns; without it the list cannot fetch blocks by key, so open fails.
        for (int i = 0; i < rec.count() && keyColumn < 0 && !key.isEmpty(); ++i)
            if (rec.fieldName(i).compare(key, Qt::CaseInsensitive) == 0)
                keyColumn = i;
        if (keyColumn < 0)
            return fail(QStringLiteral("the list's statement lacks its key field %1").arg(key));
        const QString rowStatement = SqlNamedToPositional(SqlTopToLimit(m_rowSql.join(u'\n')), &m_rowParams);
        bool reused = false;
        if (!prepareRowQuery(db, rowStatement, &reused, &m_error))
            return false;
        // Ar_Keys is bound to an empty array and the other parameters to their set values; this
        // run only serves to learn the row statement's columns.
        auto runEmpty = [&] {
            for (int i = 0; i < m_rowParams.size(); ++i)
                m_rowQuery->bindValue(i, m_rowParams.at(i).compare(QLatin1String("Ar_Keys"), Qt::CaseInsensitive) == 0
                                             ? QVariant(QStringLiteral("{}"))
                                             : param(m_rowParams.at(i)));
            ++m_rowQueryRuns;
            return m_rowQuery->exec();
        };
        bool rowOk = runEmpty();
        if (!rowOk && reused) {
            // The server no longer takes the kept statement: prepare it again.
            m_rowQuery.reset();
            rowOk = prepareRowQuery(db, rowStatement, &reused, &m_error) && runEmpty();
        }
        // A failed row statement fails the whole open, and m_error holds the driver's message when
        // a query exists.
        if (!rowOk) {
            if (m_rowQuery)
                m_error = m_rowQuery->lastError().text();
            m_rowQuery.reset();
            return false;
        }
        rowRec = m_rowQuery->record();
        // finish() releases the result but keeps the statement prepared.
        m_rowQuery->finish();
    }

    // Calculated fields are saved before the list is rebuilt and appended after the query and row
    // columns, so they always come last.
    std::vector<Field> calcs;
    for (Field &f : m_fields)
        if (f.calc) calcs.push_back(f);
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.push_back({rec.fieldName(i), rec.field(i).metaType(), {}, rec.field(i).length()});
    m_ownFields = rec.count();
    m_keyColumn = keyColumn;
    m_rowColumns.clear();
    // Row-statement columns that share a designed column's name are skipped; m_rowColumns keeps
    // the positions of the others in the row statement's record.
    for (int i = 0; i < rowRec.count(); ++i) {
        if (rec.indexOf(rowRec.fieldName(i)) >= 0)
            continue;
        m_fields.push_back({rowRec.fieldName(i), rowRec.field(i).metaType(), {}, rowRec.field(i).length()});
        m_rowColumns << i;
    }

    // size() is -1 when the driver cannot tell; the rows are then counted by stepping through the
    // result.
    int size = query->size();
    if (size < 0) {
        size = 0;
        while (query->next()) ++size;
    }
    for (Field &f : calcs)
        m_fields.push_back(f);
    // Inserting from the last field to the first leaves the lowest index for a name that appears
    // twice.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(lower(m_fields[i].name), i);

    // Each Row starts unloaded, with a fresh bookmark id and its position in the result as its
    // source.
    m_rows.assign(size_t(size), Row());
    for (int i = 0; i < size; ++i) {
        m_rows[i].id = m_nextId++;
        m_rows[i].source = i;
    }
    m_deleted.clear();
    m_query = std::move(query);
    // The first block is read at once, so the first rows already have their row-statement columns.
    if (m_keyColumn >= 0 && size > 0)
        loadRowBlock(0, kRowBlock);
    m_current = size > 0 ? 0 : -1;
    // BOF is true even when rows exist; EOF is true only for an empty result.
    m_bof = true;
    m_eof = size == 0;
    setState(Browse);
    emitView(nullptr, -1);
    Q_EMIT afterOpen();
    scrolled();
    return true;
}

void TDataSet::close()
{
    if (!isActive())
        return;
    Q_EMIT beforeClose();
    // A prepared statement stays for the next open(); its rows go.
    if (m_query && !m_preparedText.isEmpty() && !m_prepared) {
        m_query->finish();
        m_prepared = std::move(m_query);
    }
    m_query.reset();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_rowModified = false;
    setState(Inactive);
    emitView(nullptr, -1);
    Q_EMIT afterClose();
}

bool TDataSet::requery()
{
    // The current key value is taken so the same row can be found after reopening; failing that,
    // the old position is clamped, so row 12 of a result that now has 10 rows becomes 9.
    const QString key = isActive() && m_current >= 0 ? keyField() : QString();
    const QVariant keyVal = key.isEmpty() ? QVariant() : value(key);
    const int pos = m_current;
    // Controls are held so the signals open() sends reach views as a single reset and row change
    // when enableControls runs.
    disableControls();
    bool ok = open();
    if (ok && m_current >= 0) {
        if (!(key.isEmpty() || keyVal.isNull() ? false : locate(key, keyVal)))
            setCurrentRow(std::clamp(pos, 0, rowCount() - 1));
    }
    enableControls();
    return ok;
}

void TDataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void TDataSet::emitView(void (TDataSet::*signal)(int), int row)
{
    // While controls are held, any signal becomes a pending reset that enableControls emits once.
    if (m_disabled > 0) {
        m_pendingReset = true;
        return;
    }
    if (signal)
        Q_EMIT(this->*signal)(row);
    else
        Q_EMIT dataReset();
}

void TDataSet::scrolled()
{
    emitView(&TDataSet::currentRowChanged, m_current);
    Q_EMIT afterScroll();
}

void TDataSet::disableControls()
{
    ++m_disabled;
}

void TDataSet::enableControls()
{
    // Holds nest by count; an enable at zero does nothing, and only the last one sends the pending
    // signals.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    if (m_pendingReset) {
        m_pendingReset = false;
        Q_EMIT dataReset();
        Q_EMIT currentRowChanged(m_current);
    }
}

// --- fields --------------------------------------------------------------------------------

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names << f.name;
    return names;
}

int TDataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(lower(name), -1);
}

QMetaType TDataSet::fieldType(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QMetaType() : m_fields[i].type;
}

bool TDataSet::isMemoField(const QString &name) const
{
    const int i = fieldIndex(name);
    // A text field counts as memo when its length is unknown (-1) or above 255; calculated fields
    // never do.
    if (i < 0 || m_fields[size_t(i)].calc || m_fields[size_t(i)].type.id() != QMetaType::QString)
        return false;
    const int length = m_fields[size_t(i)].length;
    return length < 0 || length > 255;
}

int TDataSet::queryFieldCount() const
{
    int n = 0;
    for (const Field &f : m_fields)
        if (!f.calc) ++n;
    return n;
}

void TDataSet::addCalculatedField(const QString &name, CalcFunction function, QMetaType type)
{
    // An existing name, whether a query column or not, gets the new function and keeps its type
    // and position.
    const int existing = fieldIndex(name);
    if (existing >= 0) {
        m_fields[existing].calc = std::move(function);
    } else {
        m_fields.push_back({name, type, std::move(function)});
        m_fieldIndex.insert(lower(name), int(m_fields.size()) - 1);
        // Only loaded rows get the extra slot now; unloaded rows are padded to the full width when
        // they load.
        for (Row &r : m_rows)
            if (r.loaded) r.values.append(QVariant());
    }
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[i].loaded) calculate(i);
    if (isActive())
        emitView(nullptr, -1);
}

bool TDataSet::isCalculatedField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i >= 0 && bool(m_fields[i].calc);
}

// Const, yet it writes the results into the rows; each function receives the dataset and the row
// number.
void TDataSet::calculate(int row) const
{
    for (size_t c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].calc) {
            const QVariant v = m_fields[c].calc(*this, row);
            m_rows[row].values[int(c)] = v;
        }
}

TDataSet::Row &TDataSet::loadedRow(int row) const
{
    Row &r = m_rows[size_t(row)];
    // A long list loads a whole block starting at this row, covering up to 99 later unread rows as
    // well.
    if (!r.loaded && m_keyColumn >= 0 && r.source >= 0)
        loadRowBlock(row, kRowBlock);
    // A row the block did not load, such as one with a NULL key or with no row statement
    // available, is filled here from the designed statement alone.
    if (!r.loaded) {
        const int n = int(m_fields.size());
        r.values.reserve(n);
        if (r.source >= 0 && m_query && m_query->seek(r.source)) {
            // A long list's row the row statement could not read keeps the
            // list statement's own columns.
            const int q = m_keyColumn >= 0 ? m_ownFields : queryFieldCount();
            for (int i = 0; i < q; ++i)
                r.values.append(m_query->value(i));
        }
        // Calculated and unread columns are padded with invalid values, so every row has one value
        // per field.
        while (r.values.size() < n)
            r.values.append(QVariant());
        r.loaded = true;
        calculate(row);
    }
    return r;
}

void TDataSet::loadRowBlock(int row, int count) const
{
    // Without a row statement on an open connection, rows load through loadedRow alone.
    if (!m_query || !m_rowQuery || !m_rowQuery->driver() || !m_rowQuery->driver()->isOpen())
        return;
    // The block: this row and the next unread ones, by their keys.
    QHash<QString, QList<int>> rowsOfKey;
    QVariantList keys;
    // count limits distinct keys, not rows; rows that share a key share one entry. Loaded rows,
    // inserted rows (source -1) and NULL keys are skipped.
    for (int i = row; i < rowCount() && keys.size() < count; ++i) {
        const Row &r = m_rows[size_t(i)];
        if (r.loaded || r.source < 0 || !m_query->seek(r.source))
            continue;
        const QVariant key = m_query->value(m_keyColumn);
        if (key.isNull())
            continue;
        QList<int> &list = rowsOfKey[key.toString()];
        if (list.isEmpty())
            keys << key;
        list << i;
    }
    QHash<QString, QVariantList> found;
    // After five runs the statement is prepared afresh; if that fails, a warning is printed and
    // the block loads without row columns.
    if (!keys.isEmpty() && m_rowQueryRuns >= kCustomPlanRuns) {
        QSqlDatabase db = database();
        bool reused = false;
        QString error;
        const QString statement = m_rowQueryText;
        if (!prepareRowQuery(db, statement, &reused, &error))
            qWarning("TDataSet: the list's rows could not be read: %s", qPrintable(error));
    }
    if (!keys.isEmpty() && m_rowQuery) {
        ++m_rowQueryRuns;
        // Each block run counts toward the limit; Ar_Keys receives the block's keys as an array
        // literal.
        for (int i = 0; i < m_rowParams.size(); ++i)
            m_rowQuery->bindValue(i, m_rowParams.at(i).compare(QLatin1String("Ar_Keys"), Qt::CaseInsensitive) == 0
                                         ? QVariant(keyArrayText(keys))
                                         : param(m_rowParams.at(i)));
        if (m_rowQuery->exec()) {
            const QSqlRecord rowRec = m_rowQuery->record();
            int keyAt = -1;
            const QString keyName = m_fields[size_t(m_keyColumn)].name;
            // The key is found among the row statement's columns by name; without it no values are
            // matched.
            for (int i = 0; i < rowRec.count() && keyAt < 0; ++i)
                if (rowRec.fieldName(i).compare(keyName, Qt::CaseInsensitive) == 0)
                    keyAt = i;
            while (keyAt >= 0 && m_rowQuery->next()) {
                QVariantList values;
                values.reserve(m_rowColumns.size());
                for (int c : m_rowColumns)
                    values << m_rowQuery->value(c);
                // Values are matched by the key's text, so an int key and a qlonglong key of the
                // same number still meet.
                found.insert(m_rowQuery->value(keyAt).toString(), values);
            }
        } else {
            qWarning("TDataSet: the list's rows could not be read: %s", qPrintable(m_rowQuery->lastError().text()));
        }
        m_rowQuery->finish();
    }
    // Rows whose key the row statement no longer finds (deleted since) keep
    // their own columns and show the others empty.
    const int own = m_ownFields;
    const int n = int(m_fields.size());
    for (auto it = rowsOfKey.cbegin(); it != rowsOfKey.cend(); ++it) {
        const auto f = found.constFind(it.key());
        for (int i : it.value()) {
            Row &r = m_rows[size_t(i)];
            r.values.clear();
            r.values.reserve(n);
            if (m_query->seek(r.source))
                for (int c = 0; c < own; ++c)
                    r.values.append(m_query->value(c));
            while (r.values.size() < own)
                r.values.append(QVariant());
            for (int c = 0; c < int(m_rowColumns.size()); ++c)
                r.values.append(f != found.constEnd() ? f->value(c) : QVariant(m_fields[size_t(own + c)].type));
            while (r.values.size() < n)
                r.values.append(QVariant());
            r.loaded = true;
            calculate(i);
        }
    }
}

QVariant TDataSet::peekValue(int row, int column) const
{
    const Row &r = m_rows[size_t(row)];
    // Designed columns of an unread row come straight from the result without fetching a block, so
    // locate can scan a long list cheaply; other columns load the row.
    if (!r.loaded && m_keyColumn >= 0 && r.source >= 0 && column < m_ownFields && m_query && m_query->seek(r.source))
        return m_query->value(column);
    return value(row, column);
}

// --- rows ---------------------------------------------------------------------------------------

bool TDataSet::setCurrentRow(int row)
{
    // An out-of-range row returns false. Asking for the current row clears EOF and BOF and returns
    // true without posting.
    if (!isActive() || row < 0 || row >= rowCount())
        return false;
    m_eof = m_bof = false;
    if (row == m_current)
        return true;
    // Moving away posts a pending insert or edit first; if posting fails, the row does not change.
    if (!checkBrowse())
        return false;
    m_current = row;
    scrolled();
    return true;
}

bool TDataSet::checkBrowse()
{
    if (m_state == Insert || m_state == Edit)
        return post();
    return true;
}

bool TDataSet::first()
{
    if (isEmpty()) {
        m_eof = m_bof = true;
        return false;
    }
    const bool ok = setCurrentRow(0);
    // BOF stays true after first(), while EOF is set only if the move failed.
    m_bof = true;
    m_eof = !ok;
    return ok;
}

bool TDataSet::last()
{
    if (isEmpty()) {
        m_eof = m_bof = true;
        return false;
    }
    const bool ok = setCurrentRow(rowCount() - 1);
    // EOF is set after last() even when the move succeeds.
    m_eof = true;
    return ok;
}

bool TDataSet::next()
{
    // Past the last row, EOF turns true and the current row stays.
    if (m_current + 1 >= rowCount() || !setCurrentRow(m_current + 1)) {
        m_eof = true;
        return false;
    }
    return true;
}

bool TDataSet::previous()
{
    if (m_current <= 0 || !setCurrentRow(m_current - 1)) {
        m_bof = true;
        return false;
    }
    return true;
}

QVariant TDataSet::value(const QString &field) const
{
    return value(m_current, fieldIndex(field));
}

QVariant TDataSet::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

QVariant TDataSet::value(int row, int column) const
{
    // Out-of-range rows or columns give an invalid QVariant.
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return {};
    return loadedRow(row).values.at(column);
}

bool TDataSet::setValue(const QString &field, const QVariant &value)
{
    return setValue(fieldIndex(field), value);
}

bool TDataSet::setValue(int column, const QVariant &value)
{
    if (!isActive() || m_current < 0 || column < 0 || column >= fieldCount())
        return false;
    // A browsed row enters Edit first, so its values are backed up before the change.
    if (m_state == Browse && !edit())
        return false;
    Row &r = loadedRow(m_current);
    r.values[column] = value;
    m_rowModified = true;
    // Each change recomputes calculated fields and emits rowChanged.
    calculate(m_current);
    emitView(&TDataSet::rowChanged, m_current);
    return true;
}

// --- bookmarks, locate, sort ------------------------------------------------------------------

TBookmark TDataSet::bookmark(int row) const
{
    // 0 stands for no row, and rowOfBookmark treats 0 as no bookmark.
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].id : 0;
}

int TDataSet::rowOfBookmark(TBookmark bookmark) const
{
    if (bookmark == 0)
        return -1;
    // Ids survive sorting and inserts, so a bookmark is found by a linear search.
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[size_t(i)].id == bookmark)
            return i;
    return -1;
}

bool TDataSet::gotoBookmark(TBookmark bookmark)
{
    const int row = rowOfBookmark(bookmark);
    return row >= 0 && setCurrentRow(row);
}

bool TDataSet::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool TDataSet::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    if (!isActive() || fields.size() != values.size())
        return false;
    QList<int> cols;
    for (const QString &f : fields) {
        const int c = fieldIndex(f);
        // An unknown field sets the error and returns false.
        if (c < 0)
            return fail(QStringLiteral("unknown field %1").arg(f));
        cols << c;
    }
    const Qt::CaseSensitivity cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < rowCount(); ++row) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i) {
            const QVariant v = peekValue(row, cols[i]);
            const QVariant &want = values[i];
            // NULL matches only NULL.
            if (v.isNull() || want.isNull()) {
                match = v.isNull() && want.isNull();
            } else if ((options & (CaseInsensitive | PartialKey)) || want.metaType().id() == QMetaType::QString) {
                const QString a = v.toString(), b = want.toString();
                match = options & PartialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                // Either test may match, so an int 5 finds a double 5.0.
                match = QVariant::compare(v, want) == QPartialOrdering::Equivalent || v == want;
            }
        }
        // The first matching row becomes current, which may post a pending edit.
        if (match)
            return setCurrentRow(row);
    }
    return false;
}

void TDataSet::sort(const QString &field, Qt::SortOrder order)
{
    const int col = fieldIndex(field);
    if (!isActive() || col < 0 || !checkBrowse())
        return;
    const TBookmark current = bookmark();
    // Unread rows are loaded first in blocks of 2000 keys, then loadedRow fills any left over, so
    // every value to compare is present.
    for (int i = 0; i < rowCount(); ++i)
        if (!m_rows[size_t(i)].loaded && m_keyColumn >= 0)
            loadRowBlock(i, 2000);
    for (int i = 0; i < rowCount(); ++i)
        loadedRow(i);
    // Persian collation with numeric mode puts "item 2" before "item 10".
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    collator.setNumericMode(true);
    auto less = [&](const Row &a, const Row &b) {
        const QVariant &x = a.values.at(col), &y = b.values.at(col);
        // Ascending puts NULLs first; the descending comparator reverses the arguments, so they
        // come last.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        if (x.metaType().id() == QMetaType::QString || y.metaType().id() == QMetaType::QString)
            return collator.compare(x.toString(), y.toString()) < 0;
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    // A stable sort keeps equal rows in their current order.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) { return less(b, a); });
    // The current row follows its bookmark to its new position.
    m_current = rowOfBookmark(current);
    emitView(nullptr, -1);
    emitView(&TDataSet::currentRowChanged, m_current);
}

// --- editing -------------------------------------------------------------------------------------

bool TDataSet::append()
{
    if (!isActive() || !checkBrowse())
        return false;
    Row r;
    r.id = m_nextId++;
    r.loaded = true;
    r.status = Inserted;
    // A new row starts with typed NULLs, marked Inserted and loaded.
    for (int i = 0; i < fieldCount(); ++i)
        r.values.append(QVariant(m_fields[size_t(i)].type));
    // insert() sets m_insertHere; append() uses it once and otherwise adds at the end.
    const int pos = m_insertHere >= 0 ? m_insertHere : rowCount();
    m_insertHere = -1;
    m_rows.insert(m_rows.begin() + pos, std::move(r));
    m_current = pos;
    m_eof = m_bof = false;
    m_rowModified = false;
    calculate(pos);
    setState(Insert);
    emitView(&TDataSet::rowInserted, pos);
    Q_EMIT afterInsert();
    scrolled();
    return true;
}

bool TDataSet::insert()
{
    if (!isActive() || !checkBrowse())
        return false;
    // The new row goes at the current position, pushing the current row down; an empty dataset
    // inserts at 0.
    m_insertHere = m_current < 0 ? 0 : m_current;
    return append();
}

bool TDataSet::edit()
{
    if (!isActive() || m_current < 0)
        return false;
    // While already editing, the backup is not taken again.
    if (m_state == Edit || m_state == Insert)
        return true;
    Row &r = loadedRow(m_current);
    // The backup serves cancel() and post()'s change test.
    m_editBackup = r.values;
    m_rowModified = false;
    setState(Edit);
    Q_EMIT afterEdit();
    return true;
}

bool TDataSet::post()
{
    // Without a pending edit, post() reports only whether the dataset is open.
    if (m_state != Insert && m_state != Edit)
        return isActive();
    Q_EMIT beforePost();
    Row &r = loadedRow(m_current);
    // Only an Unchanged row becomes Modified, and only when a non-calculated value really differs.
    // An Inserted row stays Inserted, and an already Modified row keeps its first original values,
    // so its key is still the one the server knows.
    if (m_state == Edit && r.status == Unchanged) {
        bool changed = false;
        for (int i = 0; i < r.values.size() && !changed; ++i)
            changed = !m_fields[size_t(i)].calc && !sameValue(r.values[i], m_editBackup[i]);
        if (changed) {
            r.status = Modified;
            r.original = m_editBackup;
        }
    }
    m_editBackup.clear();
    m_rowModified = false;
    setState(Browse);
    emitView(&TDataSet::rowChanged, m_current);
    Q_EMIT afterPost();
    return true;
}

void TDataSet::cancel()
{
    if (m_state == Insert) {
        const int pos = m_current;
        // Cancelling an insert removes the row, and the current row clamps to the new end.
        m_rows.erase(m_rows.begin() + pos);
        m_rowModified = false;
        setState(Browse);
        emitView(&TDataSet::rowRemoved, pos);
        m_current = isEmpty() ? -1 : std::min(pos, rowCount() - 1);
        m_eof = m_bof = isEmpty();
        Q_EMIT afterCancel();
        scrolled();
    } else if (m_state == Edit) {
        Row &r = loadedRow(m_current);
        // Cancelling an edit restores the backup; the row's status is left as it was.
        r.values = m_editBackup;
        m_editBackup.clear();
        m_rowModified = false;
        setState(Browse);
        emitView(&TDataSet::rowChanged, m_current);
        Q_EMIT afterCancel();
    }
}

bool TDataSet::remove()
{
    if (!isActive() || m_current < 0)
        return false;
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (m_state == Edit)
        cancel();
    Q_EMIT beforeDelete();
    const int pos = m_current;
    // The row is moved out before it is erased. Inserted rows just vanish; the others are
    // remembered with their position for cancelUpdates.
    Row r = std::move(loadedRow(pos));
    m_rows.erase(m_rows.begin() + pos);
    if (r.status != Inserted)
        m_deleted.push_back({pos, std::move(r)});
    emitView(&TDataSet::rowRemoved, pos);
    m_current = isEmpty() ? -1 : std::min(pos, rowCount() - 1);
    m_eof = m_bof = isEmpty();
    Q_EMIT afterDelete();
    scrolled();
    return true;
}

// --- batch updates -----------------------------------------------------------------------------

bool TDataSet::hasPendingUpdates() const
{
    if (!m_deleted.empty() || m_state == Insert || (m_state == Edit && m_rowModified))
        return true;
    for (const Row &r : m_rows)
        if (r.status != Unchanged)
            return true;
    return false;
}

TDataSet::RowStatus TDataSet::rowStatus(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].status : Unchanged;
}

QVariant TDataSet::keyValue(const Row &row) const
{
    const int k = fieldIndex(keyField());
    if (k < 0)
        return {};
    // A Modified row uses its original key, so changing the key updates the row the server knows.
    return row.status == Modified && !row.original.isEmpty() ? row.original.at(k) : row.values.at(k);
}

bool TDataSet::deleteRow(QSqlDatabase &db, const QString &table, const QString &key, const Row &row)
{
    QSqlQuery q(db);
    // Table and key names are spliced into the text; the key value is bound.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key));
    q.addBindValue(keyValue(row));
    if (!q.exec())
        return fail(q.lastError().text());
    // Exactly one row must go; any other count fails the batch with a message naming the key.
    if (q.numRowsAffected() != 1)
        return fail(QStringLiteral("رکورد حذف شده در پايگاه داده پيدا نشد (کليد %1).").arg(keyValue(row).toString()));
    return true;
}

bool TDataSet::writeRow(QSqlDatabase &db, const QString &table, const QString &key, Row &row,
                        const QStringList &tableColumns)
{
    const int keyCol = fieldIndex(key);
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &f = m_fields[size_t(i)];
        // Only non-calculated fields whose lower-case names are columns of the table are written.
        if (f.calc || !tableColumns.contains(lower(f.name)))
            continue;
        const QVariant &v = row.values.at(i);
        if (row.status == Inserted) {
            // An insert skips NULL values, so the column defaults apply.
            if (v.isNull())
                continue;   // the column's default applies
        } else if (row.original.isEmpty() || sameValue(v, row.original.at(i))) {
            continue;
        }
        cols << f.name;
        vals << v;
    }
    QSqlQuery q(db);
    if (row.status == Inserted) {
        QString text;
        if (cols.isEmpty()) {
            // With no values to write, DEFAULT VALUES is used; RETURNING brings back the key the
            // server assigned.
            text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, key);
        } else {
            QStringList marks(cols.size(), QStringLiteral("?"));
            text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                       .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), key);
        }
        q.prepare(text);
        for (const QVariant &v : vals)
            q.addBindValue(v);
        if (!q.exec())
            return fail(q.lastError().text());
        if (q.next() && keyCol >= 0)
            row.values[keyCol] = q.value(0);
        return true;
    }
    // An update with no changed columns sends no statement.
    if (cols.isEmpty())
        return true;
    QStringList sets;
    for (const QString &c : cols)
        sets << c + QStringLiteral(" = ?");
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key));
    for (const QVariant &v : vals)
        q.addBindValue(v);
    q.addBindValue(keyValue(row));
    if (!q.exec())
        return fail(q.lastError().text());
    if (q.numRowsAffected() != 1)
        return fail(QStringLiteral("رکورد ويرايش شده در پايگاه داده پيدا نشد (کليد %1).").arg(keyValue(row).toString()));
    return true;
}

bool TDataSet::applyUpdates(Affect affect)
{
    if (!isActive())
        return fail(QStringLiteral("the dataset is closed"));
    if (!checkBrowse())
        return false;
    std::vector<int> rows;
    // AffectCurrent writes only the current row and never the deletes; AffectAll writes every
    // changed row and every delete.
    if (affect == AffectCurrent) {
        if (m_current >= 0 && m_rows[size_t(m_current)].status != Unchanged)
            rows.push_back(m_current);
    } else {
        for (int i = 0; i < rowCount(); ++i)
            if (m_rows[size_t(i)].status != Unchanged)
                rows.push_back(i);
    }
    const bool deletes = affect == AffectAll && !m_deleted.empty();
    if (rows.empty() && !deletes)
        return true;

    const QString table = updateTable();
    const QString key = keyField();
    if (table.isEmpty() || key.isEmpty() || fieldIndex(key) < 0)
        return fail(QStringLiteral("the dataset has no update table or key field"));
    QSqlDatabase db = database();
    QStringList tableColumns;
    // The table's column names decide which fields are written.
    QSqlRecord rec = db.record(table);
    // Unquoted names are folded to lower case by the server (Ans_Year is ans_year).
    if (rec.isEmpty() && !table.contains(u'"'))
        rec = db.record(table.toLower());
    for (int i = 0; i < rec.count(); ++i)
        tableColumns << lower(rec.fieldName(i));
    if (tableColumns.isEmpty())
        return fail(QStringLiteral("unknown table %1").arg(table));

    // Work on copies so that a failure leaves every pending change in place.
    std::vector<Row> written;
    written.reserve(rows.size());
    if (!db.transaction())
        return fail(db.lastError().text());
    bool ok = true;
    if (deletes)
        for (const DeletedRow &d : m_deleted)
            if (!(ok = deleteRow(db, table, key, d.row))) break;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        written.push_back(m_rows[size_t(rows[i])]);
        ok = writeRow(db, table, key, written.back(), tableColumns);
    }
    if (!ok) {
        // The first failure's message is kept across the rollback and returned.
        const QString error = m_error;
        db.rollback();
        m_error = error;
        return false;
    }
    if (!db.commit())
        return fail(db.lastError().text());

    // Only after the commit do the rows take the written values, including returned keys, and
    // become Unchanged.
    for (size_t i = 0; i < rows.size(); ++i) {
        Row &r = m_rows[size_t(rows[i])];
        r.values = written[i].values;
        r.status = Unchanged;
        r.original.clear();
        calculate(rows[i]);
        emitView(&TDataSet::rowChanged, rows[i]);
    }
    if (deletes)
        m_deleted.clear();
    return true;
}

void TDataSet::cancelUpdates(Affect affect)
{
    if (!isActive())
        return;
    // An unposted insert or edit is cancelled first.
    cancel();
    if (affect == AffectCurrent) {
        if (m_current < 0)
            return;
        Row &r = m_rows[size_t(m_current)];
        if (r.status == Inserted) {
            // Setting Insert lets cancel() drop the row the same way it drops an unposted insert,
            // emitting rowRemoved and afterCancel.
            m_state = Insert;   // drop it as an unposted insert
            cancel();
        } else if (r.status == Modified) {
            r.values = r.original;
            r.original.clear();
            r.status = Unchanged;
            calculate(m_current);
            emitView(&TDataSet::rowChanged, m_current);
        }
        return;
    }
    const TBookmark current = bookmark();
    std::vector<Row> kept;
    // For AffectAll, inserted rows are dropped and modified rows get their original values back.
    for (Row &r : m_rows) {
        if (r.status == Inserted)
            continue;
        if (r.status == Modified) {
            r.values = r.original;
            r.original.clear();
            r.status = Unchanged;
        }
        kept.push_back(std::move(r));
    }
    m_rows = std::move(kept);
    // Deleted rows go back in reverse order at their recorded positions, clamped to the end.
    // Deleting D at 3 and then E at 3 from A B C D E reinserts E and then D at 3, giving A B C D E
    // again.
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        Row r = std::move(it->row);
        if (r.status == Modified) {
            r.values = r.original;
            r.original.clear();
            r.status = Unchanged;
        }
        m_rows.insert(m_rows.begin() + std::min<size_t>(size_t(it->position), m_rows.size()), std::move(r));
    }
    m_deleted.clear();
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[size_t(i)].loaded) calculate(i);
    // The current row follows its bookmark, or falls back to the first row when that row is gone.
    m_current = rowOfBookmark(current);
    if (m_current < 0)
        m_current = isEmpty() ? -1 : 0;
    m_eof = m_bof = isEmpty();
    emitView(nullptr, -1);
    scrolled();
}

// --- master-detail -----------------------------------------------------------------------------

void TDataSet::setMaster(TDataSet *master, const QList<QPair<QString, QString>> &paramToField)
{
    // Earlier master connections are dropped; a null master only unlinks and leaves the dataset as
    // it is.
    for (const auto &c : m_masterConnections)
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    m_masterLinks = paramToField;
    if (!master)
        return;
    // The detail reopens when the master resets or scrolls, and closes when the master closes.
    m_masterConnections << connect(master, &TDataSet::dataReset, this, &TDataSet::masterMoved)
                        << connect(master, &TDataSet::currentRowChanged, this, &TDataSet::masterMoved)
                        << connect(master, &TDataSet::afterClose, this, &TDataSet::close);
    if (master->isActive())
        masterMoved();
}

void TDataSet::masterMoved()
{
    if (!m_master || !m_master->isActive()) {
        close();
        return;
    }
    // Each linked parameter takes the master's current value, which is invalid when the master has
    // no current row.
    for (const auto &link : std::as_const(m_masterLinks))
        setParam(link.first, m_master->value(link.second));
    open();
}
