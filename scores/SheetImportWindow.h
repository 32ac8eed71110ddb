#pragma once
#include "SheetReader.h"

#include <QDialog>
#include <memory>

class QAbstractTableModel;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TKvpBusy;
class TSheetImportRun;

// What the three workbook imports share: the file button and sheet box, the
// sheet in a grid titled with its column numbers, the page of settings with
// its note and the transfer button, the log page "ديباگ" and the busy box
// with a progress bar. A descendant adds its settings to SettingsBox and
// makes the configured run (makeRun).
class TSheetImportWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TSheetImportWindow(const QString &caption, QWidget *parent = nullptr);
    ~TSheetImportWindow() override;

    // Opens a workbook (what the file button does once a file is chosen).
    // False, with a message and no sheet shown, when it cannot be read.
    bool OpenWorkbook(const QString &path);
    void ComboBox1Change();
    // The transfer ("انتقال اطلاعات").
    void BitBtn1Click();

    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label88 = nullptr, *Label13 = nullptr, *Label17 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QGroupBox *SettingsBox = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    const SheetWorkbook &workbook() const { return m_book; }

protected:
    virtual std::unique_ptr<TSheetImportRun> makeRun() = 0;
    // The run is done: the window may add its own count lines.
    virtual void showOutcome(TSheetImportRun &) {}
    // A column number box with its tick box, laid on the settings grid.
    struct ColumnSetting {
        QCheckBox *tick;
        QSpinBox *column;
    };
    ColumnSetting addColumnSetting(const QString &caption, const QString &name, int row, int defaultColumn,
                                   bool fixed);
    // A grid of settings inside SettingsBox.
    class QGridLayout *settingsGrid = nullptr;
    // Titles of the grid: the first record's text instead of the sheet's
    // titles (the check-list import).
    bool firstRecordTitles = false;

private:
    void BitBtn2Click();
    void showSheet(bool numberTitles);

    QString m_caption;
    SheetWorkbook m_book;
    QAbstractTableModel *m_model = nullptr;
    TKvpBusy *KvpBusy1 = nullptr;
};
