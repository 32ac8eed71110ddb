#pragma once
#include "FrmList.h"

class QAction;
class QLabel;
class TKvpEditBox;

// The staff persons of the school behind the users (qrPersonnel). Ins and
// F12 open TFrmAnsUserDef on the shared row; Ctrl+D deletes the marked
// persons with their logins (one database routine each, so a person whose
// login is still named in the audit log, scores or queued messages stays
// whole). The pop-up menu's N1 brings the school's staff members in as
// persons; "*" marks the persons that came so.
class TFrmAnsUserList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsUserList(QWidget *parent = nullptr);

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    QLabel *lbNote = nullptr;
    QAction *N1 = nullptr;   // "انتقال اطلاعات اساتيد به ليست كاربران"

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void ApplyPersonnelSearch();
    void FrmAnsTeacherListN1Click();

    // The staff import without its question: every staff member with a code
    // becomes (or updates) a person of the current school, in one
    // transaction. Members without a code are skipped and named in *skipped.
    // False, and nothing written, on a database error.
    static bool ImportStaff(QStringList *skipped, QString *error);

    // The search boxes' condition over a person query (code, given name,
    // family name, each a prefix), "" when all are empty. Shared with the
    // login list.
    static QString PersonSearchCondition(const QString &code, const QString &name, const QString &family);

    // Builds the three boxes and the note on a list's top panel.
    static void addPersonSearch(TFrmList *list, TKvpEditBox **family, TKvpEditBox **name, TKvpEditBox **code,
                                QLabel **note);

private:
    QString m_keptSql;
    bool m_kept = false;
};
