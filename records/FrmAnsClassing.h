#pragma once
#include "AnsStudentGridForm.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TAnsLevelCombo;
class TKvpEditBox;

// Every student of every school, discharged ones on request, searched by the
// levels of the structure, name and code; the marked students are moved to
// the class chosen on the left, discharged, or taken back from discharge.
// Each of the three runs as one change over all marked students: a failure
// changes none of them, keeps the marks and says what went wrong.
class TFrmAnsClassing : public TAnsStudentGridForm
{
    Q_OBJECT
public:
    explicit TFrmAnsClassing(QWidget *parent = nullptr);
    ~TFrmAnsClassing() override;

    TAnsLevelCombo *dblShakheList = nullptr;
    TAnsLevelCombo *dblReshteList = nullptr;
    TAnsLevelCombo *dblPayeList = nullptr;
    TAnsLevelCombo *dblClassList = nullptr;
    QLineEdit *edDestination = nullptr;
    QPushButton *BtnEnteghal = nullptr;
    QPushButton *BtnTarkhis = nullptr;
    QPushButton *BtnRet = nullptr;
    QRadioButton *rgSelect[3] = {};
    QCheckBox *cbSelectAll = nullptr;
    TKvpEditBox *SrchShakhe = nullptr;
    TKvpEditBox *SrchReshte = nullptr;
    TKvpEditBox *SrchPaye = nullptr;
    TKvpEditBox *SrchClass = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;

    void FormShow() override;
    void FormClose() override;
    void ApplyClassingSearch();
    void BtnEnteghalClick();
    void BtnTarkhisClick();
    void BtnRetClick();
    void cbSelectAllClick();
    // The discharge filter: 0 active only, 1 discharged only, 2 all.
    int selectIndex() const;

protected:
    void buildSearch() override;

private:
    // Runs the statement for every marked student, in the order of marking,
    // as one transaction; true when all of them were changed.
    bool runBulk(const QString &statement, const QVariant &classId);
    void showDestination();

    bool m_openedCenters = false;
};
