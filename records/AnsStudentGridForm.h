#pragma once
#include "CloseQueryDialog.h"

#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TDataSet;
class TDorvDBRecordCount;
class TMarkGridModel;

// What the student search and the class assignment window share: their own
// query of students in a grid (sorted by a click on a title, first
// descending), the record counter, the list menu ("مديريت فهرست": refresh
// with F5 and the exports, which are then opened), double click showing the
// member's details, F1 help. The query's designed text is kept when the
// window shows; each search rebuilds it from that text, and closing puts it
// back.
class TAnsStudentGridForm : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TAnsStudentGridForm(QWidget *parent = nullptr);

    enum ExportKind { ExportSylk, ExportHtml, ExportText };

    QString HelpPage;
    TDataSet *qrStudent = nullptr;
    QTableView *DBGrid1 = nullptr;
    TMarkGridModel *gridModel() const { return m_model; }
    TDorvDBRecordCount *DorvDBRecordCount1 = nullptr;
    QPushButton *BitBtnMain = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *NRefresh = nullptr;
    QMenu *N7 = nullptr;
    QAction *Excel1 = nullptr;
    QAction *Html1 = nullptr;
    QAction *ext1 = nullptr;

    virtual void FormShow();
    void FormClose() override;
    void NRefreshClick();
    void DBGrid1DblClick();
    void DBGrid1TitleButtonClick(const QString &field);
    void exportGrid(ExportKind kind);
    // The current sort ("Field DESC", "Field ASC" or empty).
    QString sortText() const { return m_sortText; }

protected:
    // The grid's columns (the check column when fields start with "Selected").
    void setUpGrid(const QStringList &fields, const QStringList &titles);
    // Puts the designed text back with the condition and parameters the
    // descendant adds, and opens the query.
    virtual void buildSearch() = 0;
    bool runSearch();
    QStringList designedSql() const { return m_designed; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_body = nullptr;          // where the descendant puts the grid and its controls
    QWidget *m_bottom = nullptr;        // the bar under the grid
    bool m_shown = false;

private:
    TMarkGridModel *m_model = nullptr;
    QStringList m_designed;
    QString m_sortText;
};
