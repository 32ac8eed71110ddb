#pragma once
#include <QSqlDatabase>
#include <QString>

// While a station runs it holds its station code: a session advisory lock of
// its connection, keyed by the code, which the server drops by itself when
// the station ends or its connection is lost. A second station on the same
// machine (a second copy, another session of a terminal server) finds the
// address taken and runs under the address with a suffix ("-2", "-3", ...),
// so the two never share published commands, login rows or any other row
// keyed by the station code, and neither takes the other's rows for the
// leftovers of a station that did not exit properly.
//
//   ctx.StationCode = StationCodeClaim::claim(TDMMain::HisDB(), GetStationCode(), &error);
namespace StationCodeClaim {

// The first of `address`, `address`-2, `address`-3 ... that no running
// station holds, now held by the session of `db`; empty, with *error set,
// when the server can't be asked or every code up to MaxStations is taken.
// Claiming again on the same session gives the code it already holds.
QString claim(const QSqlDatabase &db, const QString &address, QString *error = nullptr);

// Gives the code up before the session ends (the server does it anyway).
void release(const QSqlDatabase &db, const QString &code);

// Stations one machine may run at once.
constexpr int MaxStations = 99;

}
