#pragma once
#include "FrmListStd.h"

#include <functional>

class QProgressBar;
class QPushButton;
class QRadioButton;

// The chosen students of the school saved as the semicolon-separated file the
// school's web site takes in: code page 1256, CR LF, no byte-order mark,
// fourteen fields a line under a fixed header.
class TFrmAnsWebExportStd : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsWebExportStd(QWidget *parent = nullptr);

    QProgressBar *Gauge1 = nullptr;
    QPushButton *Button1 = nullptr;
    QRadioButton *rgSite = nullptr;
    // The save dialog; returns the chosen name, empty when cancelled.
    std::function<QString()> SaveDialog1;

    void Button1Click();

    // The file's bytes for the rows of a query over vwStudentList.
    static QByteArray FileBytes(const class TDataSet *students, const std::function<void()> &step = {});
    static QString Header();
};
