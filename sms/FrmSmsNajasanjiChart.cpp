/*
 * Sets up the shared election chart for polls by passing it fixed captions, the Sms_PollCounts
 * name, a sort order and a false flag.
 */
#include "FrmSmsNajasanjiChart.h"

TFrmSmsNajasanjiChart::TFrmSmsNajasanjiChart(QWidget *parent)
    : TSmsElectionChart(QStringLiteral("نمودار نظر سنجي"), QStringLiteral("نظر سنجي"),
                        QStringLiteral("Sms_PollCounts"), QStringLiteral("قابل قبول"),
                        QStringLiteral("RecDate DESC, RecSms_Id DESC"), false, parent)
{
    setObjectName(QStringLiteral("FrmSmsNajasanjiChart"));
}
