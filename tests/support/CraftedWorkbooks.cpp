/*
 * Builds deliberately malformed or oversized spreadsheet files for tests. Each case pairs an
 * expected problem and limit with a function that writes the file into a given directory. Legacy
 * workbooks are built as BIFF8 record streams by biffWorkbook and assemble. compoundFile then
 * wraps them in a compound file whose sector, mini-stream, directory and DIFAT chains a Tamper
 * value can bend. Zip-based workbooks go through writeXlsx and writeZip, and declareSize patches a
 * written zip in place; cases() only gathers writers, and nothing is written until one runs.
 */
#include "CraftedWorkbooks.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace CraftedWorkbooks {

namespace {

// Allocation-table markers as used below: EndOfChain ends a chain, FreeSector fills unused slots,
// and FatSector marks sectors holding the table itself; NoStream fills empty directory links.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 NoStream = 0xFFFFFFFF;

// Writes little-endian over bytes that must already exist at `at`; the array is never grown.
void put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
QByteArray le16(quint16 v) { QByteArray b(2, 0); put16(b, 0, v); return b; }
QByteArray le32(quint32 v) { QByteArray b(4, 0); put32(b, 0, v); return b; }
// Copies the UTF-16 code units in host byte order, two bytes each, with no terminator.
QByteArray utf16(const QString &s) { return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2); }

// The data length is cast to 16 bits, so callers keep record data under 65536 bytes.
QByteArray record(quint16 type, const QByteArray &data) { return le16(type) + le16(quint16(data.size())) + data; }
// Always 20 bytes: a 4-byte header and 16 data bytes. assemble relies on this through
// bof(5).size(); kind 5 is used for globals and 0x10 for sheets.
QByteArray bof(quint16 kind) { return record(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6)); }
QByteArray eof() { return record(0x000A, {}); }
QByteArray number(int row, int column, double v)
{
    // Row, column and a zero word, then eight bytes that the double fills at offset 6 in host byte
    // order; the whole record is 18 bytes.
    QByteArray d = le16(quint16(row)) + le16(quint16(column)) + le16(0) + QByteArray(8, 0);
    std::memcpy(d.data() + 6, &v, 8);
    return record(0x0203, d);
}
QByteArray labelSst(int row, int column, quint32 index)
{
    return record(0x00FD, le16(quint16(row)) + le16(quint16(column)) + le16(0) + le32(index));
}
QByteArray dimensions(quint32 rows, quint16 columns)
{
    // Declares rows 0 up to `rows` and columns 0 up to `columns`, which can far exceed the cells
    // actually written.
    return record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
}
// A BIFF8 string: count, flags (wide), UTF-16 characters.
QByteArray biffString(const QString &s) { return le16(quint16(s.size())) + QByteArray(1, 1) + utf16(s); }

// Globals (BOF, the body given, a BOUNDSHEET per sheet, EOF) and the sheets'
// substreams after them, each BOUNDSHEET holding its sheet's offset.
QByteArray assemble(const QByteArray &globalsBody, const QList<QPair<QString, QByteArray>> &sheets)
{
    QList<QByteArray> bounds;
    // Globals size before any sheet. For an empty body and one sheet "a": 20 (BOF) + 4 (EOF) + 14
    // (BOUNDSHEET: 4 header, 8 fixed, 2 name) = 38, which becomes that sheet's offset.
    qsizetype size = bof(5).size() + globalsBody.size() + eof().size();
    for (const auto &sheet : sheets)
        size += 4 + 8 + sheet.first.size() * 2;
    QByteArray tail;
    for (const auto &[name, body] : sheets) {
        // Each offset is the full globals size plus the bodies of earlier sheets, so bodies follow
        // in list order. The name length takes one byte.
        bounds.append(record(0x0085, le32(quint32(size + tail.size())) + QByteArray(2, 0)
                                          + QByteArray(1, char(name.size())) + QByteArray(1, 1) + utf16(name)));
        tail += body;
    }
    // The layout must match the size computed above: BOF, body, each BOUNDSHEET, EOF, then the
    // sheet bodies.
    QByteArray out = bof(5) + globalsBody;
    for (const QByteArray &b : bounds)
        out += b;
    return out + eof() + tail;
}

} // namespace

