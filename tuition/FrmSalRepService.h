#pragma once
#include "SalReportList.h"

class QPushButton;

// The school's active students by residence region and address, with
// whether they use the school service: for planning the service lines,
// printed or handed to a spreadsheet.
class TFrmSalRepService : public TSalReportList
{
    Q_OBJECT
public:
    explicit TFrmSalRepService(QWidget *parent = nullptr);

    static QString StatusTitle(int choice);
    void PrintList();
    // Writes the grid as "Tavilo.slk" into the user's temporary folder and
    // opens it; the path written, empty on failure (message shown).
    QString ExportSylk();

    TKvpEditBox *edCode, *edName, *edFamily, *edClass, *edSection, *edAddress;
    QComboBox *cbService;
    QPushButton *BtnPrint, *BtnExcel;

protected:
    QStringList conditions() const override;
    void bindParams() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
