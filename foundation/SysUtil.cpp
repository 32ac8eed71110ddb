/*
 * Turns date-time values into Jalali date texts and back, reads the server's clock, builds
 * database connection settings from the settings file, copies files with a progress bar, and
 * enciphers the administrator file. Date texts pass through the Jalali converter, with
 * ZeroDateTime() standing for "no date" on both sides. The connection path runs from
 * ConnectFromIni or AttachDbConnectionString through BuildConnectionString to TConnectionSettings.
 * The administrator file path runs from WriteAdminPassFile through EncryptAdminText and, on
 * reading, from ReadAdminPassFileState through adminLine and DecryptAdminText; both sides depend
 * on the same key and zero-block register.
 */
#include "SysUtil.h"
#include "BrDateForm.h"
#include "DateEdit.h"
#include "Jalali.h"
#include "Tools.h"

#include "Cp1256.h"
#include "IniFile.h"
#include "KeyboardLayout.h"
#include "Machine.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "Rc6.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSaveFile>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QString BlankDateMask()
{
    return QStringLiteral("    /  /  ");
}

QString LeftToRightRun(const QString &text)
{
    // The isolate pair keeps the wrapped run's own left-to-right order without changing the
    // direction of the text around it.
    return QChar(0x2066) + text + QChar(0x2069);   // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE
}

QDate ZeroDate()
{
    // This is the zero day of the old data; IsZeroDate and JalaliStrToDate both compare against
    // it.
    return QDate(1899, 12, 30);
}

QDateTime ZeroDateTime()
{
    return QDateTime(ZeroDate(), QTime(0, 0));
}

bool IsZeroDate(const QDateTime &value)
{
    // A null or invalid value counts as no date, so callers never pass an invalid date to the
    // Jalali converter.
    return !value.isValid() || (value.date() == ZeroDate() && value.time() == QTime(0, 0));
}

bool IsZeroDate(const QDate &value)
{
    return !value.isValid() || value == ZeroDate();
}

namespace {

QString pad2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString jalaliText(const QDate &date)
{
    const Jalali::Date j = Jalali::fromGregorian(date);
    if (!j.isValid())
        return BlankDateMask();
    // The year is not padded, while month and day are always two digits, so a year of four digits
    // gives the ten-character text (plus the mark) that the fixed-position helpers below expect.
    return RightToLeftMark + QString::number(j.year) + QLatin1Char('/') + pad2(j.month) + QLatin1Char('/')
        + pad2(j.day);
}

// Only ASCII digits are accepted, and an empty view fails, so an empty year, month or day part
// makes JalaliStrToDate fail.
bool asciiDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}

QString DateToJalaliStr(const QDateTime &value)
{
    if (IsZeroDate(value))
        return BlankDateMask();
    return jalaliText(value.date());
}

QString DateToJalaliStr(const QDate &value)
{
    if (IsZeroDate(value))
        return BlankDateMask();
    return jalaliText(value);
}

QDateTime JalaliStrToDate(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    QString s = text;
    // The mark is stripped first, so text from DateToJalaliStr reads back directly.
    if (s.startsWith(RightToLeftMark))
        s.remove(0, 1);
    // Empty texts are checked before splitting, so the blank mask gives ZeroDateTime() with *ok
    // still true instead of failing on its blank parts.
    if (s.trimmed().isEmpty() || s == BlankDateMask() || s == QStringLiteral("13  /  /  "))
        return ZeroDateTime();

    // Every rejection after this point returns a null QDateTime and clears *ok, which is how
    // callers tell a wrong text from an empty one.
    auto fail = [ok] {
        if (ok)
            *ok = false;
        return QDateTime();
    };
    const QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return fail();
    QString year = parts[0].trimmed();
    const QString month = parts[1].trimmed();
    const QString day = parts[2].trimmed();
    // Parts are trimmed before these checks, so "1390/ 7/5" passes: month "7" and day "5" are one
    // digit each.
    if (!asciiDigits(year) || year.size() > 4 || !asciiDigits(month) || month.size() > 2 || !asciiDigits(day)
        || day.size() > 2)
        return fail();
    // Worked example: "90/07/05" gives year "1390", so the converter receives 1390, 7, 5. A one-
    // or three-digit year is passed on unchanged.
    if (year.size() == 2)
        year.prepend(QStringLiteral("13"));
    // The converter decides whether the day exists, so an invalid day such as 1402/12/30 fails
    // here rather than in the digit checks.
    const QDate date = Jalali::toGregorian(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid())
        return fail();
    return QDateTime(date, QTime(0, 0));
}