// Text cells go into one shared-string table in the globals, so string indices run across all
// sheets in encounter order.
QByteArray biffWorkbook(const QList<BiffSheet> &sheets)
{
    QStringList strings;
    QList<QPair<QString, QByteArray>> bodies;
    // Counts every non-empty cell of every sheet, numbers included; it becomes the first count in
    // the string table header.
    int cells = 0;
    for (const BiffSheet &s : sheets) {
        int columns = 0;
        QByteArray body;
        for (int r = 0; r < s.rows.size(); ++r) {
            const auto &row = s.rows.at(r);
            // The widest row sets the declared column count.
            columns = std::max(columns, int(row.size()));
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &v = row.at(c);
                // An invalid QVariant is a gap: it gets no record and no count, but it still takes
                // up its row and column position.
                if (!v.isValid())
                    continue;
                ++cells;
                // Duplicate texts are appended again, so the total and unique counts written below
                // are equal.
                if (v.typeId() == QMetaType::QString) {
                    strings.append(v.toString());
                    body += labelSst(r, c, quint32(strings.size() - 1));
                } else {
                    body += number(r, c, v.toDouble());
                }
            }
        }
        // The row count is the list size, so trailing empty rows still enlarge the declared area.
        bodies.append({s.name, bof(0x10) + dimensions(quint32(s.rows.size()), quint16(columns)) + body + eof()});
    }
    // The shared strings, going on in CONTINUE records between strings.
    QByteArray sst;
    QByteArray current = le32(quint32(cells)) + le32(quint32(strings.size()));
    quint16 type = 0x00FC;
    for (const QString &s : std::as_const(strings)) {
        const QByteArray one = biffString(s);
        // A string is never split. Once adding it would take the data past 8224 bytes, the filled
        // record is flushed and later strings go into 0x003C records. For example, "code" takes 2
        // + 1 + 8 = 11 bytes.
        if (current.size() + one.size() > 8224) {
            sst += record(type, current);
            type = 0x003C;
            current.clear();
        }
        current += one;
    }
    // The last record is always written, so with no strings the table is just its eight-byte
    // header.
    sst += record(type, current);
    return assemble(record(0x0042, le16(1200)) + sst, bodies);
}

