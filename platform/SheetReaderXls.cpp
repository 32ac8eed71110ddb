// Excel 97-2003 (.xls) workbooks: the compound file they are kept in, and the
// BIFF records of its workbook stream. Both are read here rather than by a
// library because the file comes from outside: every sector chain, size and
// record length is checked against what the file holds before it is used, and
// the workbook stream is read wherever the compound file keeps it (a small
// one lies in the "mini stream").
#include "Cp1256.h"
#include "SheetReaderParts.h"

#include <QBitArray>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {

using SheetParts::Cell;
using SheetParts::Reading;

quint16 u16At(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
quint32 u32At(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }

// ---- the compound file ----------------------------------------------------

class CompoundFile
{
public:
    enum Result { Read, Absent, Broken, Large };

    explicit CompoundFile(const QString &path) : m_file(path) {}

    // Reads the header, the sector allocation table and the directory; false
    // when any of them is not what a compound file holds.
    bool open();
    bool hasStream(const QString &name) const { return entryOf(name) >= 0; }
    // The whole stream of that name.
    Result readStream(const QString &name, QByteArray *data);

private:
    static constexpr quint32 EndOfChain = 0xFFFFFFFE;
    static constexpr int MiniSectorSize = 64;
    static constexpr quint32 MiniCutoff = 4096;

    struct Entry {
        QString name;
        int type;
        quint32 start;
        quint64 size;
    };

    int entryOf(const QString &name) const;
    // The sector's bytes (those the file holds of it, at most a sector).
    QByteArray sector(quint32 index);
    // The chain of sectors from start in the table: its first `needed`
    // sectors, or all of them when needed is negative. False when it leaves
    // the table's `count` sectors, loops, or ends too early.
    static bool follow(const QList<quint32> &table, quint32 count, quint32 start, qint64 needed,
                       QList<quint32> *chain);
    // `size` bytes from the sectors of a chain in the file.
    bool gather(const QList<quint32> &chain, qint64 size, QByteArray *data);

    QFile m_file;
    qint64 m_fileSize = 0;
    int m_sectorSize = 512;
    quint32 m_sectors = 0;
    quint32 m_miniFatStart = 0;
    quint32 m_miniFatSectors = 0;
    QList<quint32> m_fat;
    QList<Entry> m_entries;
};

QByteArray CompoundFile::sector(quint32 index)
{
    if (index >= m_sectors || !m_file.seek((qint64(index) + 1) * m_sectorSize))
        return {};
    return m_file.read(m_sectorSize);
}

bool CompoundFile::follow(const QList<quint32> &table, quint32 count, quint32 start, qint64 needed,
                          QList<quint32> *chain)
{
    chain->clear();
    if (needed == 0)
        return true;
    // The chain is walked to its end even past the sectors needed: one that
    // loops or leaves the file is no chain a writer made.
    QBitArray seen{qsizetype(count)};
    quint32 at = start;
    while (true) {
        if (at == EndOfChain)
            return needed < 0 || chain->size() == needed;
        if (at >= count || at >= quint32(table.size()) || seen.testBit(at))
            return false;
        seen.setBit(at);
        if (needed < 0 || chain->size() < needed)
            chain->append(at);
        at = table.at(at);
    }
}

bool CompoundFile::gather(const QList<quint32> &chain, qint64 size, QByteArray *data)
{
    data->clear();
    data->reserve(size);
    for (quint32 s : chain) {
        const QByteArray bytes = sector(s);
        const qint64 wanted = std::min<qint64>(m_sectorSize, size - data->size());
        if (bytes.size() < wanted)
            return false;
        data->append(bytes.constData(), wanted);
    }
    return data->size() == size;
}

bool CompoundFile::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_fileSize = m_file.size();
    const QByteArray header = m_file.read(512);
    if (header.size() < 512 || u16At(header, 0x1C) != 0xFFFE || u16At(header, 0x20) != 6
        || u32At(header, 0x38) != MiniCutoff)
        return false;
    const quint16 shift = u16At(header, 0x1E);
    if (shift != 9 && shift != 12)
        return false;
    m_sectorSize = 1 << shift;
    if (m_fileSize <= m_sectorSize)
        return false;
    m_sectors = quint32((m_fileSize - m_sectorSize + m_sectorSize - 1) / m_sectorSize);
    m_miniFatStart = u32At(header, 0x3C);
    m_miniFatSectors = u32At(header, 0x40);
    const quint32 fatSectors = u32At(header, 0x2C);
    if (fatSectors == 0 || fatSectors > m_sectors || m_miniFatSectors > m_sectors)
        return false;

    // Where the allocation table lies: 109 sectors named in the header, the
    // rest in a chain of DIFAT sectors, each naming the next in its last slot.
    QList<quint32> fatAt;
    for (int i = 0; i < 109 && quint32(fatAt.size()) < fatSectors; ++i)
        fatAt.append(u32At(header, 0x4C + 4 * i));
    const int perSector = m_sectorSize / 4;
    QBitArray difatSeen{qsizetype(m_sectors)};
    quint32 difat = u32At(header, 0x44);
    while (quint32(fatAt.size()) < fatSectors) {
        if (difat >= m_sectors || difatSeen.testBit(difat))
            return false;
        difatSeen.setBit(difat);
        const QByteArray bytes = sector(difat);
        if (bytes.size() < m_sectorSize)
            return false;
        for (int i = 0; i < perSector - 1 && quint32(fatAt.size()) < fatSectors; ++i)
            fatAt.append(u32At(bytes, 4 * i));
        difat = u32At(bytes, 4 * (perSector - 1));
    }
    // Only the entries of sectors the file holds matter.
    m_fat.reserve(std::min<qsizetype>(qsizetype(m_sectors), qsizetype(fatSectors) * perSector));
    for (quint32 s : std::as_const(fatAt)) {
        const QByteArray bytes = sector(s);
        if (bytes.size() < m_sectorSize)
            return false;
        for (int i = 0; i < perSector && quint32(m_fat.size()) < m_sectors; ++i)
            m_fat.append(u32At(bytes, 4 * i));
    }

    QList<quint32> chain;
    QByteArray directory;
    if (!follow(m_fat, m_sectors, u32At(header, 0x30), -1, &chain)
        || !gather(chain, qint64(chain.size()) * m_sectorSize, &directory))
        return false;
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const QByteArrayView entry(directory.constData() + at, 128);
        const quint16 nameBytes = u16At(entry, 64);
        Entry e;
        e.type = quint8(entry[66]);
        if (nameBytes >= 2 && nameBytes <= 64)
            for (int i = 0; i + 2 < nameBytes; i += 2)
                e.name.append(QChar(u16At(entry, i)));
        e.start = u32At(entry, 116);
        // Version 3 files keep only the low half of the size.
        e.size = shift == 9 ? u32At(entry, 120) : qFromLittleEndian<quint64>(entry.data() + 120);
        m_entries.append(e);
    }
    return !m_entries.isEmpty() && m_entries.first().type == 5;
}