bool IsValidJalaliDate(const QString &text)
{
    // Unlike JalaliStrToDate, this accepts no leading mark, no padding spaces and no two-digit
    // year: exactly four, two and two digits at fixed places.
    if (text.size() != 10 || text[4] != QLatin1Char('/') || text[7] != QLatin1Char('/'))
        return false;
    const QStringView v(text);
    if (!asciiDigits(v.mid(0, 4)) || !asciiDigits(v.mid(5, 2)) || !asciiDigits(v.mid(8, 2)))
        return false;
    return Jalali::isValid(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
}

QString YearOfDateStr(const QString &text, bool fourDigits)
{
    // With fourDigits false the last two digits are taken, so "1390/07/05" gives "90".
    return fourDigits ? text.mid(0, 4) : text.mid(2, 2);
}

QString MonthOfDateStr(const QString &text)
{
    return text.mid(5, 2);
}

QString DayOfDateStr(const QString &text)
{
    return text.mid(8, 2);
}

namespace {
// Indexed by Sunday 0 .. Saturday 6.
const char16_t *const WeekdayNames[] = {u"يكشنبه", u"دوشنبه", u"سه شنبه", u"چهارشنبه",
                                        u"پنجشنبه", u"جمعه",  u"شنبه"};
const char16_t *const WeekdayLetters[] = {u"ي", u"د", u"س", u"چ", u"پ", u"ج", u"ش"};

int sundayFirstIndex(const QDateTime &value)
{
    // Qt numbers Monday 1 to Sunday 7. Taking the value modulo 7 maps Sunday to 0 and leaves
    // Monday to Saturday as 1 to 6, which matches the order of both tables.
    return value.date().dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
}
}

QString WeekdayName(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return QString::fromUtf16(WeekdayNames[sundayFirstIndex(value)]);
}

QString WeekdayLetter(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return QString::fromUtf16(WeekdayLetters[sundayFirstIndex(value)]);
}

QDateTime GetServerDate(QSqlQuery &query, QString *error)
{
    // The query's own text is run again, so the caller gets a fresh clock reading on each call;
    // finish() first releases the previous result set.
    const QString sql = query.lastQuery();
    query.finish();
    if (!query.exec(sql) || !query.next()) {
        if (error)
            *error = query.lastError().text();
        return {};
    }
    // The column is found by name rather than position, so the station's date query may return
    // other columns too.
    const int column = query.record().indexOf(QStringLiteral("DateServer"));
    if (column < 0) {
        if (error)
            *error = QStringLiteral("DateServer column missing");
        return {};
    }
    return query.value(column).toDateTime();
}

QDateTime GetServerDate(const QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    // The query is only prepared here; the overload above runs it through lastQuery(), so the
    // prepared text has to be in place before that call.
    if (!query.prepare(QStringLiteral("SELECT clock_timestamp()::timestamp(3) AS DateServer"))) {
        if (error)
            *error = query.lastError().text();
        return {};
    }
    return GetServerDate(query, error);
}

void PickDateForEdit(TDateEdit *edit)
{
    if (!edit)
        return;
    // The picker is parented to the edit's window so that it stays modal over it.
    TBrDateForm form(edit->window());
    form.SetDateText(edit->text());
    if (form.exec() != QDialog::Accepted)
        return;
    const QString picked = form.GetDateText();
    edit->SetDateText(picked);
    // SetDateText may refuse or change the text, and a beep is the only sign of that to the user.
    if (edit->text() != picked)
        SystemBeep(); // outside the edit's bounds, or the edit is read-only
}

QString RightPart(const QString &text, int n)
{
    return text.right(n);
}

QString ReplaceFirst(const QString &text, const QString &searched, const QString &replacement)
{
    if (searched.isEmpty())
        return text;
    // Worked example: ReplaceFirst("a-b-c", "-", "+") finds index 1 and returns "a+b-c". An empty
    // search text returns the text unchanged instead of inserting at position 0.
    const qsizetype at = text.indexOf(searched, 0, Qt::CaseSensitive);
    if (at < 0)
        return text;
    return text.left(at) + replacement + text.mid(at + searched.size());
}

bool IsDigitsOnly(const QString &text)
{
    // An empty text counts as digits only here, though asciiDigits alone rejects it.
    return text.isEmpty() || asciiDigits(text);
}

bool ContainsPersianText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The letters of code page 1256 that count as Persian script: peh,
        // tcheh, jeh, gaf, the Arabic comma and question mark, hamza to ghain,
        // feh to yeh and the vowel marks. Keheh (byte 152) does not count.
        // Persian yeh is taken as its Arabic form, as the code page
        // conversion of the station does.
        if (u == 0x067E || u == 0x0686 || u == 0x0698 || u == 0x06AF || u == 0x060C || u == 0x061F
            || (u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x0652) || u == 0x06CC)
            return true;
    }
    return false;
}

