#pragma once
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

// A row key that survives sorting, inserts and deletes of other rows; 0 is
// "no row". Keys are never reused within one dataset, so a key taken before a
// requery no longer finds a row afterwards.
using TBookmark = quint64;

// TDataSet: a query result held on the client, edited in batch-optimistic
// fashion, the way every window works on its data.
//
// SQL. The designed statement is a list of lines (sql()); the query-text
// routines edit those lines before a run. Parameters are written ":Ar_Name" and
// are bound through the driver (setParam), never pasted into the text. A
// leading "SELECT [DISTINCT] TOP n" runs as "... LIMIT n"; the stored lines
// keep TOP.
//
//   TDataSet qr;
//   qr.setSql({"SELECT Student_Id, Name, Family FROM Ans_Student",
//              "WHERE Class_Ref = :Ar_Class_Ref", "ORDER BY Family"});
//   qr.setParam("Ar_Class_Ref", classId);
//   if (!qr.open()) MessageDlgPersian(..., qr.lastError(), ...);
//   for (qr.first(); !qr.atEnd(); qr.next()) total += qr.value("name").toInt();
//
// Rows. open() runs the statement and keeps every row on the client; rows are
// turned into values as they are first read, so a large result shows at once.
// There is a current row (currentRow(), -1 when empty) moved by first / next /
// setCurrentRow / locate / gotoBookmark; each move fires afterScroll. Fields
// are found by name without regard to case (PostgreSQL folds unquoted names to
// lower case, the designed code writes "Student_Id").
//
// Editing. append() / insert() add a row (state Insert), edit() or the first
// setValue() on a browsed row starts Edit, post() keeps the row's changes on
// the client and cancel() drops them. Moving to another row posts first.
// remove() deletes the current row on the client. Nothing reaches the database
// until applyUpdates(), which writes every pending insert, update and delete in
// one transaction (each update and delete is found by its key) and reads new
// identity keys back with RETURNING; on failure nothing is written and the
// pending changes stay for another try. cancelUpdates() undoes them.
// The table written and its key column are setUpdateTable / setKeyField; for a
// plain one-table SELECT both are found by themselves (the key is the table's
// primary key). Only the dataset's columns that the table has are written.
//
// Hooks are signals: beforeOpen (set parameters there), afterOpen, afterClose,
// afterScroll, afterInsert (fill a new row's defaults there), afterEdit,
// beforePost, afterPost, afterCancel, beforeDelete, afterDelete.
//
// Long lists: with a row statement (setRowSql) the designed statement returns
// only the rows' keys (and any columns it sorts or filters on) in the list's
// order, and the row statement the other columns for a block of those keys,
// given to it as an array in :Ar_Keys ("... WHERE r.Id = ANY (CAST(:Ar_Keys AS
// integer[]))"). open() then reads the first block only; later blocks are read
// as their rows are first read, so a list of 100,000 rows opens in the time of
// its keys. The key is keyField(); the row statement's columns follow the
// designed statement's (those both have are read from the designed one).
//
// Statements with parameters stay prepared on the server from one open() to
// the next while their text and connection stay the same; each open() binds
// the parameters afresh.
//
// Master-detail: setMaster() reopens this dataset with parameters taken from
// the master's current row whenever the master opens or scrolls.
//
// Bound controls (models, binders, counters) follow the view signals at the
// end; disableControls() holds them back during long loops and
// enableControls() brings them up to date once (it nests).
class TDataSet : public QObject
{
    Q_OBJECT
public:
    enum State { Inactive, Browse, Insert, Edit };
    Q_ENUM(State)
    // What applyUpdates() will do with a row.
    enum RowStatus { Unchanged, Inserted, Modified };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    enum Affect { AffectCurrent, AffectAll };
    // A calculated field's value for one row; it may read the row's other
    // fields with ds.value(row, name).
    using CalcFunction = std::function<QVariant(const TDataSet &ds, int row)>;

    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // The connection by name; the default connection unless set.
    void setConnectionName(const QString &name);
    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

    // --- SQL text ---------------------------------------------------------
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    // The lines joined, each ended by "\r\n" (the form the query-text
    // routines edit); setSqlText splits a text at its line ends.
    QString sqlText() const;
    void setSqlText(const QString &text);
    // The statement open() runs: the lines joined, TOP n made LIMIT n.
    QString executedSql() const;
    // The row statement of a long list (see above); empty for none.
    void setRowSql(const QStringList &lines);
    QStringList rowSql() const { return m_rowSql; }

    // --- parameters (names without the colon, any case) ---------------------
    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // --- the table applyUpdates() writes -----------------------------------
    void setUpdateTable(const QString &table) { m_updateTable = table; }
    void setKeyField(const QString &field) { m_keyField = field; }
    QString updateTable() const;   // explicit, else derived from a one-table SELECT
    QString keyField() const;      // explicit, else the table's one-column primary key

    // --- open, close ---------------------------------------------------------
    bool open();
    void close();
    // Runs the statement again and stays on the row with the same key (or the
    // same position when there is no key). Pending changes are dropped.
    bool requery();
    bool isActive() const { return m_state != Inactive; }
    State state() const { return m_state; }
    // The last database error (or refusal) in the driver's words.
    QString lastError() const { return m_error; }

    // --- fields ----------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;   // -1 when unknown
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QMetaType fieldType(const QString &name) const;
    // A long text field (a text column, or characters over 255): what a grid
    // shows in a memo window.
    bool isMemoField(const QString &name) const;
    // Adds a calculated field (shown after the query's own fields). May be
    // called before or after open().
    void addCalculatedField(const QString &name, CalcFunction function,
                            QMetaType type = QMetaType::fromType<QString>());
    bool isCalculatedField(const QString &name) const;

