#pragma once
#include "FrmList.h"

class QAction;

// The SMS contests and polls. A double click on the state column switches an
// election on or off at once; "نتايج" opens the chart of the current row.
class TFrmSmsNazarSanjiList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsNazarSanjiList(QWidget *parent = nullptr);

    void FormShow() override;
    void NInsertClick() override;
    void NEditClick() override;
    // Switches Disable of the current row between 0 and 1 and saves it.
    bool ToggleDisable();
    // The contest chart for a contest, the poll chart otherwise.
    void NResultClick();

    QAction *NResult = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
