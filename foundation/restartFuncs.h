#pragma once
#include <QString>

// Ending the programs that work on the database before it is replaced: the
// delivery servers' processes, found by their executable names, and the
// attendance service.

// The text with only the letters A to Z lower-cased.
QString LowerCaseAscii(const QString &text);

// The id of the last running process (in ascending id order) whose executable
// name contains `exeName`, both lower-cased with LowerCaseAscii; 0 when none
// matches or the name is empty.
qint64 FindProcessIdByExeName(const QString &exeName);

// Ends every running process that FindProcessIdByExeName's rule matches
// (asked to end first, ended outright when it does not) and returns how many
// are gone. Never reports anything itself.
int KillProcessByExeName(const QString &exeName);

// Stops the service on this computer (`machineName` empty, ".", "localhost"
// or this computer's name) and waits for it, at most `timeoutMs` in all. True
// when the service has stopped; false at once for a service that does not
// exist or another computer, false when the time runs out.
bool StopServiceAndWait(const QString &machineName, const QString &serviceName, int timeoutMs = 30000);
