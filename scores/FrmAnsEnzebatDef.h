#pragma once
#include "FrmListMain.h"
#include "PromptFolder.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDataBinder;
class TKvpDBEdit;

// One discipline item of the kind its list shows: code, title, score and,
// for an undesirable item, the tolerable count and whether it belongs to
// attendance; with the path of its voice prompt (following the code as it is
// typed) and the recorder.
class TFrmAnsEnzebatDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatDef(QWidget *parent = nullptr);

    TKvpDBEdit *edCode = nullptr;
    TKvpDBEdit *edDesc = nullptr;
    TKvpDBEdit *edScore = nullptr;
    TKvpDBEdit *edNumEghmaz = nullptr;
    QLabel *lbScore = nullptr;
    QLabel *lbNumEghmaz = nullptr;
    QCheckBox *cbIO = nullptr;
    QLabel *lbFileName = nullptr;
    QPushButton *btnSound = nullptr;

    // 0 undesirable, 1 desirable: the kind of the calling list.
    int kind() const;
    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void btnSoundClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPath(const QString &code);

    TDataBinder *m_binder = nullptr;
    TPromptFolder m_prompts;
};
