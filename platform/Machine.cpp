/*
 * Gets facts about the workstation from the operating system: a private temporary folder, an IPv4
 * address, the host name and the user name. userTempDir first tries a per-user folder under the
 * shared temporary folder. If that fails, it falls back to one under the home cache folder, and
 * ownPrivateFolder vets both. The other functions are independent one-step queries.
 */
#include "Machine.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder that is this user's alone: created 0700 when missing; an existing
// one must be a real folder (not a link) owned by this user.
bool ownPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Both creating the folder and finding it already present pass here; any other mkdir error
    // ends the attempt.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow links, so a link placed at this path fails the directory test. The
    // owner must be the effective user, the same id used in the folder's name.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Group and other permission bits on an existing folder are removed, so a folder made earlier
    // with a wider mode becomes private.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return ::access(native.constData(), W_OK | X_OK) == 0;
}

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
}

QString Machine::userTempDir()
{
    const QString shared = QDir::tempPath();
    // For example "/tmp/telvarino-1000" for effective user 1000.
    const QString own = withSlash(shared) + QStringLiteral("telvarino-%1").arg(::geteuid());
    if (ownPrivateFolder(own))
        return withSlash(own);

    const QString cache = QDir::homePath() + QStringLiteral("/.cache/telvarino");
    // mkpath creates the cache parents with default permissions; only the final "tmp" folder is
    // vetted and made private.
    if (QDir().mkpath(cache) && ownPrivateFolder(cache + QStringLiteral("/tmp")))
        return withSlash(cache + QStringLiteral("/tmp"));
    qWarning("no private temporary folder could be used under %s or %s", qPrintable(shared), qPrintable(cache));
    return {};
}

QString Machine::ipv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString Machine::computerName()
{
    return QSysInfo::machineHostName();
}

QString Machine::userName()
{
    // The name is looked up by effective user id; USER is used only when no account entry is
    // found.
    if (const passwd *pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
