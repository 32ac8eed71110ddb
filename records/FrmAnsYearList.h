#pragma once
#include "FrmList.h"

class QLabel;

// The school years of the current school (qrYear under qrCenterList); the
// active year is painted lime. The list does not close while the school has
// no active year.
class TFrmAnsYearList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsYearList(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void FormCloseQuery(bool &canClose) override;
    void NInsertClick() override;
    void NEditClick() override;

    // The lime of the active year's rows.
    static QColor ActiveColor() { return QColor(0x00, 0xFF, 0x00); }

    QLabel *lblActive = nullptr;

private:
    void openDefinition(bool insert);

    bool m_openedCenters = false;
};
