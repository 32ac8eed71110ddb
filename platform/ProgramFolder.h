#pragma once
#include <QString>

// The program folder ("beside the program"): the folder of the executable,
// with the contents of install/ beside it. Files there are found without
// regard to letter case: their names mix ".Wav" and ".wav", "pVip" and "pVIP",
// as they were written on a system that ignored case.
namespace ProgramFolder {
// The folder, ending with "/". TELVARINO_PROGRAM_DIR names another folder
// (the tests run from their own folder and use the build's program folder).
QString path();
// Makes path() return `folder` (tests); an empty text restores the default.
void setPath(const QString &folder);

// The path of a file or folder beside the program, each component matched
// without regard to case ("pVIP\\Salam.WAV" finds "pVip/salam.wav").
// Components that do not exist are kept as given, so the result is also
// where a new file of that name is to be written.
QString file(const QString &relative);

// The same match below any folder. "\\" and "/" both separate components;
// a component that exists exactly as given wins over other spellings, else
// the first match in name order.
QString resolveNoCase(const QString &base, const QString &relative);
}
