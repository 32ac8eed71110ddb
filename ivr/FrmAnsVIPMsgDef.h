#pragma once
#include "FrmListMain.h"

#include <QList>

class QLineEdit;
class QPushButton;
class TDataBinder;
class TKvpDBEdit;

// TFrmAnsVIPMsgDef: one student's private message and the messages of the
// seven weekdays, each picked from the files of pVip with "..." and stored
// as the bare file name.
class TFrmAnsVIPMsgDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsVIPMsgDef(QWidget *parent = nullptr);

    TKvpDBEdit *edVIP1 = nullptr;
    QList<TKvpDBEdit *> edDays;          // Sat .. Fri
    QList<QPushButton *> pickButtons;    // VIP1, then Sat .. Fri
    QPushButton *BtnRecordVip = nullptr;

    // Picks a file for a column: the file manager in pick mode. Tests
    // replace it; an empty result picks nothing.
    std::function<QString()> FilePicker;

    void pickFor(const QString &field, TKvpDBEdit *edit);
    bool BtnSaveClick() override;

private:
    TDataBinder *m_binder = nullptr;
};
