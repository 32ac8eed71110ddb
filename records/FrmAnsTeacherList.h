#pragma once
#include "FrmList.h"

class QAction;
class TKvpEditBox;

// The school's staff (teachers and other personnel: members whose PersonType
// is 1), discharged, disabled and SMS-only ones included, over the central
// module's qrTeacher. Ins and F12 open TFrmAnsTeacherDef on the shared row;
// Ctrl+D deletes the marked members with everything the database holds about
// them (the deletion students get); a staff member who holds a login is
// refused, naming the login. The five search boxes narrow the list within
// the school as the user types.
class TFrmAnsTeacherList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsTeacherList(QWidget *parent = nullptr);

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchKart = nullptr;
    TKvpEditBox *SrchJob = nullptr;
    QAction *N1 = nullptr;   // "انتقال اطلاعات از ليست ..."

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

    // Refusing to delete `member` (his name), who logs in as `login`.
    static QString LoginRefusalText(const QString &member, const QString &login);
    // The warning before staff members are deleted with their whole history.
    static QString DeleteHistoryWarningText();
    void SrchFamilyChange();
    void N1Click();

    // The condition the search boxes give, "" when they hold nothing but
    // blanks. Typed text is quoted by the driver; the code is matched as a
    // whole number, so "12" finds 12, 120 and 1234 but not 312.
    QString StaffSearchCondition() const;
    void ApplyStaffListSearch();

private:
    void openDefinition(bool insert);

    QString m_keptSql;
    bool m_keptSqlValid = false;
};
