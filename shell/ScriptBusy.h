#pragma once
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The wait box shown while SQL scripts run: a message and, for long runs, a
// progress bar. Pending events are processed whenever it changes, so it paints
// between batches.
class TScriptBusy
{
public:
    explicit TScriptBusy(QWidget *parent = nullptr);
    ~TScriptBusy();
    TScriptBusy(const TScriptBusy &) = delete;
    TScriptBusy &operator=(const TScriptBusy &) = delete;

    void setMessage(const QString &message);
    void setRange(int minimum, int maximum);
    void show();
    void stepProgress(int n = 1);
    void close();

private:
    QPointer<QProgressDialog> m_dialog;
};
