#pragma once
#include "AnsStudentGridForm.h"

class TKvpEditBox;

// Finds the current school's active students by any of code, name, family
// name, father's name, card number, grade, class and birth date (each text a
// prefix, the date exact) and shows their login details. Opening it writes
// one audit row.
class TFrmAnsAnsSearch : public TAnsStudentGridForm
{
    Q_OBJECT
public:
    explicit TFrmAnsAnsSearch(QWidget *parent = nullptr);

    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchFatherName = nullptr;
    TKvpEditBox *SrchKart = nullptr;
    TKvpEditBox *SrchPaye = nullptr;
    TKvpEditBox *SrchClass = nullptr;
    TKvpEditBox *SrchBirth = nullptr;

    void FormShow() override;
    void RunStudentSearch();

protected:
    void buildSearch() override;
};