int CompoundFile::entryOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).type == 2 && m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CompoundFile::Result CompoundFile::readStream(const QString &name, QByteArray *data)
{
    const int index = entryOf(name);
    if (index < 0)
        return Absent;
    const Entry &e = m_entries.at(index);
    if (e.size > quint64(m_fileSize))
        return Broken;
    if (e.size > quint64(SheetWorkbook::MaxDataBytes))
        return Large;
    const qint64 size = qint64(e.size);
    QList<quint32> chain;
    if (size >= MiniCutoff) {
        return follow(m_fat, m_sectors, e.start, (size + m_sectorSize - 1) / m_sectorSize, &chain)
                && gather(chain, size, data)
            ? Read : Broken;
    }

    // A small stream lies in 64-byte pieces of the mini stream, which is the
    // root entry's stream; the mini allocation table says which pieces.
    const Entry &root = m_entries.first();
    if (root.size > quint64(m_fileSize))
        return Broken;
    QByteArray mini, miniFatBytes;
    if (!follow(m_fat, m_sectors, root.start, (qint64(root.size) + m_sectorSize - 1) / m_sectorSize, &chain)
        || !gather(chain, qint64(root.size), &mini)
        || !follow(m_fat, m_sectors, m_miniFatStart, m_miniFatSectors, &chain)
        || !gather(chain, qint64(chain.size()) * m_sectorSize, &miniFatBytes))
        return Broken;
    QList<quint32> miniFat(miniFatBytes.size() / 4);
    for (qsizetype i = 0; i < miniFat.size(); ++i)
        miniFat[i] = u32At(miniFatBytes, 4 * i);
    const quint32 pieces = quint32(mini.size() / MiniSectorSize);
    if (!follow(miniFat, pieces, e.start, (size + MiniSectorSize - 1) / MiniSectorSize, &chain))
        return Broken;
    data->clear();
    data->reserve(size);
    for (quint32 piece : std::as_const(chain))
        data->append(mini.constData() + qsizetype(piece) * MiniSectorSize,
                     std::min<qint64>(MiniSectorSize, size - data->size()));
    return Read;
}

