#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;
class TKvpEditBox;
class TReport;

// What the tuition's report lists share: a filter panel over a read-only
// grid of one query, a record counter and the printed page's header.
//
// The query keeps its designed text; every change of a filter puts it back,
// adds the descendant's conditions (built from typed text only through the
// shared condition builders) and reopens it, so a search never piles on the
// last one. The designed text is back and the query closed when the window
// closes.
class TSalReportList : public QDialog
{
    Q_OBJECT
public:
    TSalReportList(QWidget *parent, const QStringList &sql);
    ~TSalReportList() override;

    TDataSet *query() const { return m_query; }
    TDataSetModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    TDorvDBRecordCount *counter() const { return m_counter; }
    QStringList designedSql() const { return m_designed; }

    // Rebuilds the conditions and reopens the query; false (and a message)
    // when it failed to open.
    virtual bool Refresh();

    // --- conditions from typed text -------------------------------------
    // "contains" on text columns, yeh and keh alike; empty text: none.
    static QString TextCondition(const QString &column, const QString &typed);
    // "contains" on a member code as users read it (a whole number).
    static QString CodeCondition(const QString &column, const QString &typed);
    // "contains" on an amount as a plain decimal (no exponent, no trailing
    // zeros), so "1500" finds 1,500,000 and never a float's text.
    static QString AmountCondition(const QString &column, const QString &typed);
    // A typed amount as a numeric literal: Persian digits and separators
    // allowed, anything that is no number reads 0.
    static QString DecimalLiteral(const QString &typed);

    // The school's header of a printed page: the logo line, the server's date
    // and time, the arms picture beside the program (empty when missing).
    static void FillReportHeader(TReport *report);
    // The report dataset FrxCenter: the login's school.
    static TDataSet *CenterQuery(QObject *parent);

protected:
    // The descendant's conditions, each joined with AND.
    virtual QStringList conditions() const = 0;
    // Parameters of the designed text (year, date bounds).
    virtual void bindParams() {}

    void setColumns(const QStringList &fields, const QStringList &titles);
    QGridLayout *filters() const { return m_filters; }
    // A filter box whose every change refreshes.
    TKvpEditBox *addBox(const char *name, const QString &caption, int row, int column);
    QCheckBox *addTick(const char *name, const QString &caption, int row, int column);
    TDateEdit *addDate(const char *name, int row, int column);
    QComboBox *addChoice(const char *name, const QString &caption, const QStringList &items, int row, int column);
    void watch(QLineEdit *edit);

    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void restore();

    TDataSet *m_query;
    TDataSetModel *m_model;
    QTableView *m_grid;
    TDorvDBRecordCount *m_counter;
    QGridLayout *m_filters;
    QStringList m_designed;
};
