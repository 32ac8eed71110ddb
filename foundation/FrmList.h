#pragma once
#include "CloseQueryDialog.h"
#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QDialog;
class QModelIndex;
class QToolButton;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TDataSet;
class TDorvDBRecordCount;
class TKvpEditBox;
class TDataSetModel;
class TSqlCommand;

// The browse list every list window of the station is built on: one query in
// a grid with a check column for marking rows, and the same commands on every
// list: new (Ins), edit (F12 or double click), delete of the marked rows
// (Ctrl+D), refresh (F5), help (F1), sorting by a click on a column title and
// export to a spreadsheet, HTML or text file that is then opened.
//
// A descendant gives the grid's query and columns (setListQuery,
// setGridColumns), the one-row delete statement in cmOneDel (one :Ar_
// parameter that receives the key), KeyFieldName and HelpPage, and opens its
// definition window from its own NInsertClick / NEditClick through
// RunDefinition, which puts the shared query in insert or edit state before
// the definition window works on it:
//
//   void TFrmAnsCenterList::NInsertClick()
//   {
//       RunDefinition<TFrmAnsCenterDef>(true);
//   }
//
// The window frees itself when it closes.
class TFrmList : public TCloseQueryDialog
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    enum ExportKind { ExportSylk, ExportHtml, ExportText };

    explicit TFrmList(QWidget *parent = nullptr);
    ~TFrmList() override;

    // Set by the descendant: the help page (F1), the report template name
    // and the key field whose value the delete command receives.
    QString HelpPage;
    QString ReportName;
    QString KeyFieldName;
    int Tag = 0;
    // The width of the HTML and spreadsheet exports in inches (0: as wide as
    // their texts).
    qreal ExportWidthInches = 0;

    // The grid's query; it belongs to a data module and outlives the window.
    void setListQuery(TDataSet *query);
    TDataSet *listQuery() const { return m_query; }
    // The columns shown, in order, with their titles and widths in
    // characters (0 or missing: fitted). A field named "Selected" is the
    // check column of the marks, its title the column's title.
    void setGridColumns(const QStringList &fields, const QStringList &titles = {},
                        const QList<int> &widths = {});
    TDataSetModel *gridModel() const { return m_model; }
    // Titles over neighbouring columns (given by their fields, in order),
    // drawn above the columns' own titles.
    void setColumnGroups(const QList<QPair<QString, QStringList>> &groups);

    // Where the exports are written: the user's temporary folder.
    static QString exportFileName(ExportKind kind);

    QWidget *pnlTopSrch = nullptr;
    QCheckBox *cbSelectAll = nullptr;
    QTableView *DBGrid1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BitBtnMain = nullptr;
    TDorvDBRecordCount *DorvDBRecordCount1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *NInsert = nullptr;
    QAction *NEdit = nullptr;
    QAction *NDelete = nullptr;
    QAction *NRefresh = nullptr;
    QMenu *N7 = nullptr;
    QAction *Excel1 = nullptr;
    QAction *Html1 = nullptr;
    QAction *ext1 = nullptr;
    TSqlCommand *cmOneDel = nullptr;

    // Handlers; descendants override FormShow, FormClose, NInsertClick and
    // NEditClick and call the base handler.
    virtual void FormShow();
    void FormClose() override;
    void FormCloseQuery(bool &canClose) override;
    virtual void NInsertClick();
    virtual void NEditClick();
    virtual void NDeleteClick();
    virtual void NRefreshClick();
    void DBGrid1DblClick();
    void DBGrid1TitleButtonClick(const QString &field);
    void cbSelectAllClick();
    void Excel1Click() { exportList(ExportSylk); }
    void Html1Click() { exportList(ExportHtml); }
    void ext1Click() { exportList(ExportText); }
    void BitBtnMainClick();
    void HelpClick();

    // A memo cell (a long text field) whose text is cut in the grid: the
    // current one shows a "..." button that opens its memo window (also
    // Ctrl+Enter), a sizeable read-only window with the whole text wrapped.
    bool isMemoCell(const QModelIndex &index) const;
    QDialog *openMemoWindow(const QModelIndex &index);
    QToolButton *memoButton() const { return m_memoButton; }

    // The current sort of the grid ("Field DESC", "Field ASC", or empty).
    QString sortText() const { return m_sortText; }

protected:
    // Opens the definition window TDef on a new (insert) or the current row
    // and reads the list again when it closes, so the grid shows what was
    // saved. Nothing opens on a closed list, for an edit of an empty one, or
    // when parentLevel (the level a new row belongs to) has no current row.
    template <class TDef>
    void RunDefinition(bool insert, const TDataSet *parentLevel = nullptr)
    {
        if (canRunDefinition(insert, parentLevel))
            runDefinition(new TDef(this), insert);
    }

    // A search box on the bar above the grid at `at` (1 is right after
    // "همه"), stretching with the bar; each change of its text runs `changed`.
    TKvpEditBox *addSearchBox(const QString &name, const QString &hint, int at, std::function<void()> changed);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool canRunDefinition(bool insert, const TDataSet *parentLevel) const;
    void runDefinition(QDialog *definition, bool insert);
    void exportList(ExportKind kind);
    void queryOpened();
    void showColumnGroups();
    void placeMemoButton();

    TDataSet *m_query = nullptr;
    TDataSetModel *m_model = nullptr;
    QStringList m_fields;
    QStringList m_titles;
    QList<int> m_widths;
    QList<QPair<QString, QStringList>> m_columnGroups;
    QString m_sortText;
    QToolButton *m_memoButton = nullptr;
};