// Sector n starts at byte 512 + 512·n, after the header. Each allocation-table index equals its
// sector number because `fat` and `sectors` grow together.
QByteArray compoundFile(const QList<Stream> &streams, Tamper tamper)
{
    QByteArray sectors;
    QList<quint32> fat;
    // Splits data into zero-padded 512-byte sectors and links each new entry from the previous
    // one, leaving the last at EndOfChain. Empty data gives an empty chain. For example, 1100
    // bytes become sectors n, n+1 and n+2.
    const auto allocate = [&](const QByteArray &data) -> QList<quint32> {
        QList<quint32> chain;
        for (qsizetype at = 0; at < data.size(); at += 512) {
            QByteArray piece = data.mid(at, 512);
            piece.append(QByteArray(512 - piece.size(), 0));
            chain.append(quint32(fat.size()));
            fat.append(EndOfChain);
            if (chain.size() > 1)
                fat[chain.at(chain.size() - 2)] = chain.last();
            sectors += piece;
        }
        return chain;
    };

    // Small streams in 64-byte pieces of the mini stream.
    QByteArray mini;
    QList<quint32> miniFat;
    QList<quint32> starts, workbookMini;
    for (const Stream &s : streams) {
        // Streams of 4096 bytes or more are placed in regular sectors later. Empty streams get
        // EndOfChain as their start and no storage.
        if (s.data.size() >= 4096 || s.data.isEmpty()) {
            starts.append(EndOfChain);
            continue;
        }
        // A small stream's chain starts at the next free mini-table slot, and its 64-byte pieces
        // sit at the matching positions in `mini`.
        const quint32 first = quint32(miniFat.size());
        starts.append(first);
        for (qsizetype at = 0; at < s.data.size(); at += 64) {
            // Points the previous piece's entry, still EndOfChain, at the slot about to be added,
            // linking the pieces in order.
            if (at > 0)
                miniFat.last() = quint32(miniFat.size());
            // Records the Workbook stream's slots so LoopMiniChain can send its last piece back to
            // its first.
            if (s.name == QLatin1String("Workbook"))
                workbookMini.append(quint32(miniFat.size()));
            miniFat.append(EndOfChain);
            QByteArray piece = s.data.mid(at, 64);
            mini += piece + QByteArray(64 - piece.size(), 0);
        }
    }
    if (tamper == Tamper::LoopMiniChain && !workbookMini.isEmpty())
        miniFat[workbookMini.last()] = workbookMini.first();
    // The mini stream itself is stored in regular sectors, described by the root entry.
    const QList<quint32> rootChain = allocate(mini);
    QByteArray miniFatBytes;
    for (quint32 v : std::as_const(miniFat))
        miniFatBytes += le32(v);
    // FreeSector fills out the last mini-table sector. With no small streams the table stays
    // empty, no sector is allocated and the header records EndOfChain.
    while (miniFatBytes.size() % 512)
        miniFatBytes += le32(FreeSector);
    const QList<quint32> miniFatChain = allocate(miniFatBytes);

    QList<quint32> workbookChain;
    for (int i = 0; i < streams.size(); ++i) {
        // Uses the same 4096 cutoff as above, so each non-empty stream lands in exactly one place;
        // empty streams keep EndOfChain.
        if (streams.at(i).data.size() < 4096)
            continue;
        const QList<quint32> chain = allocate(streams.at(i).data);
        starts[i] = chain.first();
        if (streams.at(i).name == QLatin1String("Workbook"))
            workbookChain = chain;
    }

    // The directory: the root, then each stream as the right sibling of the one before.
    const auto entry = [](const QString &name, int type, quint32 right, quint32 child, quint32 start, quint32 size) {
        // Entries are 128 bytes. The length at 64 counts the name bytes plus a two-byte
        // terminator, so "Workbook" gives 18.
        QByteArray e(128, 0);
        const QByteArray n = utf16(name);
        std::memcpy(e.data(), n.constData(), n.size());
        put16(e, 64, quint16(n.size() + 2));
        e[66] = char(type);
        e[67] = 1;
        // The left link is always NoStream, so the streams form a line of right siblings under the
        // root.
        put32(e, 68, NoStream);
        put32(e, 72, right);
        put32(e, 76, child);
        put32(e, 116, start);
        put32(e, 120, size);
        return e;
    };
    // The root is entry 0, with entry 1 as its child; its start and size describe the mini stream.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, NoStream, streams.isEmpty() ? NoStream : 1,
                                 rootChain.isEmpty() ? EndOfChain : rootChain.first(), quint32(mini.size()));
    for (int i = 0; i < streams.size(); ++i) {
        quint32 size = quint32(streams.at(i).data.size());
        if (tamper == Tamper::StreamSizeBeyondFile && streams.at(i).name == QLatin1String("Workbook"))
            size = 50 * 1024 * 1024;
        // Stream i is entry i + 1 and names entry i + 2 as its right sibling; the last one names
        // none.
        directory += entry(streams.at(i).name, 2, i + 1 < streams.size() ? quint32(i + 2) : NoStream, NoStream,
                           starts.at(i), size);
    }
    // Four entries fill a sector. One stream gives two entries, so two empty ones are added.
    while (directory.size() % 512)
        directory += entry(QString(), 0, NoStream, NoStream, 0, 0);
    const QList<quint32> directoryChain = allocate(directory);

    // Tampering runs after every chain is laid out, so only table entries change and the sector
    // contents stay as written.
    if (tamper == Tamper::LoopStreamChain && !workbookChain.isEmpty())
        fat[workbookChain.last()] = workbookChain.first();
    if (tamper == Tamper::StreamChainBeyondFile && !workbookChain.isEmpty())
        fat[workbookChain.first()] = 100000;
    if (tamper == Tamper::LoopDirectoryChain)
        fat[directoryChain.last()] = directoryChain.first();

    // A DIFAT sector naming the allocation table sectors and then itself.
    quint32 difatSector = EndOfChain;
    // Reserves a zero sector for the DIFAT before the table size is computed, so the table covers
    // it too.
    if (tamper == Tamper::LoopDifatChain) {
        difatSector = quint32(fat.size());
        fat.append(0xFFFFFFFC);
        sectors += QByteArray(512, 0);
    }
    // The allocation table covers every sector, its own included.
    quint32 fatCount = 1;
    // Finds the fewest table sectors whose entries cover every sector, themselves included. With
    // 200 entries, one sector would need 201·4 = 804 > 512 bytes; two need 202·4 = 808 ≤ 1024, so
    // fatCount is 2.
    while ((quint32(fat.size()) + fatCount) * 4 > fatCount * 512)
        ++fatCount;
    // The table sectors come last, after every other sector.
    const quint32 firstFat = quint32(fat.size());
    for (quint32 i = 0; i < fatCount; ++i)
        fat.append(FatSector);
    QByteArray fatBytes;
    for (quint32 v : std::as_const(fat))
        fatBytes += le32(v);
    while (fatBytes.size() % 512)
        fatBytes += le32(FreeSector);
    sectors += fatBytes;
    if (difatSector != EndOfChain) {
        QByteArray d;
        // Writes 127 entries naming the first table sector, then a next-DIFAT link naming this
        // same sector, so the DIFAT chain returns to itself.
        for (int i = 0; i < 127; ++i)
            d += le32(firstFat);
        d += le32(difatSector);
        // Fills the sector reserved above, now that firstFat is known.
        sectors.replace(qsizetype(difatSector) * 512, 512, d);
    }

    QByteArray header(512, 0);
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    // Shifts 9 and 6 give the 512-byte sectors and 64-byte mini pieces used above.
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    // With DIFAT tampering, the header claims 400 table sectors, more than its 109 slots can list.
    // The rest can only be reached through the looping DIFAT chain.
    put32(header, 0x2C, difatSector != EndOfChain ? 400 : fatCount);
    put32(header, 0x30, directoryChain.first());
    // 4096 matches the cutoff used above for mini-stream placement.
    put32(header, 0x38, 4096);
    put32(header, 0x3C, miniFatChain.isEmpty() ? EndOfChain : miniFatChain.first());
    put32(header, 0x40, quint32(miniFatChain.size()));
    put32(header, 0x44, difatSector);
    // Claims three DIFAT sectors while only one exists.
    put32(header, 0x48, difatSector != EndOfChain ? 3 : 0);
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i,
              quint32(i) < fatCount ? firstFat + quint32(i) : (difatSector != EndOfChain ? firstFat : FreeSector));
    return header + sectors;
}

