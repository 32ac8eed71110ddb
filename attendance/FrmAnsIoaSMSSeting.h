#pragma once
#include "CloseQueryDialog.h"

#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The rules by which the database texts parents and staff about lateness,
// early exit, absence, entries and exits, and records discipline items: one
// settings row for students (page 0) and one for staff (page 1). The rules
// themselves run in the server's scheduler every minute; where its job is
// missing the window says so and offers a button that makes it.
class TFrmAnsIoaSMSSeting : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaSMSSeting(QWidget *parent = nullptr);

    struct TPage {
        QWidget *page = nullptr;
        QSpinBox *TakhirTime = nullptr, *GheibatTime = nullptr, *TajilExitTime = nullptr;
        QPlainTextEdit *MsgTakhir = nullptr, *MsgGheibat = nullptr, *MsgTajilExit = nullptr;
        QPlainTextEdit *MsgInput = nullptr, *MsgOutput = nullptr;
        QCheckBox *Takhir = nullptr, *Gheibat = nullptr, *TajilExit = nullptr;
        QCheckBox *EnzTakhir = nullptr, *EnzGheibat = nullptr, *EnzTajilExit = nullptr;   // students only
        QComboBox *EnzTakhirRef = nullptr, *EnzGheibatRef = nullptr, *EnzTajilExitRef = nullptr;
        QCheckBox *Input = nullptr, *Output = nullptr;
        QCheckBox *Father = nullptr, *Mother = nullptr, *Own = nullptr, *ActiveParent = nullptr, *ToNumbers = nullptr;
        QLineEdit *Numbers = nullptr;
        QCheckBox *SMSConfirm = nullptr;
    };

    QTabWidget *PageControl = nullptr;
    TPage Pages[2];
    QPushButton *btnSave = nullptr, *btnHelp = nullptr, *btnExit = nullptr;
    QLabel *lbJob = nullptr;
    QPushButton *btnMakeJob = nullptr;

    // Reads the row of the page's type into the page (a new row when there
    // is none) and leaves editing.
    bool LoadPage(int type);
    // Writes the page into its row in one statement; the message says how it went.
    bool Save();
    bool IsEditing() const { return m_editing; }
    // Whether the server runs the rules of this database.
    void ShowJobState();
    // "ايجاد برنامه زمان بندي": makes the job and says how it went.
    bool MakeJobClick();

    // Makes the job that runs the rules of database `name` every minute when
    // the server lacks it, or always when `remake` (after an upgrade, so it
    // runs the current command). The station runs it at every start, so a job
    // that could not be made is tried again. False with the server's error.
    static bool MakeJob(const QSqlDatabase &station, const QString &name, bool remake, QString *error = nullptr);

    void FormCloseQuery(bool &canClose) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TPage buildPage(bool staff);
    void setEditing(bool on);
    void fillItems(QComboBox *combo);
    bool m_editing = false;
    bool m_loading = false;
    bool m_shown = false;
    int m_page = 0;
};
