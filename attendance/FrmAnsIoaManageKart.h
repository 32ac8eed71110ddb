#pragma once
#include "AttendanceTools.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TKvpEditBox;

// Card numbers of the active members of every school: typed in place,
// given in a run to the ticked members, and freed from discharged members.
// A number is stored as the clock trigger matches it (leading zeros dropped)
// and never given to two active members.
class TFrmAnsIoaManageKart : public TFormShowDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaManageKart(QWidget *parent = nullptr);

    QString HelpPage;
    TDataSet *qrList = nullptr;
    TDataSetModel *model = nullptr;
    QTableView *grid = nullptr;
    QComboBox *cbType = nullptr;
    TKvpEditBox *SrchCode = nullptr, *SrchFamily = nullptr, *SrchName = nullptr, *SrchFather = nullptr,
                *SrchKart = nullptr;
    QCheckBox *cbAll = nullptr;
    QLabel *lbMin = nullptr, *lbMax = nullptr;
    TKvpEditBox *edStart = nullptr;
    QPushButton *btnAuto = nullptr, *btnRebuild = nullptr, *btnDelDischarged = nullptr, *btnRepair = nullptr;

    void FormShow() override;
    // Reloads the list from its designed text and the filters.
    bool Search();
    // The smallest and largest card numbers of the active members.
    void ShowMinMax();
    // Stores a typed number for one member; false (and a message) when it
    // is refused.
    bool SetKartNumber(int studentId, const QString &typed);
    // Numbers the ticked members from the start number, in the order they
    // were ticked.
    void btnAutoClick();
    void btnRebuildClick();
    void btnDelDischargedClick();

private:
    // Asks, then frees the card numbers of discharged members; true when
    // they were freed. The texts are each button's own.
    bool FreeDischarged(const QString &title, const QString &question, int questionType, const QString &failed,
                        const QString &done);
    QStringList m_designed;
};