// ---- the workbook stream ---------------------------------------------------

struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

class RecordStream
{
public:
    RecordStream(const QByteArray &stream, qsizetype at) : m_stream(stream), m_at(at) {}
    // The next record; false at the stream's end or when the record claims
    // more bytes than are left (then broken() tells).
    bool next(Record *r)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        const quint16 length = u16At(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size()) {
            m_broken = true;
            return false;
        }
        r->type = u16At(m_stream, m_at);
        r->data = QByteArrayView(m_stream.constData() + m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    int peekType() const { return m_at + 4 <= m_stream.size() ? u16At(m_stream, m_at) : -1; }
    bool broken() const { return m_broken; }

private:
    const QByteArray &m_stream;
    qsizetype m_at;
    bool m_broken = false;
};

enum : quint16 {
    RecFormula = 0x0006, RecEof = 0x000A, RecDateMode = 0x0022, RecFilePass = 0x002F, RecContinue = 0x003C,
    RecCodePage = 0x0042, RecBoundSheet = 0x0085, RecMulRk = 0x00BD, RecRString = 0x00D6, RecXf = 0x00E0,
    RecSst = 0x00FC, RecLabelSst = 0x00FD, RecNumber = 0x0203, RecLabel = 0x0204, RecBoolErr = 0x0205,
    RecString = 0x0207, RecRk = 0x027E, RecFormat = 0x041E, RecBof = 0x0809,
};

// Reads what the records hold, each length checked: a record too short for
// what it must hold marks the stream as damaged.
class BiffText
{
public:
    bool biff8 = true;
    int codePage = 1252;

    // Single-byte text of a BIFF5 workbook, in its code page.
    QString bytesText(QByteArrayView bytes) const
    {
        if (codePage == 1256)
            return Cp1256::decode(bytes.toByteArray());
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
        return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLatin1(bytes);
    }
    // Characters stored one byte each (high byte zero) or two.
    static QString chars(QByteArrayView d, qsizetype count, bool wide)
    {
        if (!wide)
            return QString::fromLatin1(d.first(count));
        QString s(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            s[i] = QChar(u16At(d, 2 * i));
        return s;
    }
    // A string of a record at `at`: BIFF8's count, flags and characters
    // (count of lengthBytes), BIFF5's count and code-page bytes.
    bool read(QByteArrayView d, qsizetype at, int lengthBytes, QString *text) const
    {
        if (at + lengthBytes > d.size())
            return false;
        const qsizetype count = lengthBytes == 1 ? quint8(d[at]) : u16At(d, at);
        at += lengthBytes;
        if (!biff8) {
            if (at + count > d.size())
                return false;
            *text = bytesText(d.sliced(at, count));
            return true;
        }
        if (at + 1 > d.size())
            return false;
        const quint8 flags = quint8(d[at++]);
        if (flags & 0x08) at += 2;   // rich text runs: a count, the runs after the text
        if (flags & 0x04) at += 4;   // phonetic data: its size, the data after the text
        const bool wide = flags & 0x01;
        if (at + count * (wide ? 2 : 1) > d.size())
            return false;
        *text = chars(d.sliced(at), count, wide);
        return true;
    }
};

// The shared string table: the SST record and the CONTINUE records after it,
// where a string's characters may go on in the next record behind a fresh
// flags byte.
class SstReader
{
public:
    SstReader(const QList<QByteArrayView> &parts) : m_parts(parts) {}

