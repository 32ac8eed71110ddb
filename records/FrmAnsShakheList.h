#pragma once
#include "FrmList.h"

// The branches of the current school (qrShakheList under qrCenterList).
class TFrmAnsShakheList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsShakheList(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

private:
    void openDefinition(bool insert);

    bool m_openedCenters = false;
};
