#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAnsLevelCombo;
class TClassChoice;
class TDataSet;
class TDateEdit;
class TReport;

// TFrmAnsRepScoreClass: one lesson's scores of a class side by side (value,
// date and ceiling of each), for one exam or a date range, printed from
// "ScoreClass". The rows come from Ans_ClassScoreList. The score-entry window
// presets dblShakheList, dblReshteList, dblPayeList, dblClassList, dblAzmoon
// and DBLookupListBox1 by name and disables them.
class TFrmAnsRepScoreClass : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepScoreClass(QWidget *parent = nullptr);
    ~TFrmAnsRepScoreClass() override;

    TClassChoice *Choice = nullptr;
    QListWidget *DBLookupListBox1 = nullptr;   // the grade's lessons; the current one is printed
    TAnsLevelCombo *dblAzmoon = nullptr;
    QRadioButton *rbAzmoon = nullptr;
    QRadioButton *rbDate = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    TDataSet *qrReport = nullptr;
    TReport *frxReport1 = nullptr;

    void FormShow();
    void FormClose();
    // Fills qrReport and loads the template; false when there is no class
    // or lesson or the list could not be read (the user told).
    bool PrepareClassScoreList();
    void BtnPrintClick();
    void BtnEditClick();
    // Scores beyond the twentieth of a student, over the last list.
    int ScoresLeftOut() const { return m_leftOut; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void reloadLessons();
    void lessonChosen();
    QString auditText() const;
    bool m_shown = false;
    bool m_filling = false;
    int m_leftOut = 0;
};
