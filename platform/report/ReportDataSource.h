#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QSqlQueryModel;
class TDataSet;

// What a report reads from a dataset: rows, fields by name (any letter case)
// and a current row that the report moves while it prints a band. Moving the
// current row of a live source (a query, the data layer's dataset) lets the
// window react as the report walks the rows, e.g. reopen a detail query.
class TReportDataSource
{
public:
    virtual ~TReportDataSource() = default;

    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // -1 before the first row or when there is none.
    virtual int currentRow() const = 0;
    virtual bool setCurrentRow(int row) = 0;
    // The value of a field of the current row; an invalid QVariant when the
    // field index or the current row is out of range.
    virtual QVariant value(int field) const = 0;

    // Field position by name without regard to case; -1 when absent.
    virtual int fieldIndex(const QString &name) const;
    QVariant value(const QString &field) const { return value(fieldIndex(field)); }
};

// Rows kept in memory: tests, computed summaries, charts fed by the window.
class TReportMemoryData : public TReportDataSource
{
public:
    TReportMemoryData() = default;
    explicit TReportMemoryData(QStringList fields, QList<QVariantList> rows = {});

    void setFields(const QStringList &fields) { m_fields = fields; }
    void appendRow(const QVariantList &row);
    void clearRows();

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    int currentRow() const override { return m_current; }
    bool setCurrentRow(int row) override;
    QVariant value(int field) const override;
    using TReportDataSource::value;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = -1;
};

// A live QSqlQuery result (not forward-only); moving the current row seeks
// the query itself.
class TReportSqlQueryData : public TReportDataSource
{
public:
    explicit TReportSqlQueryData(QSqlQuery *query) : m_query(query) {}

    int rowCount() const override;
    QStringList fieldNames() const override;
    int currentRow() const override;
    bool setCurrentRow(int row) override;
    QVariant value(int field) const override;
    using TReportDataSource::value;

private:
    QSqlQuery *m_query;
};

// The rows of a QSqlQueryModel (or any QAbstractItemModel-backed SQL model).
class TReportSqlModelData : public TReportDataSource
{
public:
    explicit TReportSqlModelData(QSqlQueryModel *model) : m_model(model) {}

    int rowCount() const override;
    QStringList fieldNames() const override;
    int currentRow() const override { return m_current; }
    bool setCurrentRow(int row) override;
    QVariant value(int field) const override;
    using TReportDataSource::value;

private:
    QSqlQueryModel *m_model;
    int m_current = -1;
};

// The data layer's dataset, live: the report moves its current row, so its
// afterScroll handlers and detail datasets follow as the report prints.
class TReportDataSetData : public TReportDataSource
{
public:
    explicit TReportDataSetData(TDataSet *dataset) : m_dataset(dataset) {}

    int rowCount() const override;
    QStringList fieldNames() const override;
    int fieldIndex(const QString &name) const override;
    int currentRow() const override;
    bool setCurrentRow(int row) override;
    QVariant value(int field) const override;
    using TReportDataSource::value;

private:
    TDataSet *m_dataset;
};
