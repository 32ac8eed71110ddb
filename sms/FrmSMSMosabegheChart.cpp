/*
 * A contest results chart that TSmsElectionChart builds entirely from the titles, counts source,
 * right-answer label and ranking order passed here.
 */
#include "FrmSMSMosabegheChart.h"

TFrmSMSMosabegheChart::TFrmSMSMosabegheChart(QWidget *parent)
    : TSmsElectionChart(QStringLiteral("نمودار مسابقات"), QStringLiteral("مسابقه پيام كوتاه"),
                        QStringLiteral("Sms_ContestCounts"), QStringLiteral("جواب صحيح"),
                        QStringLiteral("xRank, RecDate DESC, RecSms_Id DESC"), true, parent)
{
    setObjectName(QStringLiteral("FrmSMSMosabegheChart"));
}
