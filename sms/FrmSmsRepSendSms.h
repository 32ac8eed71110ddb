#pragma once
#include "FrmList.h"

class QComboBox;
class QLineEdit;
class TDateEdit;
class TDataSet;
class TTimeEdit;

// The sent-message report: the SMS queue with each row's state (the shared
// status routine gives code, picture and hint), filtered by recipient,
// number, label, member kind, state and a range of send moments. Marked rows
// can be deleted (their punches keep only the punch), held or freed, and
// their numbers handed to the reply window.
class TFrmSmsRepSendSms : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsRepSendSms(QWidget *parent = nullptr);
    ~TFrmSmsRepSendSms() override;

    QLineEdit *SrchFamily = nullptr, *SrchMobile = nullptr, *SrchGroup = nullptr;
    QComboBox *SrchType = nullptr;
    QComboBox *cbStatus = nullptr;
    QCheckBox *cbDate = nullptr;
    TDateEdit *DEditRecAz = nullptr, *DEditRecTa = nullptr;
    TTimeEdit *TimeEdit1 = nullptr, *TimeEdit2 = nullptr;
    QAction *NValid = nullptr;
    QAction *NResend = nullptr;
    TDataSet *qrStdSmsList = nullptr;

    void FormShow() override;
    void NInsertClick() override {}
    void NEditClick() override {}
    void RefreshSentList();
    void NDeleteClick() override;
    void NRefreshClick() override;
    void ToggleValidClick();
    void ResendClick();
    // The hint the grid shows over a row: its state in words.
    QString RowHint(int row) const;

    // The condition a status item adds (item 0 adds none).
    static QString StatusCondition(int item);

private:
    QList<int> markedIds() const;

    QStringList m_sql;
};