    bool read(QStringList *texts, Reading &reading)
    {
        if (!take(8))
            return reading.fail(SheetWorkbook::Damaged);
        const quint32 unique = u32At(m_last, 4);
        if (unique > quint32(SheetWorkbook::MaxTexts))
            return reading.tooLarge(SheetWorkbook::Texts);
        for (quint32 i = 0; i < unique; ++i) {
            if (!left())
                break;   // fewer strings than counted: those named later read as empty
            if (!take(3))
                return reading.fail(SheetWorkbook::Damaged);
            qsizetype count = u16At(m_last, 0);
            const quint8 flags = quint8(m_last[2]);
            bool wide = flags & 0x01;
            qint64 after = 0;
            if ((flags & 0x08)) {
                if (!take(2)) return reading.fail(SheetWorkbook::Damaged);
                after += 4 * qint64(u16At(m_last, 0));
            }
            if ((flags & 0x04)) {
                if (!take(4)) return reading.fail(SheetWorkbook::Damaged);
                after += u32At(m_last, 0);
            }
            QString text;
            while (count > 0) {
                if (m_at == m_parts.value(m_part).size()) {
                    // The characters go on in the next record, which starts
                    // with their flags again.
                    if (++m_part >= m_parts.size() || m_parts.at(m_part).isEmpty())
                        return reading.fail(SheetWorkbook::Damaged);
                    wide = quint8(m_parts.at(m_part)[0]) & 0x01;
                    m_at = 1;
                }
                const qsizetype room = (m_parts.at(m_part).size() - m_at) / (wide ? 2 : 1);
                const qsizetype n = std::min(count, room);
                if (n == 0)
                    return reading.fail(SheetWorkbook::Damaged);
                text += BiffText::chars(m_parts.at(m_part).sliced(m_at), n, wide);
                m_at += n * (wide ? 2 : 1);
                count -= n;
            }
            if (!skip(after))
                return reading.fail(SheetWorkbook::Damaged);
            texts->append(text);
        }
        return true;
    }

private:
    bool left() const
    {
        return m_part < m_parts.size()
            && (m_at < m_parts.at(m_part).size() || m_part + 1 < m_parts.size());
    }
    // The next n bytes, which lie in one record (a record boundary before
    // them is passed).
    bool take(qsizetype n)
    {
        if (m_part < m_parts.size() && m_at == m_parts.at(m_part).size() && m_part + 1 < m_parts.size()) {
            ++m_part;
            m_at = 0;
        }
        if (m_part >= m_parts.size() || m_at + n > m_parts.at(m_part).size())
            return false;
        m_last = m_parts.at(m_part).sliced(m_at, n);
        m_at += n;
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (m_part >= m_parts.size())
                return false;
            const qint64 here = std::min<qint64>(n, m_parts.at(m_part).size() - m_at);
            m_at += here;
            n -= here;
            if (n > 0) {
                ++m_part;
                m_at = 0;
            }
        }
        return true;
    }