    // --- rows ---------------------------------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_current; }
    // Moves to a row (posting an edited row first); false when out of range.
    bool setCurrentRow(int row);
    bool first();
    bool last();
    // next() past the last row sets atEnd() and stays on the last row.
    bool next();
    bool previous();
    bool atEnd() const { return m_eof; }
    bool atStart() const { return m_bof; }

    // Values of the current row or of any row, by field name or column.
    QVariant value(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    // Sets a value in the current row; a browsed row enters Edit first.
    // False when the dataset is closed, empty or the field is unknown.
    bool setValue(const QString &field, const QVariant &value);
    bool setValue(int column, const QVariant &value);

    // --- bookmarks, locate, sort -------------------------------------------------
    TBookmark bookmark() const { return bookmark(m_current); }
    TBookmark bookmark(int row) const;
    int rowOfBookmark(TBookmark bookmark) const;    // -1 when gone
    bool gotoBookmark(TBookmark bookmark);
    // Moves to the first row whose fields equal the values (PartialKey: text
    // starts with the value). False, and no move, when no row matches.
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    // Sorts the rows on the client (NULLs first, text in the Persian order of
    // the locale); the current row is kept.
    void sort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);

    // --- editing ----------------------------------------------------------------
    bool append();    // new row at the end
    bool insert();    // new row before the current row
    bool edit();
    bool post();
    void cancel();
    bool remove();    // deletes the current row (on the client until applyUpdates)
    // The current row was changed since insert/edit began.
    bool isModified() const { return m_rowModified; }

    // --- batch updates ---------------------------------------------------------
    bool hasPendingUpdates() const;
    RowStatus rowStatus(int row) const;
    bool applyUpdates(Affect affect = AffectAll);
    void cancelUpdates(Affect affect = AffectAll);

    // --- master-detail ------------------------------------------------------------
    // paramToField pairs this dataset's parameter names with the master's
    // field names. Pass nullptr to detach.
    void setMaster(TDataSet *master, const QList<QPair<QString, QString>> &paramToField);
    TDataSet *master() const { return m_master; }

    // --- bound controls --------------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

Q_SIGNALS:
    void beforeOpen();
    void afterOpen();
    void beforeClose();
    void afterClose();
    void afterScroll();
    void afterInsert();
    void afterEdit();
    void beforePost();
    void afterPost();
    void afterCancel();
    // A browsed row is about to be deleted (still current, values readable).
    void beforeDelete();
    void afterDelete();
    void stateChanged(TDataSet::State state);

    // View signals for bound controls; held back while controls are disabled
    // (dataReset stands for all of them when they are enabled again).
    void dataReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    struct Field {
        QString name;
        QMetaType type;
        CalcFunction calc;   // empty for the query's own fields
        int length = -1;     // characters of a text column, -1: unbounded
    };
    struct Row {
        TBookmark id = 0;
        int source = -1;          // row of the query result, -1 for new rows
        bool loaded = false;
        RowStatus status = Unchanged;
        QVariantList values;      // the query's fields, then calculated ones
        QVariantList original;    // values as read, kept while Modified
    };
    struct DeletedRow {
        int position;
        Row row;
    };

    Row &loadedRow(int row) const;
    // Reads the row statement's columns of up to `count` rows from `row` on.
    void loadRowBlock(int row, int count) const;
    // A value for locate: the designed statement's columns are read without
    // reading the row statement's.
    QVariant peekValue(int row, int column) const;
    std::unique_ptr<QSqlQuery> preparedQuery(QSqlDatabase &db, const QString &statement, bool *reused);
    bool prepareRowQuery(QSqlDatabase &db, const QString &statement, bool *reused, QString *error) const;
    void calculate(int row) const;
    void setState(State state);
    void emitView(void (TDataSet::*signal)(int), int row);
    void scrolled();
    bool checkBrowse();
    bool fail(const QString &message);
    int queryFieldCount() const;
    QVariant keyValue(const Row &row) const;
    bool writeRow(QSqlDatabase &db, const QString &table, const QString &key, Row &row,
                  const QStringList &tableColumns);
    bool deleteRow(QSqlDatabase &db, const QString &table, const QString &key, const Row &row);
    void masterMoved();

    QString m_connection;
    QStringList m_sql;
    QList<QPair<QString, QVariant>> m_params;
    QString m_updateTable;
    QString m_keyField;
    QString m_error;

    State m_state = Inactive;
    std::unique_ptr<QSqlQuery> m_query;
    // The designed statement, kept prepared after close() for the next open().
    std::unique_ptr<QSqlQuery> m_prepared;
    QString m_preparedText;
    QString m_preparedConnection;     // the live connection it was prepared on
    int m_preparedRuns = 0;
    // Long lists: the row statement, prepared, and the designed statement's
    // own field count (the row statement's columns come after them).
    QStringList m_rowSql;
    mutable std::unique_ptr<QSqlQuery> m_rowQuery;
    QStringList m_rowParams;
    mutable QString m_rowQueryText;
    mutable QString m_rowQueryConnection;
    mutable int m_rowQueryRuns = 0;
    QList<int> m_rowColumns;        // row statement column of each field after the designed ones
    int m_ownFields = 0;
    int m_keyColumn = -1;           // the key's column in the designed statement
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;        // lower-cased name -> column
    mutable std::vector<Row> m_rows;
    std::vector<DeletedRow> m_deleted;
    TBookmark m_nextId = 1;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVariantList m_editBackup;
    bool m_rowModified = false;
    int m_disabled = 0;
    int m_insertHere = -1;
    bool m_pendingReset = false;

    QPointer<TDataSet> m_master;
    QList<QPair<QString, QString>> m_masterLinks;
    QList<QMetaObject::Connection> m_masterConnections;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDataSet::LocateOptions)