QString SmsLengthInfo(const QString &text)
{
    QString s = text;
    // Line feeds are removed before counting, so they do not use up message length.
    s.remove(QLatin1Char('\n'));
    const int length = int(s.size());
    // The total is the count after line feeds are removed.
    const QString total = QStringLiteral("\r\nكل كاراكتر :") + QString::number(length);
    if (ContainsPersianText(s)) {
        if (length > 70) {
            // This is a rounded-up division into 67-character parts. Worked example: 71 characters
            // gives (71+66)/67 = 2 messages with 2*67-71 = 63 characters still free.
            const int parts = (length + 66) / 67;
            return QStringLiteral("تعداد پيامك فارسي :") + QString::number(parts) + QStringLiteral("-  ")
                + QString::number(parts * 67 - length) + total;
        }
        return QStringLiteral("تعداد پيامك فارسي :1-  ") + QString::number(70 - length) + total;
    }
    if (length > 160) {
        // The same rounding with 157-character parts. Worked example: 161 characters gives
        // (161+156)/157 = 2 messages and 314-161 = 153 free.
        const int parts = (length + 156) / 157;
        return QStringLiteral("تعداد پيامك لاتين :") + QString::number(parts) + QStringLiteral("-")
            + QString::number(parts * 157 - length) + total;
    }
    return QStringLiteral("تعداد پيامك لاتين :1- ") + QString::number(160 - length) + total;
}

QString TwoDigitStr(int n)
{
    // Only 1 to 9 are padded, so 0 gives "0", and negative or larger numbers are left as they are.
    if (n >= 1 && n <= 9)
        return QLatin1Char('0') + QString::number(n);
    return QString::number(n);
}

QString DropLastFourChars(const QString &text)
{
    // Worked example: "abcdefg" gives "abc". Texts of four characters or fewer give an empty
    // string, and the rest is trimmed.
    return text.left(qMax<qsizetype>(0, text.size() - 4)).trimmed();
}

// --- Connection settings -----------------------------------------------------