namespace {

// Stops the run through qFatal if the file cannot be opened or is written short. Returns the path
// so case writers can return it directly.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // Removes any earlier file so the archive is created from scratch.
    QFile::remove(path);
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("cannot write %s", qPrintable(path));
    for (const auto &[name, data] : parts) {
        QuaZipFile f(&zip);
        // Each part is deflated at compression level 1.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1))
            qFatal("cannot write %s", qPrintable(path));
        f.write(data);
        f.close();
    }
    zip.close();
    return path;
}

// A one-sheet workbook (or as many sheets as `sheets` lists, all naming
// sheet1.xml) with the sheet's XML and any further parts.
QString writeXlsx(const QString &path, const QByteArray &sheetXml, int sheets = 1,
                  const QByteArray &target = "worksheets/sheet1.xml",
                  const QList<QPair<QString, QByteArray>> &more = {})
{
    // Every sheet uses relationship rId1, so all sheets name one part. Names run s1, s2 and so on,
    // with matching sheet ids.
    QByteArray list;
    for (int i = 1; i <= sheets; ++i)
        list += "<sheet name=\"s" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
              + "\" r:id=\"rId1\"/>";
    // The sheet XML is always stored as xl/worksheets/sheet1.xml, even when `target` points
    // elsewhere.
    QList<QPair<QString, QByteArray>> parts{
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + list + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"" + target + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetXml + "</sheetData></worksheet>"},
    };
    parts += more;
    return writeZip(path, parts);
}

// Row number and reference are taken verbatim, so cases can pass malformed ones.
QByteArray oneCell(const QByteArray &rowNumber, const QByteArray &reference)
{
    return "<row r=\"" + rowNumber + "\"><c r=\"" + reference + "\"><v>1</v></c></row>";
}

