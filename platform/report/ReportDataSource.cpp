/*
 * Adapters that let the report read rows the same way from in-memory lists, a QSqlQuery, a
 * QSqlQueryModel or a TDataSet. Each one reports a row count, field names and a current row, and
 * reads a field of that row by index. setCurrentRow returns false for rows out of range, and value
 * gives an empty QVariant for a negative field index or when no row is current; callers rely on
 * this when a field is missing.
 */
#include "ReportDataSource.h"
#include "DataSet.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

// A linear, case-insensitive search over fieldNames(). It returns -1 when nothing matches, and the
// first match wins among duplicate names.
int TReportDataSource::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TReportMemoryData::TReportMemoryData(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    // A source built with rows starts on row 0, so value works before any call to setCurrentRow.
    if (!m_rows.isEmpty())
        m_current = 0;
}

void TReportMemoryData::appendRow(const QVariantList &row)
{
    m_rows.append(row);
    // The first row appended to an empty source becomes current; later appends leave the current
    // row alone.
    if (m_current < 0)
        m_current = 0;
}

void TReportMemoryData::clearRows()
{
    m_rows.clear();
    m_current = -1;
}

bool TReportMemoryData::setCurrentRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_current = row;
    return true;
}

QVariant TReportMemoryData::value(int field) const
{
    if (m_current < 0 || m_current >= m_rows.size() || field < 0)
        return {};
    const QVariantList &row = m_rows.at(m_current);
    // A row shorter than the field index reads as empty past its end.
    return field < row.size() ? row.at(field) : QVariant();
}

int TReportSqlQueryData::rowCount() const
{
    if (!m_query->isActive() || !m_query->isSelect())
        return 0;
    const int size = m_query->size();
    if (size >= 0)
        return size;
    // Drivers that cannot tell the size: count by walking, then go back.
    const int at = m_query->at();
    int count = 0;
    // For example, if last() lands at index 41, the count is 42 rows; with no rows, last() fails
    // and the count stays 0.
    if (m_query->last())
        count = m_query->at() + 1;
    if (at >= 0)
        m_query->seek(at);
    return count;
}

QStringList TReportSqlQueryData::fieldNames() const
{
    QStringList names;
    const QSqlRecord rec = m_query->record();
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    return names;
}

int TReportSqlQueryData::currentRow() const
{
    const int at = m_query->at();
    // at() is negative both before the first row and after the last; both cases become -1.
    return at >= 0 ? at : -1;
}

bool TReportSqlQueryData::setCurrentRow(int row)
{
    return m_query->isActive() && row >= 0 && m_query->seek(row);
}

QVariant TReportSqlQueryData::value(int field) const
{
    if (field < 0 || m_query->at() < 0)
        return {};
    return m_query->value(field);
}

int TReportSqlModelData::rowCount() const
{
    // Every pending batch is fetched first, so the count covers the whole result rather than just
    // the part loaded so far.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    return m_model->rowCount();
}

QStringList TReportSqlModelData::fieldNames() const
{
    QStringList names;
    const QSqlRecord rec = m_model->record();
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    return names;
}

bool TReportSqlModelData::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    m_current = row;
    return true;
}

QVariant TReportSqlModelData::value(int field) const
{
    if (field < 0 || m_current < 0 || m_current >= m_model->rowCount())
        return {};
    // EditRole gives the stored value rather than its display text.
    return m_model->data(m_model->index(m_current, field), Qt::EditRole);
}

int TReportDataSetData::rowCount() const { return m_dataset->isActive() ? m_dataset->rowCount() : 0; }

QStringList TReportDataSetData::fieldNames() const { return m_dataset->fieldNames(); }

int TReportDataSetData::fieldIndex(const QString &name) const { return m_dataset->fieldIndex(name); }

int TReportDataSetData::currentRow() const { return m_dataset->isActive() ? m_dataset->currentRow() : -1; }

bool TReportDataSetData::setCurrentRow(int row)
{
    if (!m_dataset->isActive() || row < 0 || row >= m_dataset->rowCount())
        return false;
    // The dataset is not moved when it is already on the requested row.
    return m_dataset->currentRow() == row || m_dataset->setCurrentRow(row);
}

QVariant TReportDataSetData::value(int field) const
{
    const int row = currentRow();
    if (row < 0 || field < 0)
        return {};
    return m_dataset->value(row, field);
}
