#pragma once
#include "ConnectionSettings.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QProgressBar;
class QSqlQuery;
class TDateEdit;

// Shared routines: Jalali date texts of date-time values, weekday names, the
// server's clock and a handful of text helpers; further down the station's
// link to its database server and its workstation, and the cipher of the
// administrator file. All dates are computed on the one Jalali converter
// (Jalali.h).
//
// Date-time values are QDateTime (what the database driver gives for
// timestamp columns). "No date" is the zero date of the old data, 30 December
// 1899 at midnight (ZeroDateTime(), stored as such in old rows); a null
// QDateTime counts as no date as well. Routines that read a date text return
// ZeroDateTime() for an empty date and a null QDateTime when the text is not a
// date at all, so callers can tell "empty" from "wrong".

// The right-to-left mark in front of every date text DateToJalaliStr gives.
inline constexpr QChar RightToLeftMark = QChar(0x200F);
// The empty date text: "    /  /  ", ten characters, without the mark.
QString BlankDateMask();
// A left-to-right text (a path, "*.pdf", a version number) set inside
// right-to-left text: wrapped in a left-to-right isolate, so its slashes,
// dots and digits stay in its own order wherever it stands in the sentence.
QString LeftToRightRun(const QString &text);

QDateTime ZeroDateTime();
QDate ZeroDate();
bool IsZeroDate(const QDateTime &value);   // true also for a null value
bool IsZeroDate(const QDate &value);

// The mark + yyyy/mm/dd (the year with as many digits as it has), or the blank mask for no date.
QString DateToJalaliStr(const QDateTime &value);
QString DateToJalaliStr(const QDate &value);

// The date (time 00:00) of a Jalali text "yyyy/mm/dd" with or without the
// leading mark; a two-digit year means 13yy ("90/07/05" is 1390/07/05).
// Empty text, the blank mask and "13  /  /  " give ZeroDateTime(). A text
// that is not a date of the calendar (not digits where digits belong, a month
// or day out of range, 1402/12/30) gives a null QDateTime and *ok = false.
QDateTime JalaliStrToDate(const QString &text, bool *ok = nullptr);

// True for a ten-character "yyyy/mm/dd" text of a date that exists.
bool IsValidJalaliDate(const QString &text);

// Fixed character positions of a date text without the mark.
QString YearOfDateStr(const QString &text, bool fourDigits);
QString MonthOfDateStr(const QString &text);
QString DayOfDateStr(const QString &text);

QString WeekdayName(const QDateTime &value);
QString WeekdayLetter(const QDateTime &value);

// Runs the query again (the station's date query) and returns its column
// "DateServer". On a database error the result is a null QDateTime and
// *error holds the driver's message.
QDateTime GetServerDate(QSqlQuery &query, QString *error = nullptr);
// The server's clock on a connection: SELECT clock_timestamp()::timestamp.
QDateTime GetServerDate(const QSqlDatabase &db, QString *error = nullptr);

// Opens the date picker preset with the edit's text and, when the user
// confirms, writes the picked date text into the edit (which keeps it only
// when it lies within the edit's bounds).
void PickDateForEdit(TDateEdit *edit);

QString RightPart(const QString &text, int n);
QString ReplaceFirst(const QString &text, const QString &searched, const QString &replacement);
bool IsDigitsOnly(const QString &text);
bool ContainsPersianText(const QString &text);
QString SmsLengthInfo(const QString &text);
QString TwoDigitStr(int n);
QString DropLastFourChars(const QString &text);

// --- Connection settings ("InitPrg.ini" beside the program) ----------------

// Closes `db`, puts on it the connection described by the given section of
// the settings file beside the program (Server, Type, User, Pass,
// DataBaseName) and opens it. False, with the connection untouched, when the
// file is missing; false when the type names no login or the server refuses.
bool ConnectFromIni(QSqlDatabase &db, const QString &section = QStringLiteral("DataBase"),
                    const QString &fileName = QStringLiteral("InitPrg.ini"));

// The connection that the settings describe. The type is compared without
// regard to case: "WIN" logs in as the operating-system user without a
// password, "SQL" as `user` with `password`, which is not sent when it is
// empty after trimming; any other type gives settings that are not valid.
// `server` "." is the local server's socket folder, a value beginning with "/"
// a socket folder, anything else "host" or "host,port".
TConnectionSettings BuildConnectionString(const QString &server, const QString &type, const QString &user,
                                          const QString &databaseName, const QString &password);

// The maintenance connection on which the start-up creates the database when
// the server lacks it: the server's "postgres" database with the login rules
// above. Not valid when "InitPrg.ini" is missing or its type names no login.
TConnectionSettings AttachDbConnectionString();

// --- The workstation ---------------------------------------------------------

// The station code: the first line, trimmed, of "IpSt.txt" in the temporary
// folder. When the file is missing or cannot be read the user is told that
// the station has no code, and the code is "0".
QString GetStationCode();

// The user's own temporary folder, ending with "/"; empty when none can be used.
QString GetTempDir();

QString GetComputerNameStr();

// "E" or "e" asks for the English keyboard layout, "F" or "f" for the
// Persian one; any other text does nothing.
void SwitchKeyboardLayout(const QString &letter);

// Copies `source` to `target` in blocks, moving `bar` (which may be null):
// range 0 to the source's size, stepped twice per block by
// CopyProgressStep(size), at its maximum when done. The target appears only
// when the copy is complete (an existing target stays as it was on failure)
// and carries the source's modification time. True when every block was
// written.
bool CopyFileWithProgress(const QString &source, const QString &target, QProgressBar *bar);
// The bar's step for a source of `size` bytes: the size itself below 2049,
// else the size divided by 2048.
int CopyProgressStep(qint64 size);

// --- The administrator file ("Pass.txt" beside the program) ------------------

// One line of "Pass.txt": the text's code page 1256 bytes enciphered with RC6
// in 8-bit cipher feedback under the program's fixed key, as Base64.
// Deterministic: the same text always gives the same line; an empty text
// gives an empty line.
QString EncryptAdminText(const QString &plain);
// The text back from a stored line; a line that is not Base64 gives
// unreadable text, never an error.
QString DecryptAdminText(const QString &stored);

// What the administrator file holds: nothing (no file), something that
// cannot be a name and a password (fewer than two lines, a line that is not
// a stored line, an empty name or password after deciphering), or both.
enum class TAdminFileState { Missing, Damaged, Valid };
// Reads the administrator's login name and password (each trimmed) from the
// two enciphered lines of the file (default: "Pass.txt" beside the program);
// `name` and `password` are set only when the file is valid.
TAdminFileState ReadAdminPassFileState(QString *name, QString *password, const QString &fileName = QString());
// True when the file is valid (see ReadAdminPassFileState).
bool ReadAdminPassFile(QString *name, QString *password, const QString &fileName = QString());
// Writes the two lines (CRLF-terminated), readable by the file's owner only,
// replacing the file only once the new one is complete. False when it could
// not be written, or when the name or password holds a letter that code page
// 1256 lacks (nothing is written then).
bool WriteAdminPassFile(const QString &name, const QString &password, const QString &fileName = QString());