// Sets the size the zip's directory declares for one part, as a crafted
// file may (the part itself stays small).
void declareSize(const QString &path, const QByteArray &part, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    // Reads the whole archive, patches it and writes it back over the same bytes. The length never
    // changes, so no truncation is needed.
    QByteArray b = f.readAll();
    // Walks each central-directory header by its signature: name length at +28, name at +46,
    // uncompressed size at +24. Local headers keep their real sizes.
    for (qsizetype at = b.indexOf("PK\x01\x02"); at >= 0; at = b.indexOf("PK\x01\x02", at + 4)) {
        const quint16 nameLength = qFromLittleEndian<quint16>(b.constData() + at + 28);
        if (b.mid(at + 46, nameLength) == part)
            put32(b, at + 24, size);
    }
    f.seek(0);
    f.write(b);
}

// 400 number records of 18 bytes each take the stream past 7200 bytes, over the 4096 cutoff. It
// therefore gets a regular sector chain, which the stream-chain tampering needs.
QByteArray paddedWorkbook()
{
    BiffSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("code")}}};
    for (int r = 1; r <= 400; ++r)
        sheet.rows.append(QList<QVariant>{double(r)});
    return biffWorkbook({sheet});
}

// Two cells keep the stream under 4096 bytes, so it sits in the mini stream as LoopMiniChain
// requires.
QByteArray smallWorkbook()
{
    return biffWorkbook({{QStringLiteral("Sheet1"), {{QStringLiteral("code")}, {1001.0}}}});
}

QString xls(const QString &dir, const QString &name, const QByteArray &workbook, Tamper tamper = Tamper::None)
{
    // Names the stream Workbook, the name compoundFile's tampering looks for.
    return writeFile(QDir(dir).filePath(name), compoundFile({{QStringLiteral("Workbook"), workbook}}, tamper));
}

} // namespace

