#pragma once
#include "FrmList.h"

#include <QStringList>

class QAction;
class QLabel;
class TDataSet;
class TKvpDBLookupComboBox;
class TKvpEditBox;

// TFrmAnsStudentList: the active students of one class. The user walks down
// the school's hierarchy (branch, major, grade, class) in the four combos
// above the grid, searches within the class, opens the student record window
// for a new or the current student, starts the member import, and deletes
// the marked students together with everything the database holds about
// them (Ans_DelStudent, one statement per student: a student is deleted whole
// or not at all).
//
// The grid is the central module's qrStudentDef, shared with the record
// window, so a record saved there is at once in this list. While the window
// is open it owns that query's SQL text (the search edits it; it is put back
// at close) and the module's StudentListFormOpen flag, through which every
// move to another class reloads the list.
//
// Search: each box that holds text (trimmed) adds a prefix match, code as a
// whole number, family name, name and card number, joined with AND and always
// within the current class. Typed text is quoted by the driver, with LIKE's
// wildcards escaped, so it is searched for literally. Names are matched
// without regard to the Arabic or Persian form of yeh and keh, which the
// school's older records mix, nor to the case of Latin letters.
class TFrmAnsStudentList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsStudentList(QWidget *parent = nullptr);
    ~TFrmAnsStudentList() override;

    QWidget *pnlHierarchy = nullptr;
    TKvpDBLookupComboBox *dblShakheList = nullptr;
    TKvpDBLookupComboBox *dblReshteList = nullptr;
    TKvpDBLookupComboBox *dblPayeList = nullptr;
    TKvpDBLookupComboBox *dblClassList = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchKart = nullptr;
    QAction *N1 = nullptr;   // "انتقال اطلاعات از فايل ..."

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;
    void N1Click();
    void dblShakheListClick();
    void dblReshteListClick();
    void dblPayeListClick();
    void SrchKartChange();

    // The search condition of the boxes' texts ("" when every box is empty
    // or blank), as inserted after the list query's WHERE.
    QString searchCondition() const;

private:
    void ApplyStudentListSearch();
    void openRecordWindow(bool insert);
    // Fills a combo with the names of its list's rows and shows the list's
    // current row; an empty or closed list leaves it empty.
    void fillCombo(TKvpDBLookupComboBox *combo, TDataSet *list, const QString &nameField);
    static void showCurrent(TKvpDBLookupComboBox *combo, TDataSet *list);
    void comboChosen(TKvpDBLookupComboBox *combo, TDataSet *list, int index);

    QStringList m_savedSql;
    bool m_shown = false;
};
