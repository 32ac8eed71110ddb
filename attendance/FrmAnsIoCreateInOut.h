#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TDateEdit;
class TTimeEdit;

// Changes one punch's date, time and type; the punch is then marked as
// changed by a user (xDelete 2). A date that is no Jalali date or a time that
// is not HH:MM is refused and nothing is saved. The dialog stays open after
// a save until "انصراف".
class TFrmAnsIoCreateInOut : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIoCreateInOut(QWidget *parent = nullptr);

    // Reads the punch and its member; false when it is gone.
    bool LoadPunch(int ioId);
    int IoId() const { return m_ioId; }
    // Saves the boxes into the punch; false (after a message) when refused.
    bool Save();

    QLabel *lbName = nullptr, *lbFamily = nullptr, *lbCode = nullptr, *lbKart = nullptr;
    TDateEdit *edDate = nullptr;
    TTimeEdit *edTime = nullptr;
    QComboBox *cbType = nullptr;
    QPushButton *btnSave = nullptr, *btnCancel = nullptr;

private:
    int m_ioId = 0;
};