    const QList<QByteArrayView> &m_parts;
    qsizetype m_part = 0;
    qsizetype m_at = 0;
    QByteArrayView m_last;
};

QString biffError(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

double rkNumber(quint32 rk)
{
    double d;
    if (rk & 0x02) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 0x01 ? d / 100 : d;
}

struct SheetEntry {
    quint32 offset;
    QString name;
};

class BiffWorkbook
{
public:
    BiffWorkbook(const QByteArray &stream, Reading &reading) : m_stream(stream), m_reading(reading) {}

    bool read()
    {
        if (!readGlobals())
            return false;
        for (const SheetEntry &sheet : std::as_const(m_sheets))
            if (!readSheet(sheet))
                return false;
        return true;
    }

private:
    bool damaged() { return m_reading.fail(SheetWorkbook::Damaged); }

    QVariant number(double d, quint16 xf) const
    {
        if (xf < m_dateXf.size() && m_dateXf.at(xf))
            return SheetCells::dateFromSerial(d, m_epoch1904);
        return SheetCells::numberText(d);
    }

    bool readGlobals()
    {
        RecordStream records(m_stream, 0);
        Record r;
        if (!records.next(&r) || r.type != RecBof || r.data.size() < 4 || u16At(r.data, 2) != 0x0005)
            return damaged();
        const quint16 version = u16At(r.data, 0);
        if (version != 0x0600 && version != 0x0500)
            return damaged();
        m_text.biff8 = version == 0x0600;
        QHash<int, QString> formats;
        QList<quint16> xfFormats;
        int sheets = 0;
        while (records.next(&r) && r.type != RecEof) {
            const QByteArrayView d = r.data;
            switch (r.type) {
            case RecFilePass:
                return m_reading.fail(SheetWorkbook::Encrypted);
            case RecCodePage:
                if (d.size() >= 2) m_text.codePage = u16At(d, 0);
                break;
            case RecDateMode:
                m_epoch1904 = d.size() >= 2 && u16At(d, 0) == 1;
                break;
            case RecBoundSheet: {
                if (++sheets > SheetWorkbook::MaxSheets)
                    return m_reading.tooLarge(SheetWorkbook::Sheets);
                QString name;
                if (d.size() < 6 || !m_text.read(d, 6, 1, &name))
                    return damaged();
                if (quint8(d[5]) == 0)   // a worksheet; charts and macro sheets hold no table
                    m_sheets.append({u32At(d, 0), name});
                break;
            }
            case RecFormat: {
                QString code;
                if (d.size() < 2 || !m_text.read(d, 2, m_text.biff8 ? 2 : 1, &code))
                    return damaged();
                formats.insert(u16At(d, 0), code);
                break;
            }
            case RecXf:
                if (d.size() < 4)
                    return damaged();
                xfFormats.append(u16At(d, 2));
                break;
            case RecSst: {
                QList<QByteArrayView> parts{d};
                while (records.peekType() == RecContinue && records.next(&r))
                    parts.append(r.data);
                if (!SstReader(parts).read(&m_shared, m_reading))
                    return false;
                break;
            }
            default: break;
            }
        }
        if (records.broken() || r.type != RecEof || m_sheets.isEmpty())
            return damaged();
        for (quint16 f : std::as_const(xfFormats))
            m_dateXf.append(SheetParts::isDateFormat(f, formats.value(f)));
        return true;
    }

    bool readSheet(const SheetEntry &sheet)
    {
        if (sheet.offset >= quint32(m_stream.size()))
            return damaged();
        RecordStream records(m_stream, sheet.offset);
        Record r;
        if (!records.next(&r) || r.type != RecBof)
            return damaged();
        QList<Cell> cells;
        int depth = 0;                 // charts inside the sheet have BOF..EOF of their own
        int formulaRow = -1, formulaColumn = -1;   // a formula whose text result follows
        const auto add = [&](int row, int column, QVariant value) {
            if (column > 255)
                return damaged();
            return m_reading.addCell(cells, row, column, std::move(value));
        };
        while (records.next(&r)) {
            const QByteArrayView d = r.data;
            if (r.type == RecBof) { ++depth; continue; }
            if (r.type == RecEof) {
                if (depth-- == 0) break;
                continue;
            }
            if (depth > 0)
                continue;
            switch (r.type) {
            case RecNumber: {
                if (d.size() < 14) return damaged();
                if (!add(u16At(d, 0), u16At(d, 2), number(qFromLittleEndian<double>(d.data() + 6), u16At(d, 4))))
                    return false;
                break;
            }
            case RecRk:
                if (d.size() < 10) return damaged();
                if (!add(u16At(d, 0), u16At(d, 2), number(rkNumber(u32At(d, 6)), u16At(d, 4))))
                    return false;
                break;
            case RecMulRk: {
                if (d.size() < 6) return damaged();
                const quint16 row = u16At(d, 0);
                const quint16 first = u16At(d, 2);
                for (qsizetype k = 0; 4 + 6 * k + 6 <= d.size() - 2; ++k)
                    if (!add(row, first + k,
                             number(rkNumber(u32At(d, 4 + 6 * k + 2)), u16At(d, 4 + 6 * k))))
                        return false;
                break;
            }
            case RecLabel:
            case RecRString: {
                QString text;
                if (d.size() < 6 || !m_text.read(d, 6, 2, &text)) return damaged();
                if (!add(u16At(d, 0), u16At(d, 2), text)) return false;
                break;
            }
            case RecLabelSst: {
                if (d.size() < 10) return damaged();
                const quint32 i = u32At(d, 6);
                if (!add(u16At(d, 0), u16At(d, 2), i < quint32(m_shared.size()) ? m_shared.at(i) : QString()))
                    return false;
                break;
            }
            case RecBoolErr: {
                if (d.size() < 8) return damaged();
                const quint8 v = quint8(d[6]);
                const QString text = d[7] ? biffError(v) : QString(v ? QStringLiteral("1") : QStringLiteral("0"));
                if (!add(u16At(d, 0), u16At(d, 2), text)) return false;
                break;
            }
            case RecFormula: {
                if (d.size() < 14) return damaged();
                const quint16 row = u16At(d, 0), column = u16At(d, 2);
                QVariant value;
                if (u16At(d, 12) != 0xFFFF) {
                    value = number(qFromLittleEndian<double>(d.data() + 6), u16At(d, 4));
                } else {
                    switch (quint8(d[6])) {
                    case 0: formulaRow = row; formulaColumn = column; break;   // text in the STRING record
                    case 1: value = quint8(d[8]) ? QStringLiteral("1") : QStringLiteral("0"); break;
                    case 2: value = biffError(quint8(d[8])); break;
                    default: value = QString(); break;
                    }
                }
                if (value.isValid() && !add(row, column, value))
                    return false;
                break;
            }
            case RecString: {
                QString text;
                if (!m_text.read(d, 0, 2, &text)) return damaged();
                if (formulaRow >= 0 && !add(formulaRow, formulaColumn, text))
                    return false;
                formulaRow = -1;
                break;
            }
            default: break;
            }
        }
        if (records.broken() || r.type != RecEof)
            return damaged();
        return m_reading.addSheet(sheet.name, std::move(cells));
    }

    const QByteArray &m_stream;
    Reading &m_reading;
    BiffText m_text;
    bool m_epoch1904 = false;
    QList<SheetEntry> m_sheets;
    QStringList m_shared;
    QList<bool> m_dateXf;
};

} // namespace

bool SheetParts::readXls(const QString &path, Reading &reading)
{
    CompoundFile file(path);
    if (!file.open())
        return reading.fail(SheetWorkbook::Damaged);
    // A password-protected .xlsx is a compound file holding the encrypted package.
    if (file.hasStream(QStringLiteral("EncryptedPackage")))
        return reading.fail(SheetWorkbook::Encrypted);
    QByteArray stream;
    CompoundFile::Result result = file.readStream(QStringLiteral("Workbook"), &stream);
    if (result == CompoundFile::Absent)   // Excel 5.0/95
        result = file.readStream(QStringLiteral("Book"), &stream);
    switch (result) {
    case CompoundFile::Read: break;
    case CompoundFile::Large: return reading.tooLarge(SheetWorkbook::DataSize);
    case CompoundFile::Absent:
    case CompoundFile::Broken: return reading.fail(SheetWorkbook::Damaged);
    }
    return BiffWorkbook(stream, reading).read();
}
