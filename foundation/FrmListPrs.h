#pragma once
#include "MemberPickList.h"

// The staff pick list: the current school's staff (disabled and SMS-only
// members left out), found by the beginning of the family name, name, job
// or member code. Windows that print or send to staff are built on it.
class TFrmListPrs : public TMemberPickList
{
    Q_OBJECT
public:
    explicit TFrmListPrs(QWidget *parent = nullptr);

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchJob = nullptr;
    TKvpEditBox *SrchCode = nullptr;

    void FormShow() override;
    // Staff have no details window: a double click on a row does nothing.
    void DBGStdDblClick() override {}
    // Clears the spare list and runs the search again.
    void SpeedButton1Click();

protected:
    QString searchCondition() const override;
};
