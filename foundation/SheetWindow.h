#pragma once
#include "SheetReader.h"

#include <QDialog>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
class QTabWidget;
class QTableView;
class TKvpBusy;
class TSheetGridModel;

// What every window that brings rows in from a workbook (.xls or .xlsx)
// shares: the file button and the sheet box with the sheet, record and field
// counts, the sheet in a grid, the settings page ending in a note and the
// transfer button, the log page "ديباگ" and the busy box with its progress
// bar. A descendant adds its own settings boxes to the settings page and
// does the transfer in BitBtn1Click.
//
//   TMyImport::TMyImport(QWidget *parent) : TSheetWindow(caption, note, parent)
//   {
//       addSettingsBox(myColumns, 3);
//   }
//   void TMyImport::BitBtn1Click()
//   {
//       run.progress = startRun(sheet->rowCount());
//       run.execute(*sheet);
//       finishRun(run.log());
//   }
class TSheetWindow : public QDialog
{
    Q_OBJECT
public:
    TSheetWindow(const QString &caption, const QString &note, QWidget *parent = nullptr);
    ~TSheetWindow() override;

    // Opens a workbook (what the file button does once a file is chosen).
    // False, with a message and no sheet shown, when it cannot be read.
    bool OpenWorkbook(const QString &path);
    // Shows the chosen sheet of the open workbook in the grid.
    void ComboBox1Change();
    // The transfer ("انتقال اطلاعات").
    virtual void BitBtn1Click() = 0;

    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label88 = nullptr, *Label13 = nullptr, *Label17 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;   // the log
    QPlainTextEdit *Memo2 = nullptr;   // the note beside the settings

    // The page F1 opens ("فايل راهنما موجود نمي باشد !" when it is missing).
    void setHelpPage(const QString &page) { m_helpPage = page; }
    QString helpPage() const { return m_helpPage; }

    const SheetWorkbook &workbook() const { return m_book; }
    // The sheet chosen in the box; null while no workbook is open.
    const SheetTable *currentSheet() const;

protected:
    // A box of settings on the settings page, before the note.
    void addSettingsBox(QWidget *box, int stretch);
    // The log emptied and the busy box shown with a progress bar over `rows`;
    // the answer is the progress callback for the run.
    std::function<void(int, int)> startRun(int rows);
    // The busy box closed and the run's log lines added to the log page.
    void finishRun(const QStringList &log);

    // Titles of the grid: the first record's text instead of the sheet's
    // titles (a check-list workbook keeps its titles there).
    bool firstRecordTitles = false;

private:
    void BitBtn2Click();
    void showSheet(bool numberTitles);

    QString m_caption;
    QString m_helpPage;
    SheetWorkbook m_book;
    TSheetGridModel *m_model = nullptr;
    QHBoxLayout *m_settingsRow = nullptr;
    TKvpBusy *KvpBusy1 = nullptr;
};
