#pragma once
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDMCAnsScore;
class TKvpEditBox;

// Score-entry rights: for a user or group that holds the score-entry grant,
// whether scores already recorded may be changed. The restriction lives in
// RecCtrl of the holder's own grant: "<id>*1" restricted, "<id>*0" or "-1"
// not; score entry reads it so. Saving a group writes each member's own
// grant with the member's id, all in one transaction.
class TFrmCUAnsScore : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCUAnsScore(QWidget *parent = nullptr);
    ~TFrmCUAnsScore() override;

    QRadioButton *rbUsers = nullptr;
    QRadioButton *rbGroups = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    QListWidget *CKBUserLst = nullptr;
    QPushButton *btnCheckAll = nullptr;
    QPushButton *btnUncheckAll = nullptr;
    QPushButton *btnInvert = nullptr;
    QCheckBox *cbScoreEdit = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    TDMCAnsScore *DMCAnsScore = nullptr;

    void ApplyRightsHolderSearch();
    void CKBUserLstClick();
    void BtnOkClick();

    enum SaveResult { Saved, NoGrant, Failed };
    // Writes the restriction of one holder (and, for a group, of its members)
    // in one transaction: ticked gives "<id>*" + (restricted ? 1 : 0), else
    // "-1". NoGrant when neither the holder nor a member holds the grant.
    static SaveResult SaveScoreRights(int holder, bool group, bool ticked, bool restricted, QString *error);
    static QString actionName() { return QStringLiteral("ActAnsAmalScore"); }

private:
    QString m_holderSql;
    bool m_saving = false;
};
