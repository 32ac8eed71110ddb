/*
 * Declares the school definition form. Its edits, five level checkboxes and score radio group are
 * public members created by the constructor. clearLevels zeroes the level fields of a row being
 * inserted.
 */
#pragma once
#include "FrmListMain.h"

class QCheckBox;
class TDataBinder;
class TDBRadioGroup;
class TKvpDBEdit;

// One school's record: its codes, contacts, the school levels it teaches
// and its way of evaluating.
class TFrmAnsCenterDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsCenterDef(QWidget *parent = nullptr);

    void FormShow() override;
    void BtnNewClick() override;

    TKvpDBEdit *edCenterCode = nullptr;
    TKvpDBEdit *edCenterName = nullptr;
    TKvpDBEdit *edModirName = nullptr;
    TKvpDBEdit *edTelIVR = nullptr;
    TKvpDBEdit *edSmsNumber = nullptr;
    TKvpDBEdit *edTelNo = nullptr;
    TKvpDBEdit *edTimeCall = nullptr;
    TKvpDBEdit *edEmailAddress = nullptr;
    TKvpDBEdit *edWebSite = nullptr;
    TKvpDBEdit *edAddress = nullptr;
    QCheckBox *chkEbt = nullptr;
    QCheckBox *chkRah = nullptr;
    QCheckBox *chkDab = nullptr;
    QCheckBox *chkHon = nullptr;
    QCheckBox *chkPish = nullptr;
    TDBRadioGroup *rgScoreType = nullptr;

private:
    void clearLevels();

    // Ties every edit, checkbox and the radio group to a field of qrCenter.
    TDataBinder *m_binder = nullptr;
};
