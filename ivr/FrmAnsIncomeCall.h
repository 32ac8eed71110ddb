#pragma once
#include <QDateTime>
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;
class TKvpEditBox;
class TPromptFolder;
class TReport;

// TFrmAnsIncomeCall: the calls the IVR server logged in a date range,
// students' and staff members' alike, newest first, with search by member
// code, family name and name. Calls whose caller left a message are painted
// green and their message plays from "پخش صوت"; a double click shows the
// call's steps. The message folder is looked at once per reopening (listed
// again when it changed), never per painted row.
class TFrmAnsIncomeCall : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIncomeCall(QWidget *parent = nullptr);
    ~TFrmAnsIncomeCall() override;

    // Reopens the list for the dates and the search boxes.
    bool OpenCalls();
    // The search condition of the three boxes (empty when all are empty).
    QString SearchCondition() const;
    bool HasMessage(int sourceRow) const;
    // The source row of the grid's current row, -1 when none.
    int CurrentSourceRow() const;
    void PlayMessage();
    // Loads "CallList" over the list and fills its date memos.
    bool PrepareListReport(TReport &report);
    void PrintList(bool design = false);
    void ShowDetail();

    TDataSet *qrCall = nullptr;
    TDataSetModel *model = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDateEdit *EdtDateAz = nullptr;
    TDateEdit *EdtDateTa = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TDorvDBRecordCount *RecordCount = nullptr;
    QPushButton *BtnPlay = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnDesign = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void markSortedColumn(int column);

    std::unique_ptr<TPromptFolder> m_messages;
    QStringList m_savedSql;
    QDateTime m_messagesStamp;
    bool m_messagesListed = false;
    bool m_shown = false;
    bool m_openedCenters = false;
};
