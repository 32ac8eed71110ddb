#pragma once
#include "FrmList.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TDateEdit;
class TTimeEdit;

// The audit log (qrLog over vwLog) for a date and time range and,
// optionally, one person's login; Ctrl+D deletes the marked rows for good.
// The range and the user are bound parameters.
class TFrmAnsLogList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsLogList(QWidget *parent = nullptr);

    TDateEdit *DateAz = nullptr;
    TDateEdit *DateTa = nullptr;
    QPushButton *btnDateAz = nullptr;
    QPushButton *btnDateTa = nullptr;
    TTimeEdit *TimeAz = nullptr;
    TTimeEdit *TimeTa = nullptr;
    QCheckBox *cbAllUsers = nullptr;   // "تمامي كاربران"
    QComboBox *cbUser = nullptr;       // the persons of the school, by name

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override {}
    void NEditClick() override {}
    void ApplyLogFilter();

private:
    QString m_keptSql;
    bool m_kept = false;
    bool m_shown = false;
};
