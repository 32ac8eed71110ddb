#pragma once
#include "CloseQueryDialog.h"

#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QTableView;
class QWidget;
class TDataSet;
class TDataSetModel;
class TDorvDBRecordCount;
class TKvpEditBox;

// The shared queries the member pick lists show. The central data module
// hands them over when it is created (the lists live below it and cannot
// reach it themselves); a test may fill them with its own datasets.
struct TPickListQueries {
    TDataSet *students = nullptr;          // the school's students with a class
    TDataSet *staff = nullptr;             // the school's staff, disabled and SMS-only ones left out
    QList<TDataSet *> hierarchy;           // school .. class lists, closed with the student list
    std::function<int()> centerId;         // the login's school
};
TPickListQueries &PickListQueries();

// The text of a member code as users read it: a whole number without
// decimals or exponent (100000, never "1e+05").
QString MemberCodeText(const QVariant &code);

// Opens the member details window (registered as "TFrmAnsClassingExtra") for
// a member, modally, and frees it afterwards; "Class not Found!" when no such
// window is registered. The window finds the member by id: a student and a
// staff member may share a code.
void ShowMemberDetails(const QVariant &code, const QVariant &memberId);

// TMemberPickList: what the student and staff pick lists share. On the right
// a group of search boxes over a grid of one shared member query with a
// check column for marking rows, a select-all box and the record counter;
// the rest of the window (ClientPanel) belongs to the descendant, which reads
// the marked rows or restricts its own query to them for printing.
//
// Every change of a search box rebuilds the shared query's condition from
// its designed text and reopens it; the designed text is taken when the
// window shows and put back, with the query closed, when it closes, however
// many searches ran in between.
class TMemberPickList : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TMemberPickList(QWidget *parent = nullptr);
    ~TMemberPickList() override;

    QString HelpPage;

    QWidget *ClientPanel = nullptr;     // the descendant's part of the window
    QGroupBox *gbList = nullptr;
    QWidget *PnlSrch = nullptr;
    QCheckBox *cbSelectAll = nullptr;
    QTableView *DBGStd = nullptr;
    QWidget *PnlButton = nullptr;
    TDorvDBRecordCount *DorvDBRecordCount1 = nullptr;
    QListWidget *CLB = nullptr;         // a spare check list the descendant fills and shows

    // The shared query in the grid, and the window's own query of the whole
    // school's members (opened by the descendant when it needs it).
    TDataSet *listQuery() const { return m_list; }
    TDataSet *ownQuery() const { return m_own; }
    TDataSetModel *gridModel() const { return m_model; }
    // The own query's designed text (as it was when the window showed).
    QStringList designedOwnSql() const;

    // --- the marked rows, in the order they were marked ---
    QList<int> MarkedRows() const;
    // Student_Id of each marked row.
    QList<int> MarkedIds() const;
    // Restricts the window's own query to the marked members and opens it,
    // then clears the marks and the select-all box. False, and the query
    // left as it was, when nothing is marked or the query fails to open.
    bool PrintSelectionQuery();

    virtual void FormShow();
    void FormClose() override;
    void cbSelectAllClick();
    void DBGStdTitleButtonClick(const QString &field);
    virtual void DBGStdDblClick();
    // Runs the search again (every change of a search box).
    void SrchFamilyChange();
    // The grid's order (an ORDER BY list in the shared query's terms) for
    // every later search; empty keeps the designed order. Runs the search.
    void setListOrder(const QString &orderBy);
    QString listOrder() const { return m_listOrder; }

protected:
    // The shared query and its columns; the own query's designed text.
    void setUp(TDataSet *list, const QStringList &fields, const QStringList &titles, const QColor &alternate,
               const QStringList &ownSql);
    TKvpEditBox *addSearchBox(const char *name, const QString &hint);
    // The condition of the boxes' texts (empty: no condition).
    virtual QString searchCondition() const = 0;
    // Rebuilds and opens the shared query; false when that failed.
    bool runSearch();
    virtual void searchFailed(const QString &error);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_shown = false;

private:
    TDataSet *m_list = nullptr;
    TDataSet *m_own = nullptr;
    TDataSetModel *m_model = nullptr;
    QHBoxLayout *m_searchRow = nullptr;
    QStringList m_savedListSql;
    QStringList m_savedOwnSql;
    QString m_sortText;
    QString m_listOrder;
};
