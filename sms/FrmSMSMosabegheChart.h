#pragma once
#include "SmsElectionChart.h"

// The results of an SMS contest: wrong, right, all and repeated messages as
// bars, and the participants ranked.
class TFrmSMSMosabegheChart : public TSmsElectionChart
{
    Q_OBJECT
public:
    explicit TFrmSMSMosabegheChart(QWidget *parent = nullptr);
};
