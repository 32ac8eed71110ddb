#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class TDataSet;
class TKvpEditBox;
class TQrSelector;
class TSelectorGridModel;

// TSelectorFrm: the picker window of TQrSelector, open only while Execute
// runs. The first search box is applied at the timer's tick (typing rests
// first), the second at once; a click on a column title makes it the search
// column (or, with "ترکيبي" ticked, the second one) and sorts by it. The
// window edits the selector's remembered state directly; the selector puts
// it back when the user cancels.
class TSelectorFrm : public QDialog
{
    Q_OBJECT
public:
    TSelectorFrm(TQrSelector *selector, TDataSet *query);
    ~TSelectorFrm() override;

    QTableView *DBG = nullptr;
    TSelectorGridModel *DTS = nullptr;
    TKvpEditBox *EDSearch = nullptr;
    TKvpEditBox *EDSearch2 = nullptr;
    QCheckBox *CBContain = nullptr;
    QCheckBox *CBContain2 = nullptr;
    QCheckBox *CHBSrch2 = nullptr;
    QLabel *LBSearch = nullptr;
    QPushButton *BBTOK = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTimer *Timer1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // Handlers, public so that keys, clicks and tests reach the same code.
    void FormActivate();
    void EDSearchChange();
    void EDSearch2Change();
    void Timer1Timer();
    void CHBSrch2Click();
    void DBGTitleClick(int column);
    // F6 (step -1), F7 (step 1) and F8 (step 0) released in the grid or the
    // first search box.
    void moveSearchColumn(int step);
    void reverseSort();

    // The first search box holds a change not applied yet.
    bool pending() const { return m_pending; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString fieldOf(int column) const;
    // Puts the condition for text into the SQL (replacing the box's own
    // condition) or, for an empty text, removes that condition.
    void applyBox(bool second, const QString &text, bool contains);
    void dropCondition(bool second);
    void sortBy(const QString &columns);
    void reopenOrReport(const QString &sql);
    void paintColumns();
    void showCount();

    TQrSelector *m_sel;
    TDataSet *m_query;
    bool m_pending = false;
    bool m_activated = false;
};
