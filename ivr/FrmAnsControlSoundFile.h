#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

// TFrmAnsControlSoundFile: checks, in one run, that every wave file in the
// prompt folders is in the prompt format and that every prompt the database
// and the IVR server's fixed menu need has a file.
class TFrmAnsControlSoundFile : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsControlSoundFile(QWidget *parent = nullptr);

    void Run();

    QTabWidget *PageControl = nullptr;
    QListWidget *lstDamaged = nullptr;
    QListWidget *lstMissing = nullptr;
    QLabel *lbTotal = nullptr;      // files tested
    QLabel *lbLookedAt = nullptr;   // expected prompts looked up
    QLabel *lbDamaged = nullptr;
    QLabel *lbMissing = nullptr;
    QLabel *lbStatus = nullptr;
    QProgressBar *Gauge = nullptr;
    QPushButton *BtnRun = nullptr;
    QPushButton *BtnExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