QList<Case> cases()
{
    using W = SheetWorkbook;
    const auto at = [](const QString &dir, const char *name) { return QDir(dir).filePath(QLatin1String(name)); };
    QList<Case> list;
    const auto add = [&](const char *name, W::Problem problem, W::Limit limit,
                         std::function<QString(const QString &)> write) {
        list.append({QLatin1String(name), problem, limit, std::move(write)});
    };
    // Each case writes ref.xlsx holding a single cell with the given row and reference, expected
    // as Damaged.
    const auto garbage = [&](const char *name, QByteArray row, QByteArray ref) {
        add(name, W::Damaged, W::NoLimit, [=](const QString &dir) {
            return writeXlsx(QDir(dir).filePath(QStringLiteral("ref.xlsx")), oneCell(row, ref));
        });
    };

    add("xlsx: cells at A1 and XFD1048576", W::TooLarge, W::Cells, [=](const QString &dir) {
        // Only two cells, yet they span from A1 to XFD1048576.
        return writeXlsx(at(dir, "corners.xlsx"), oneCell("1", "A1") + oneCell("1048576", "XFD1048576"));
    });
    add("xlsx: 20,000 rows with one cell in column XFD", W::TooLarge, W::Cells, [=](const QString &dir) {
        QByteArray rows;
        for (int r = 1; r <= 20000; ++r)
            rows += oneCell(QByteArray::number(r), "XFD" + QByteArray::number(r));
        return writeXlsx(at(dir, "wide.xlsx"), rows);
    });
    add("xlsx: a sheet declared to inflate to 3 GB", W::TooLarge, W::DataSize, [=](const QString &dir) {
        // 100,000 spaces compress to very little, and the central directory then claims 3 << 30
        // bytes for the sheet.
        const QString path = writeXlsx(at(dir, "bomb.xlsx"), QByteArray(100000, ' '));
        declareSize(path, "xl/worksheets/sheet1.xml", 3u << 30);
        return path;
    });
    add("xlsx: 2,000 sheets naming one part", W::TooLarge, W::Sheets, [=](const QString &dir) {
        return writeXlsx(at(dir, "sheets.xlsx"), oneCell("1", "A1"), 2000);
    });
    add("xlsx: two sheets naming one part", W::Damaged, W::NoLimit, [=](const QString &dir) {
        // The same shared-part layout as above, with too few sheets to reach the limit.
        return writeXlsx(at(dir, "twice.xlsx"), oneCell("1", "A1"), 2);
    });
    add("xlsx: 5 million shared strings declared", W::TooLarge, W::Texts, [=](const QString &dir) {
        return writeXlsx(at(dir, "sst.xlsx"), oneCell("1", "A1"), 1, "worksheets/sheet1.xml",
                         {{"xl/sharedStrings.xml", "<sst uniqueCount=\"5000000\"><si><t>a</t></si></sst>"}});
    });
    add("xlsx: more shared strings than the limit, none declared", W::TooLarge, W::Texts, [=](const QString &dir) {
        return writeXlsx(at(dir, "sst2.xlsx"), oneCell("1", "A1"), 1, "worksheets/sheet1.xml",
                         {{"xl/sharedStrings.xml",
                           "<sst>" + QByteArray("<si><t>a</t></si>").repeated(W::MaxTexts + 1) + "</sst>"}});
    });
    add("xlsx: more elements than the cells allow", W::TooLarge, W::Cells, [=](const QString &dir) {
        // Writes 3·MaxCells + 1 empty elements and no cells.
        return writeXlsx(at(dir, "elements.xlsx"), QByteArray("<x/>").repeated(3 * W::MaxCells + 1));
    });
    garbage("xlsx: row beyond 1,048,576", "1048577", "A1048577");
    garbage("xlsx: column past XFD", "1", "XFE1");
    garbage("xlsx: column letters overflowing a number", "1", "MWLQKWX1");
    garbage("xlsx: negative row", "-1", "A-1");
    garbage("xlsx: row that is no number", "x", "Ax");
    garbage("xlsx: reference without letters", "1", "1");
    garbage("xlsx: row zero", "0", "A0");
    add("xlsx: relationship target leaving the package", W::Damaged, W::NoLimit, [=](const QString &dir) {
        // The target climbs out of the xl folder with "..".
        return writeXlsx(at(dir, "escape.xlsx"), oneCell("1", "A1"), 1, "../../etc/passwd");
    });
    add("xlsx: entities declared in the sheet", W::Damaged, W::NoLimit, [=](const QString &dir) {
        const QString path = at(dir, "entities.xlsx");
        // Entity a holds ten characters, and each later entity holds ten references to the one
        // before, so j expands to 10^10 characters.
        QByteArray dtd = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">";
        for (int i = 1; i < 10; ++i)
            dtd += "<!ENTITY " + QByteArray(1, char('a' + i)) + " \""
                 + QByteArray("&" + QByteArray(1, char('a' + i - 1)) + ";").repeated(10) + "\">";
        dtd += "]>";
        // Written through writeZip directly because the DTD must come before <worksheet>, which
        // writeXlsx always opens itself.
        return writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                               {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" r:id=\"rId1\"/>"
                                                   "</sheets></workbook>"},
                               {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" "
                                                              "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                               {"xl/worksheets/sheet1.xml",
                                dtd + "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&j;</t>"
                                      "</is></c></row></sheetData></worksheet>"}});
    });

    add("xls: the workbook's sector chain loops", W::Damaged, W::NoLimit, [=](const QString &dir) {
        return xls(dir, QStringLiteral("loop.xls"), paddedWorkbook(), Tamper::LoopStreamChain);
    });
    add("xls: the workbook's mini stream chain loops", W::Damaged, W::NoLimit, [=](const QString &dir) {
        return xls(dir, QStringLiteral("miniloop.xls"), smallWorkbook(), Tamper::LoopMiniChain);
    });
    add("xls: a sector beyond the file", W::Damaged, W::NoLimit, [=](const QString &dir) {
        return xls(dir, QStringLiteral("beyond.xls"), paddedWorkbook(), Tamper::StreamChainBeyondFile);
    });
    add("xls: a stream larger than the file", W::Damaged, W::NoLimit, [=](const QString &dir) {
        return xls(dir, QStringLiteral("size.xls"), paddedWorkbook(), Tamper::StreamSizeBeyondFile);
    });
    add("xls: the directory's chain loops", W::Damaged, W::NoLimit, [=](const QString &dir) {
        return xls(dir, QStringLiteral("dirloop.xls"), smallWorkbook(), Tamper::LoopDirectoryChain);
    });
    add("xls: the DIFAT chain loops", W::Damaged, W::NoLimit, [=](const QString &dir) {
        // The small workbook lands in the mini stream and 250,000 zero bytes in regular sectors.
        return writeFile(at(dir, "difat.xls"), compoundFile({{QStringLiteral("Workbook"), smallWorkbook()},
                                                             {QStringLiteral("Padding"), QByteArray(250000, 0)}},
                                                            Tamper::LoopDifatChain));
    });
    add("xls: cells at A1 and IV65536 (declared 65,536 x 256)", W::TooLarge, W::Cells, [=](const QString &dir) {
        // Of 65536 rows, only the first and last get a cell. Two records are written under
        // declared dimensions of 65536 × 256, and row index 65535 still fits 16 bits.
        BiffSheet sheet{QStringLiteral("Sheet1"), QList<QList<QVariant>>(65536)};
        sheet.rows.first() = {QStringLiteral("a")};
        sheet.rows.last() = QList<QVariant>(256);
        sheet.rows.last().last() = 1.0;
        return xls(dir, QStringLiteral("corners.xls"), biffWorkbook({sheet}));
    });
    add("xls: 5 million shared strings declared", W::TooLarge, W::Texts, [=](const QString &dir) {
        // Built directly so both counts can claim 5,000,000 while one string follows; the sheet is
        // an empty BOF/EOF pair.
        const QByteArray sst = record(0x00FC, le32(5000000) + le32(5000000) + biffString(QStringLiteral("a")));
        return xls(dir, QStringLiteral("sst.xls"), assemble(sst, {{QStringLiteral("a"), bof(0x10) + eof()}}));
    });
    add("xls: a shared string longer than its record", W::Damaged, W::NoLimit, [=](const QString &dir) {
        // Declares 500 characters with flag 0 but supplies three bytes.
        const QByteArray sst = record(0x00FC, le32(1) + le32(1) + le16(500) + QByteArray(1, 0) + "abc");
        return xls(dir, QStringLiteral("sst2.xls"), assemble(sst, {{QStringLiteral("a"), bof(0x10) + eof()}}));
    });
    add("xls: 2,000 sheets", W::TooLarge, W::Sheets, [=](const QString &dir) {
        QList<QPair<QString, QByteArray>> sheets;
        for (int i = 0; i < 2000; ++i)
            sheets.append({QString::number(i), bof(0x10) + eof()});
        return xls(dir, QStringLiteral("sheets.xls"), assemble({}, sheets));
    });
    add("xls: a record longer than the stream", W::Damaged, W::NoLimit, [=](const QString &dir) {
        // The globals body holds a record header declaring 0x2000 data bytes, followed by only one
        // byte.
        return xls(dir, QStringLiteral("record.xls"),
                   assemble(le16(0x0031) + le16(0x2000) + "x", {{QStringLiteral("a"), bof(0x10) + eof()}}));
    });
    add("xls: a sheet beyond the stream", W::Damaged, W::NoLimit, [=](const QString &dir) {
        QByteArray b = assemble({}, {{QStringLiteral("a"), bof(0x10) + eof()}});
        // Byte 24 is the first BOUNDSHEET's offset field: the 20-byte BOF plus that record's
        // 4-byte header. It is pushed far past the stream.
        put32(b, bof(5).size() + 4, 0x7FFFFFF0);
        return xls(dir, QStringLiteral("offset.xls"), b);
    });
    add("xls: a password-protected workbook", W::Encrypted, W::NoLimit, [=](const QString &dir) {
        // The globals hold a 0x002F record of 54 bytes, which this case expects to be read as a
        // password.
        return xls(dir, QStringLiteral("filepass.xls"),
                   assemble(record(0x002F, QByteArray(54, 1)), {{QStringLiteral("a"), bof(0x10) + eof()}}));
    });
    add("xlsx saved with a password (a compound file)", W::Encrypted, W::NoLimit, [=](const QString &dir) {
        // A compound file rather than a zip: EncryptionInfo (200 bytes) goes to the mini stream
        // and EncryptedPackage (9000 bytes) to regular sectors.
        return writeFile(at(dir, "locked.xlsx"),
                         compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, 4)},
                                       {QStringLiteral("EncryptedPackage"), QByteArray(9000, 7)}}));
    });
    return list;
}

} // namespace CraftedWorkbooks
