#pragma once
#include "FrmListMain.h"
#include "PromptFolder.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDataBinder;
class TKvpDBEdit;
class TKvpDBLookupComboBox;

// One catalogue lesson: name, ministry and local code, weight, pass mark,
// SMS name, the levels it belongs to and the tuition item charged for it,
// with the path of its voice prompt and the recorder. A new lesson starts
// with the pass mark 10 and takes its ministry code as its local code too.
class TFrmAnsLessonColDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsLessonColDef(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    TKvpDBEdit *edLessonName = nullptr;
    TKvpDBEdit *edLessonCodeAmoozesh = nullptr;
    TKvpDBEdit *edZarib = nullptr;
    TKvpDBEdit *edHadeGhabuli = nullptr;
    TKvpDBEdit *edSmsName = nullptr;
    TKvpDBEdit *edLessonCode = nullptr;
    QCheckBox *chkLevel[5] = {};
    TKvpDBLookupComboBox *dblPayRoll = nullptr;
    QPushButton *btnPayRoll = nullptr;
    QLabel *lbFileName = nullptr;
    QPushButton *btnSound = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void FormClose() override;
    void btnPayRollClick();
    void btnSoundClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPath(const QString &code);
    void showLevels();

    TDataBinder *m_binder = nullptr;
    TPromptFolder m_prompts;
    QString m_copiedCode;
};
