#pragma once
#include "SmsElectionChart.h"

// The results of an SMS poll: all, unacceptable and repeated messages and
// one bar per option, and the participants newest first.
class TFrmSmsNajasanjiChart : public TSmsElectionChart
{
    Q_OBJECT
public:
    explicit TFrmSmsNajasanjiChart(QWidget *parent = nullptr);
};
