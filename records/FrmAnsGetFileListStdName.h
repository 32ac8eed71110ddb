#pragma once
#include "SheetReader.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TDataSet;
class TKvpBusy;
class TSheetTableModel;

// Members brought in from a spreadsheet (.xls or .xlsx): the office picks the
// file and the sheet, says which column holds which field, the kind of member
// and their class or job, and whether a code already held is updated. The
// run is all or nothing (TMemberImport); its log is on the page "ديباگ".
class TFrmAnsGetFileListStdName : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsGetFileListStdName(QWidget *parent = nullptr);
    ~TFrmAnsGetFileListStdName() override;

    // Opens a workbook (what the file button does once a file is chosen).
    // False, with a message and no sheet shown, when it cannot be read.
    bool OpenWorkbook(const QString &path);
    // Shows the chosen sheet of the open workbook in the grid.
    void ComboBox1Change();
    // The import.
    void BitBtn1Click();

    QPushButton *BitBtn1, *BitBtn2;
    QComboBox *ComboBox1, *cbClass, *cbJob;
    QLabel *Label88, *Label13, *Label17;
    QTableView *DBGrid1;
    QTabWidget *PageControl1;
    QCheckBox *fieldTick[12];
    QSpinBox *fieldColumn[12];
    QRadioButton *rbStudent, *rbStaff;
    QCheckBox *cbUpdate, *cbPayamResan;
    QPlainTextEdit *Memo1, *Memo2;
    TDataSet *qrClassList, *tJob;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BitBtn2Click();
    void rgPersonTypeClick();
    void fillLookups();
    void showSheet(bool numberTitles);

    SheetWorkbook m_book;
    TSheetTableModel *m_model = nullptr;
    TKvpBusy *KvpBusy1 = nullptr;
    bool m_shown = false;
};
