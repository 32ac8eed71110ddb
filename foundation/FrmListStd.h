#pragma once
#include "MemberPickList.h"

// The student pick list: the current school's students that have a class,
// found by family name, name, grade and class (each a "contains" match, the
// forms of yeh and keh alike). Double click shows a student's details. The
// printing, export and tuition windows built on it put their own controls
// in ClientPanel and read the marked students.
class TFrmListStd : public TMemberPickList
{
    Q_OBJECT
public:
    explicit TFrmListStd(QWidget *parent = nullptr);

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchPaye = nullptr;
    TKvpEditBox *SrchClass = nullptr;

    void FormShow() override;
    void FormClose() override;

protected:
    QString searchCondition() const override;
    void searchFailed(const QString &error) override;
};
