#pragma once
#include <QSqlDatabase>
#include <QString>

// How the station reaches its database server: the values of the DataBase
// section of "InitPrg.ini" turned into PostgreSQL connection settings. They
// reach the driver only through QSqlDatabase's setters, which quote them, so
// a value can never add settings of its own.
struct TConnectionSettings {
    enum Login {
        NoLogin,     // the type named no way of logging in: no connection
        SystemUser,  // "WIN": the operating-system user, no password
        ServerLogin  // "SQL": the User and Pass of the settings file
    };

    Login login = NoLogin;
    // A socket folder (beginning with "/") or a host name or address.
    QString hostName;
    // -1: the server's default port.
    int port = -1;
    // Empty: the login's default database (the one named after the login).
    QString databaseName;
    QString userName;
    // Empty: no password is sent.
    QString password;
    // Why there is no connection, for the log; empty when there is one.
    QString error;

    bool isValid() const { return login != NoLogin && error.isEmpty(); }

    // Puts the settings on a closed connection. Settings that are not valid
    // clear the connection's values instead.
    void applyTo(QSqlDatabase &db) const;

    // The socket folder of the local server ("Server=." in "InitPrg.ini"):
    // the folder written in Data/socket_dir beside the program by SqlSetup,
    // else the Data folder itself.
    static QString localSocketFolder();
    // The local server's port (its socket is named after it): the number
    // written in Data/port by SqlSetup, -1 (the default) when there is none.
    static int localPort();
};
