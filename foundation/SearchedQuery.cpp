/*
 * Keeps a dataset's designed lines; each search rebuilds the WHERE from them, and restore puts
 * them back and forgets the dataset.
 */
#include "SearchedQuery.h"

#include "DataSet.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

void TSearchedQuery::keep(TDataSet *query)
{
    m_query = query;
    m_designed = query->sql();
}

bool TSearchedQuery::search(const QStringList &conditions)
{
    if (!m_query)
        return false;
    m_query->close();
    m_query->setSql(m_designed);
    for (const QString &condition : conditions)
        if (!condition.isEmpty())
            AddWhereCondition(m_query, condition, QStringLiteral("AND"));
    if (m_query->open())
        return true;
    MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
    return false;
}

void TSearchedQuery::restore()
{
    if (!m_query)
        return;
    m_query->close();
    m_query->setSql(m_designed);
    m_query = nullptr;
}
