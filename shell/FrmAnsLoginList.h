#pragma once
#include "FrmList.h"

class QLabel;
class TKvpEditBox;

// The persons of the school with their logins (qrPersonelList). F12 opens
// the login of the current person in TFrmAnsLoginDef; there is no new row
// here (persons come from the user list). Ctrl+D deletes the marked persons'
// logins with their grants and audit rows, one database routine each; the
// persons stay.
class TFrmAnsLoginList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsLoginList(QWidget *parent = nullptr);

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    QLabel *lbNote = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void ApplyLoginPersonSearch();

private:
    QString m_keptSql;
    bool m_kept = false;
};
