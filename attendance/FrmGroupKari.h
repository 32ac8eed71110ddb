#pragma once
#include "AttendanceTools.h"

class QComboBox;
class QPushButton;
class QWidget;
class TDataSet;

// The work groups, and the door to each group's yearly shift calendar.
class TFrmGroupKari : public TListEditDialog
{
    Q_OBJECT
public:
    explicit TFrmGroupKari(QWidget *parent = nullptr);

    TDataSet *qrGroup = nullptr;
    QComboBox *cbYear = nullptr;
    QPushButton *btnCalendar = nullptr;   // "ويرايش"

    bool editing() const override { return m_mode != 0; }

    // The years offered: 1380 to the server's year + 1, so next year can be
    // set up before it begins.
    static QList<int> YearList(int serverYear);

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnDeleteClick() override;
    void btnCalendarClick();
    void FormClose() override;

private:
    int m_mode = 0;   // 0 browse, 1 adding, 2 changing
    int m_editId = 0;
};
