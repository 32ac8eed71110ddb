#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class TDataSet;
class TDataSetModel;

// TQrSelector: the record picker. It shows a query's rows with a search box
// above them (every shown column is searched, letters folded the way the
// search boxes fold them); Execute returns true when the user confirms a row
// (Enter, double click or the OK button), with the query positioned on it.
//
//   TQrSelector picker(this);
//   picker.Query = DMSmsMain->qrMemberList;
//   picker.Title = "انتخاب از ليست";
//   picker.Fields = {"Family", "Name", "Mobile"};
//   if (picker.Execute()) id = picker.Query->value("Student_ID");
class TQrSelector : public QDialog
{
    Q_OBJECT
public:
    explicit TQrSelector(QWidget *parent = nullptr);
    ~TQrSelector() override;

    TDataSet *Query = nullptr;
    bool MultiSelect = false;          // several rows may be ticked (MarkedRows)
    QString PrimeryKeyField;
    QString Title;
    QStringList Fields;                // shown columns; empty: all
    QStringList Titles;

    // Opens the query when it is closed and runs the picker modally.
    bool Execute();
    // The query rows ticked or chosen, in order.
    QList<int> SelectedRows() const { return m_selected; }

    QLineEdit *edSearch = nullptr;
    QTableView *grid = nullptr;

private:
    void accept() override;

    TDataSetModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QList<int> m_selected;
};