TConnectionSettings BuildConnectionString(const QString &server, const QString &type, const QString &user,
                                          const QString &databaseName, const QString &password)
{
    TConnectionSettings s;
    const QString kind = type.trimmed();
    // The type is compared case-insensitively after trimming. An unknown type returns early with
    // only error set, so databaseName and host stay empty.
    if (kind.compare(QLatin1String("WIN"), Qt::CaseInsensitive) == 0) {
        s.login = TConnectionSettings::SystemUser;
        s.userName = Machine::userName();
    } else if (kind.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) {
        s.login = TConnectionSettings::ServerLogin;
        s.userName = user;
        // A password that is empty after trimming leaves s.password unset, but a non-empty one is
        // kept untrimmed.
        if (!password.trimmed().isEmpty())
            s.password = password;
    } else {
        s.error = QStringLiteral("unknown authentication type '%1' (WIN or SQL)").arg(type);
        return s;
    }
    s.databaseName = databaseName;

    const QString where = server.trimmed();
    // "." selects the local socket folder and the local port, while a leading "/" is taken as a
    // socket folder with the default port.
    if (where == QLatin1String(".")) {
        s.hostName = TConnectionSettings::localSocketFolder();
        s.port = TConnectionSettings::localPort();
    } else if (where.startsWith(QLatin1Char('/'))) {
        s.hostName = where;
    } else {
        // The last comma splits host from port. Worked example: "db1, 5433" gives host "db1" and
        // port 5433. "db1,abc" keeps host "db1" but sets error, which makes the settings invalid.
        const int comma = where.lastIndexOf(QLatin1Char(','));
        s.hostName = (comma < 0 ? where : where.left(comma)).trimmed();
        if (comma >= 0) {
            bool ok = false;
            const int port = where.mid(comma + 1).trimmed().toInt(&ok);
            if (ok && port > 0 && port < 65536)
                s.port = port;
            else
                s.error = QStringLiteral("bad port in server '%1' (host,port)").arg(server);
        }
    }
    return s;
}

bool ConnectFromIni(QSqlDatabase &db, const QString &section, const QString &fileName)
{
    const QString path = ProgramFolder::file(fileName);
    // The check comes before db.close(), so a missing file leaves an open connection open.
    if (!QFileInfo(path).isFile())
        return false;
    const TIniFile ini(path);
    const QString server = ini.readString(section, QStringLiteral("Server"), QStringLiteral("."));
    db.close();
    const TConnectionSettings settings = BuildConnectionString(
        server, ini.readString(section, QStringLiteral("Type"), QStringLiteral("WIN")),
        ini.readString(section, QStringLiteral("User"), QStringLiteral("sa")),
        ini.readString(section, QStringLiteral("DataBaseName")), ini.readString(section, QStringLiteral("Pass")));
    // The settings are applied even when invalid; the validity check then returns false without
    // trying to open.
    settings.applyTo(db);
    if (!settings.isValid())
        return false;
    return db.open();
}

TConnectionSettings AttachDbConnectionString()
{
    // Only the Server, Type, User and Pass keys of the DataBase section are read; the database
    // name is always postgres.
    const QString path = ProgramFolder::file(QStringLiteral("InitPrg.ini"));
    if (!QFileInfo(path).isFile()) {
        TConnectionSettings none;
        none.error = QStringLiteral("InitPrg.ini is missing");
        return none;
    }
    const TIniFile ini(path);
    const QString section = QStringLiteral("DataBase");
    // The same rules as the station's own connection, type case included, so
    // that whenever the station can connect, the maintenance step can too.
    return BuildConnectionString(ini.readString(section, QStringLiteral("Server"), QStringLiteral(".")),
                                 ini.readString(section, QStringLiteral("Type"), QStringLiteral("WIN")),
                                 ini.readString(section, QStringLiteral("User"), QStringLiteral("sa")),
                                 QStringLiteral("postgres"), ini.readString(section, QStringLiteral("Pass")));
}

// --- The workstation -----------------------------------------------------------

