#pragma once
#include "FrmList.h"
#include "PromptFolder.h"

class QRadioButton;

// The discipline items of one kind, undesirable or desirable (the window
// opens on the desirable ones); rows whose voice prompt exists are green and
// the legend plays the current item's prompt. An item that has events cannot
// be deleted: the database refuses it and the list says so.
class TFrmAnsEnzebatList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatList(QWidget *parent = nullptr);

    QRadioButton *rbNaMatlub = nullptr;   // index 0, undesirable
    QRadioButton *rbMatlub = nullptr;     // index 1, desirable
    QWidget *pnlLegend = nullptr;

    // The kind shown: 0 undesirable, 1 desirable.
    int kind() const;
    void rgAmalkardClick(int kind);
    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void LegendClick();

    const TPromptFolder &prompts() const { return m_prompts; }
    Q_INVOKABLE void refreshPrompts();

private:
    bool m_openedCenters = false;
    TPromptFolder m_prompts;
};
