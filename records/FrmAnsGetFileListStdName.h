#pragma once
#include "SheetWindow.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TDataSet;

// Members brought in from a spreadsheet (.xls or .xlsx): the office picks the
// file and the sheet, says which column holds which field, the kind of member
// and their class or job, and whether a code already held is updated. The
// run is all or nothing (TMemberImport); its log is on the page "ديباگ".
class TFrmAnsGetFileListStdName : public TSheetWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsGetFileListStdName(QWidget *parent = nullptr);
    ~TFrmAnsGetFileListStdName() override;

    // The import.
    void BitBtn1Click() override;

    QComboBox *cbClass, *cbJob;
    QCheckBox *fieldTick[12];
    QSpinBox *fieldColumn[12];
    QRadioButton *rbStudent, *rbStaff;
    QCheckBox *cbUpdate, *cbPayamResan;
    TDataSet *qrClassList, *tJob;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void rgPersonTypeClick();
    void fillLookups();

    bool m_shown = false;
};