QString GetStationCode()
{
    const QString dir = GetTempDir();
    if (!dir.isEmpty()) {
        // GetTempDir ends with "/", so the file name is appended directly. An empty temp folder
        // skips straight to the warning.
        QFile file(dir + QStringLiteral("IpSt.txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readLine()).trimmed();
    }
    // When the code is unknown, the user is warned and "0" is returned as the code.
    MessageDlgPersian(QString(),
                      QString::fromUtf16(u"کاربر گرامي : ") + QLatin1Char('\r') + QString::fromUtf16(u"کد دستگاه شما مشخص نيست. لطفا با مدير سيستم تماس بگيريد."),
                      mbOK, mtWarning);
    return QStringLiteral("0");
}

QString GetTempDir()
{
    return Machine::userTempDir();
}

QString GetComputerNameStr()
{
    return Machine::computerName();
}

void SwitchKeyboardLayout(const QString &letter)
{
    // Any letter other than E or F, including an empty one, changes nothing.
    if (letter.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        KeyboardLayout::request(QLatin1String(KeyboardLayout::English));
    else if (letter.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        KeyboardLayout::request(QLatin1String(KeyboardLayout::Persian));
}

int CopyProgressStep(qint64 size)
{
    // Worked example: a size of 1000 gives a step of 1000, and 4096 gives 2. Sizes above the int
    // range are capped first, so the step fits an int.
    const qint64 max = qMin<qint64>(size, std::numeric_limits<int>::max());
    return int(max < 2049 ? max : max / 2048);
}

bool CopyFileWithProgress(const QString &source, const QString &target, QProgressBar *bar)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    const int step = CopyProgressStep(size);
    if (bar) {
        // The range is capped the same way as the step, so setValue never receives a value beyond
        // int.
        bar->setRange(0, int(qMin<qint64>(size, std::numeric_limits<int>::max())));
        bar->setValue(0);
    }
    // The step is capped at the bar's maximum, so repeated steps on a small file cannot overshoot.
    auto stepIt = [&] {
        if (bar)
            bar->setValue(int(qMin<qint64>(qint64(bar->value()) + step, bar->maximum())));
    };

    // QSaveFile writes to a temporary file and replaces the target only on commit(), which keeps
    // an existing target intact when the copy fails.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    bool complete = true;
    QByteArray block(16384, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        // The bar moves once after each read and once after each write, so a block moves it twice,
        // including the final zero-length read.
        stepIt();
        if (got < 0) {
            complete = false;
            break;
        }
        if (got == 0)
            break;
        const qint64 written = out.write(block.constData(), got);
        stepIt();
        if (written != got) {
            complete = false;
            break;
        }
    }
    // A read or write failure, or a failed commit, discards the temporary file and the function
    // returns false.
    if (!complete || !out.commit()) {
        out.cancelWriting();
        return false;
    }
    if (bar)
        bar->setValue(bar->maximum());
    QFile done(target);
    // The target is reopened in Append mode so that it is not truncated; setFileTime needs an open
    // file. A failure here leaves the copy in place and does not change the result.
    if (done.open(QIODevice::Append))
        done.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// --- The administrator file --------------------------------------------------

namespace {
// The fixed pass phrase of the administrator file: every station that reads
// existing "Pass.txt" files must keep it.
constexpr char kPassPhrase[] = "Kv7Rq2Xm9Tz4Lw8Np3Hs6Jd1.Fb5Gc0Ya";
// The phrase length, excluding the terminator, is fixed at 33 bytes because that is exactly what
// adminKey hashes.
static_assert(sizeof kPassPhrase - 1 == 33);

QByteArray adminKey()
{
    // The MD5 digest of the phrase gives the 16-byte RC6 key. It is recomputed on each call and
    // never stored.
    CryptoPP::Weak::MD5 md5;
    QByteArray digest(int(CryptoPP::Weak::MD5::DIGESTSIZE), Qt::Uninitialized);
    md5.CalculateDigest(reinterpret_cast<CryptoPP::byte *>(digest.data()),
                        reinterpret_cast<const CryptoPP::byte *>(kPassPhrase), sizeof kPassPhrase - 1);
    return digest;
}

// The first register: the key's encryption of a zero block.
QByteArray adminRegister(const QByteArray &key)
{
    // The zero block is used as the feedback register, so the same key and text always give the
    // same cipher, as the header promises.
    return Rc6::encryptBlock(key, QByteArray(Rc6::BlockSize, '\0'));
}

QString adminFilePath(const QString &fileName)
{
    // An empty file name means Pass.txt in the program folder.
    return fileName.isEmpty() ? ProgramFolder::file(QStringLiteral("Pass.txt")) : fileName;
}
}

QString EncryptAdminText(const QString &plain)
{
    const QByteArray key = adminKey();
    // CFB-8 keeps the length, so n code page 1256 bytes give n cipher bytes before Base64, and an
    // empty text gives an empty line.
    const QByteArray cipher = Rc6::cfb8Encrypt(key, adminRegister(key), Cp1256::encode(plain));
    return QString::fromLatin1(cipher.toBase64());
}

QString DecryptAdminText(const QString &stored)
{
    const QByteArray key = adminKey();
    // Invalid Base64 is decoded leniently here, so bad input gives garbage text rather than an
    // error; adminLine filters it out.
    const QByteArray cipher = QByteArray::fromBase64(stored.toLatin1());
    return Cp1256::decode(Rc6::cfb8Decrypt(key, adminRegister(key), cipher));
}

namespace {
// One stored line back as text, or a null string when the line cannot have
// been written by EncryptAdminText of a name or password: not Base64, empty,
// or deciphering to control characters (a file edited by hand, cut short or
// written under another key).
QString adminLine(const QByteArray &stored)
{
    // Trimming removes the "\r" that CRLF lines leave after splitting on "\n".
    const QByteArray line = stored.trimmed();
    // Base64 of these lines is always padded to a multiple of four characters, so any other length
    // cannot be a stored line.
    if (line.isEmpty() || line.size() % 4 != 0)
        return QString();
    // A strict decode is used only as a check; the text itself still comes from DecryptAdminText.
    const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString text = DecryptAdminText(QString::fromLatin1(line)).trimmed();
    for (const QChar c : text) {
        // Deciphering under another key yields random bytes, which almost always include control
        // or unassigned characters; this is how such a line is rejected.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_NotAssigned
            || c == QChar::ReplacementCharacter)
            return QString();
    }
    // An empty result becomes a null string, so callers only need to test isEmpty().
    return text.isEmpty() ? QString() : text;
}
}

TAdminFileState ReadAdminPassFileState(QString *name, QString *password, const QString &fileName)
{
    QFile file(adminFilePath(fileName));
    if (!file.exists())
        return TAdminFileState::Missing;
    // A file that exists but cannot be opened counts as damaged, not missing.
    if (!file.open(QIODevice::ReadOnly))
        return TAdminFileState::Damaged;
    // The trailing CRLF leaves an empty third element, and it is ignored; only the first two lines
    // are read.
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QString storedName = lines.size() > 0 ? adminLine(lines.at(0)) : QString();
    const QString storedPassword = lines.size() > 1 ? adminLine(lines.at(1)) : QString();
    if (storedName.isEmpty() || storedPassword.isEmpty())
        return TAdminFileState::Damaged;
    // The outputs are written only after both lines pass, so a damaged file leaves the caller's
    // strings untouched.
    if (name)
        *name = storedName;
    if (password)
        *password = storedPassword;
    return TAdminFileState::Valid;
}

bool ReadAdminPassFile(QString *name, QString *password, const QString &fileName)
{
    return ReadAdminPassFileState(name, password, fileName) == TAdminFileState::Valid;
}

bool WriteAdminPassFile(const QString &name, const QString &password, const QString &fileName)
{
    // A letter without a byte in code page 1256 would be written as "?" and
    // the password could never be typed again.
    if (!Cp1256::canEncode(name.trimmed()) || !Cp1256::canEncode(password.trimmed()))
        return false;
    // Both values are trimmed both for the code page check and for encryption, so what is stored
    // matches what ReadAdminPassFileState returns.
    const QByteArray text = EncryptAdminText(name.trimmed()).toLatin1() + "\r\n"
        + EncryptAdminText(password.trimmed()).toLatin1() + "\r\n";
    const QString path = adminFilePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Only the owner reads the administrator's password, even enciphered.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The permissions are set again on the final path after commit, so the renamed file carries
    // owner-only access. A false result can still follow a successful commit.
    return file.write(text) == text.size() && file.commit()
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
