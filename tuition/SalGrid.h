#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class QTableView;
class TDataSet;
class TDataSetModel;

// An in-place editable grid whose every post and delete reaches the
// database at once (the catalogue windows: groups, items, regions).
//
// Insert (or Down on the last row) appends a row, Ctrl+Delete deletes the
// current one after the usual question. Numeric columns take what the
// office types (Persian digits, thousands separators) and refuse what is no
// number. When the database refuses a row (a name the year already has, an
// item without a title) the message says why in Persian and the row stays
// in edit, as typed, for the user to mend or Esc.
class TSalGrid : public QObject
{
    Q_OBJECT
public:
    // `refusal` turns the database's error text into the message shown.
    TSalGrid(QTableView *view, TDataSet *ds, const QStringList &fields, const QStringList &titles,
             const QStringList &numericFields, std::function<QString(const QString &)> refusal);

    TDataSetModel *model() const { return m_model; }
    // Columns shown but not typed in (calculated or looked-up values).
    void setReadOnlyFields(const QStringList &fields);
    // Posts a pending insert or edit and writes it; false (message shown,
    // row back in edit) when the database refused it.
    bool Save();
    // Asks, then deletes the current row in the database.
    void DeleteCurrent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool apply();

    QTableView *m_view;
    TDataSet *m_ds;
    TDataSetModel *m_model;
    std::function<QString(const QString &)> m_refusal;
    bool m_applying = false;
};
