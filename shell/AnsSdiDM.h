#pragma once
#include <QObject>

class TDataSet;
class TSqlCommand;

// TDMAnsSdi: the queries of the login and of the station's bookkeeping at
// start-up and shutdown (its login row in Lev_StationStat, its published
// commands in Lev_StationAct). The login window creates it; the start-up
// frees it once the station's commands are published, and the rights
// editor, the shutdown and the daily reports make their own when they need
// it.
class TDMAnsSdi : public QObject
{
    Q_OBJECT
public:
    explicit TDMAnsSdi(QObject *parent = nullptr);
    ~TDMAnsSdi() override;

    // The login of a name (users only, compared without case or trailing
    // blanks; the built-in administrator's row never logs in here).
    TDataSet *QRSrchPass;
    // The server's clock: ServerDate.
    TDataSet *QRGetDate;
    // A user (not disabled, nor his person) with his person's names.
    TDataSet *QrUser;
    TDataSet *QRAction;
    TSqlCommand *QrInsAction;
    TSqlCommand *QrDelAction;
    TDataSet *QrFindDupStCode;
    TSqlCommand *QrDelInfo;
    TSqlCommand *QRSetInfo;
};

// The instance the login window made, while it lives.
extern TDMAnsSdi *DMAnsSdi;
