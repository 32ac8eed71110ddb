#pragma once
#include "FrmList.h"

#include <QStringList>

class QAction;
class QLabel;
class TAnsLevelCombo;
class TKvpEditBox;

// TFrmAnsVipMsgList: the active students of one class with their private
// message (VIP1) and the messages of the seven weekdays, on the central
// module's member query. The class is chosen down the school's structure in
// the combos above the grid; live search by code (as a whole number), family
// name and name. Delete empties the focused message column of the current
// student; the four list commands copy or empty a column for every student
// shown, each as one batch in one transaction.
class TFrmAnsVipMsgList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsVipMsgList(QWidget *parent = nullptr);
    ~TFrmAnsVipMsgList() override;

    TAnsLevelCombo *cbShakhe = nullptr;
    TAnsLevelCombo *cbReshte = nullptr;
    TAnsLevelCombo *cbPaye = nullptr;
    TAnsLevelCombo *cbClass = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    QLabel *imgPhoto = nullptr;
    QAction *NCopyPrivate = nullptr;
    QAction *NCopyDaily = nullptr;
    QAction *NClearPrivate = nullptr;
    QAction *NClearDaily = nullptr;

    static const QStringList &DailyFields();

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override {}
    void NEditClick() override;
    void NDeleteClick() override;
    void NCopyPrivateClick();
    void NCopyDailyClick();
    void NClearPrivateClick();
    void NClearDailyClick();

    QString searchCondition() const;
    // The photo file of the current student: by code, else by id; "" when none.
    QString photoFile() const;

private:
    void applySearch();
    void showPhoto();
    // Sets `fields` of every listed student (values from `values`, null for
    // empty) and writes them in one transaction.
    bool setForAll(const QStringList &fields, const QVariantList &values);

    QStringList m_savedSql;
    bool m_shown = false;
    bool m_openedCenters = false;
};
