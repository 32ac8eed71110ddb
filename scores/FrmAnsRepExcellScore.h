#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

// The empty score sheet of one class, lesson and exam, written as an .xlsx
// workbook for a teacher to fill in and bring back through the score import.
class TFrmAnsRepExcellScore : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepExcellScore(QWidget *parent = nullptr);

    QComboBox *cbAzmoon = nullptr, *cbShakhe = nullptr, *cbReshte = nullptr, *cbPaye = nullptr, *cbClass = nullptr,
              *cbLesson = nullptr;
    QRadioButton *rbClass = nullptr;
    QPushButton *BtnExcel = nullptr;

    // Writes the sheet of the current choices; false (after a message) on failure.
    bool ExportToFile(const QString &path);
    // The save dialog: the file to write, ".xlsx" added to a name typed
    // without an extension; empty when cancelled.
    QString AskFileName();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BtnExcelClick();
    void fillShakhe();
    void fillReshte();
    void fillPaye();
    void fillClass();
    void fillLessons();

    bool m_shown = false;
};
