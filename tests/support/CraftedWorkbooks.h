#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "SheetReader.h"

// Workbooks made byte by byte: small Excel 97-2003 files laid out as the
// compound-file format allows, and crafted .xls and .xlsx files meant to make
// a reader allocate, loop or read what it should not. The sheet reader's tests
// and its benchmark share them.
namespace CraftedWorkbooks {

// A BIFF8 workbook stream: each sheet a name and rows of cells (QString as a
// shared string, a number as NUMBER); empty QVariants are left out.
struct BiffSheet {
    QString name;
    QList<QList<QVariant>> rows;
};
QByteArray biffWorkbook(const QList<BiffSheet> &sheets);

// A version-3 compound file holding the streams in the order given; streams
// under 4,096 bytes go into the mini stream, also in that order.
struct Stream {
    QString name;
    QByteArray data;
};
enum class Tamper { None, LoopStreamChain, StreamChainBeyondFile, StreamSizeBeyondFile, LoopMiniChain,
                    LoopDirectoryChain, LoopDifatChain };
// The tampering concerns the stream named "Workbook".
QByteArray compoundFile(const QList<Stream> &streams, Tamper tamper = Tamper::None);

struct Case {
    QString name;
    SheetWorkbook::Problem problem;
    SheetWorkbook::Limit limit;
    std::function<QString(const QString &dir)> write;   // writes the file into dir, gives its path
};
QList<Case> cases();

}
