#pragma once
#include <QStringList>

class TDataSet;

// A query a window searches while it is open, most often a shared query of
// the central data module: its designed text is kept when the window shows,
// every search starts again from that text, and the text goes back, with
// the query closed, when the window closes, however many searches ran.
//
//   m_search.keep(DMAnsMain->qrAzmoonList);        // when the window shows
//   m_search.search({terms.condition()});          // each change of a box
//   m_search.restore();                            // when it closes
class TSearchedQuery
{
public:
    void keep(TDataSet *query);
    // Between keep and restore: searches may run.
    bool isKept() const { return m_query != nullptr; }
    TDataSet *query() const { return m_query; }
    // The designed text again with each non-empty condition added to its
    // WHERE, reopened. False, after "خطا در عمليات جستجو رخ داده است", when it
    // does not open; false and nothing done when nothing is kept.
    bool search(const QStringList &conditions);
    void restore();

private:
    TDataSet *m_query = nullptr;
    QStringList m_designed;
};
