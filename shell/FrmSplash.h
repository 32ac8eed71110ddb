#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// TFrmSplash: the picture the station shows for about five seconds while it
// starts. The picture comes from the installation's agent file beside the
// program; without it the window says that the agent file was
// not found and the start goes on (AgentResource.h).
class TFrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);

    // The timer's step in milliseconds (1000; tests make it shorter).
    static void setTickInterval(int ms);
    static int tickInterval();

    QLabel *Image1;
    QProgressBar *Gauge1;
    QLabel *lbVer;
    QLabel *lbMessage;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
};
