#pragma once
#include <QString>
#include <functional>

// Opens a file with the program the desktop associates with its type (the
// exported lists, saved reports). Tests replace the opener so that nothing is
// started on the test machine.
namespace ShellOpen {
using Opener = std::function<bool(const QString &path)>;

// True when the desktop accepted the request.
bool openFile(const QString &path);

// Replaces the opener; an empty function restores the desktop's.
void setOpener(Opener opener);

// Installs an opener that only records the paths while it lives.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};
}
