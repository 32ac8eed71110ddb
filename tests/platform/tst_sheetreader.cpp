/*
 * Tests the spreadsheet reader against good and damaged workbooks in both the zipped XML format
 * and the older compound-file format. initTestCase caps the address space, writes the member
 * workbook as .xlsx into a temporary folder and locates the stored .xls copy, so every later test
 * depends on it running first. The helpers contentOf and fileWith read fixtures and write derived
 * files into that same folder. The refusal tests build cut, overwritten or hand-built copies
 * there. Separate data-driven tests cover the memory limits on crafted files, the limit messages,
 * number-to-text rendering and spreadsheet date serials.
 */
#include <QtTest>

#include "CraftedWorkbooks.h"
#include "SheetFixture.h"
#include "SheetReader.h"
#include "TestSupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/resource.h>

// The member workbook of SheetFixture, written here as .xlsx and kept beside
// the tests as members.xls (the same cells saved as Excel 97-2003), must read
// the same through both readers. Damaged copies are made from those two.
class TstSheetReader : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Path of the .xlsx written in initTestCase; refusesBadFiles reads its bytes to make damaged
    // copies.
    QString xlsx;
    // Path of the stored .xls fixture under the source tree, checked to exist before any test uses
    // it.
    QString xls;

    // Reads a whole fixture; a fixture that cannot be opened ends the entire run through qFatal,
    // not just the current row.
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(path));
        return f.readAll();
    }
    // Writes content under name inside the temporary folder and returns its path; a short write
    // counts as failure, so a damaged copy is never silently shorter than intended.
    QString fileWith(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Crafted workbooks must be refused within bounded memory: an
        // allocation beyond 2 GB ends this test instead of succeeding.
        const rlimit cap{2048ull << 20, 2048ull << 20};
        // 2048 << 20 bytes is 2 GiB; RLIMIT_AS limits the whole address space of the process, so
        // the cap holds for every later test, not only the crafted ones.
        QVERIFY(setrlimit(RLIMIT_AS, &cap) == 0);
        xlsx = dir.filePath(QStringLiteral("members.xlsx"));
        QVERIFY(SheetFixture::writeXlsx(xlsx, SheetFixture::memberWorkbook()));
        // Regenerating members.xls: keep the .xlsx and save it as Excel 97-2003.
        if (const QByteArray out = qgetenv("TELVARINO_KEEP_SHEET_FIXTURE"); !out.isEmpty())
            QFile::copy(xlsx, QString::fromLocal8Bit(out));
        xls = TestSupport::sourceDir() + QStringLiteral("/tests/platform/fixtures/members.xls");
        QVERIFY2(QFile::exists(xls), qPrintable(xls));
    }

    void readsBothFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
        QTest::newRow("xls") << QStringLiteral("xls");
    }
    // Runs once per format on the same member cells, so any difference between the two readers
    // shows up as a failed row.
    void readsBothFormats()
    {
        QFETCH(QString, file);
        SheetWorkbook book;
        QVERIFY(book.open(file == QLatin1String("xls") ? xls : xlsx));
        QCOMPARE(book.problem(), SheetWorkbook::NoProblem);
        QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("اعضا"), QStringLiteral("Numbers")}));

        // Sheet 0 has 12 columns and 3 data rows; the title row is held apart in titles and is not
        // counted by rowCount.
        const SheetTable &m = book.sheet(0);
        QCOMPARE(m.columnCount(), 12);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.titles.first(), QStringLiteral("كد عضويت"));
        QCOMPARE(m.titles.last(), QStringLiteral("کارت"));
        // Numbers read as typed, text kept letter for letter (Persian yeh and
        // keh not folded), leading zeros of text cells kept.
        QCOMPARE(m.text(0, 0), QStringLiteral("1001"));
        QCOMPARE(m.text(0, 4), QStringLiteral("123"));
        QCOMPARE(m.text(0, 5), QStringLiteral("0012345678"));
        QCOMPARE(m.text(0, 6), QStringLiteral("1385/02/15"));
        QCOMPARE(m.text(0, 10), QStringLiteral("تهران، خيابان آزادي"));
        QCOMPARE(m.text(0, 11), QStringLiteral("00123"));
        QCOMPARE(m.text(1, 1), QStringLiteral("مریم"));
        QCOMPARE(m.text(1, 2), QStringLiteral("کریمی"));
        QCOMPARE(m.text(1, 7), QStringLiteral("9121112233"));
        // An empty cell gives an invalid QVariant, not an empty string.
        QVERIFY(!m.value(1, 3).isValid());
        QCOMPARE(m.text(2, 0), QStringLiteral("123456789012"));
        QCOMPARE(m.text(2, 1), QStringLiteral("  سارا  "));
        // This date cell comes back as a QDate, while the text at (0, 6) stays exactly as typed.
        QCOMPARE(m.value(2, 6), QVariant(QDate(2007, 3, 21)));
        QCOMPARE(m.text(2, 11), QStringLiteral("55"));
        // Column 12 is one past the last of 12 columns, and row 3 is one past the last of 3 rows:
        // reading outside the table gives an invalid QVariant instead of failing.
        QVERIFY(!m.value(2, 12).isValid());
        QVERIFY(!m.value(3, 0).isValid());

        const SheetTable &n = book.sheet(1);
        QCOMPARE(n.titles, (QStringList{QStringLiteral("value"), QStringLiteral("when")}));
        QStringList values;
        for (int r = 0; r < n.rowCount(); ++r)
            values << n.text(r, 0);
        // Each number goes through the reader's text rule: 2.5 keeps its fraction, 1 has no .0,
        // and 1e15 is written out in full without an exponent.
        QCOMPARE(values, (QStringList{"2.5", "1", "1000000000000000", "-3.25", "0.000123"}));
        // A serial with a time of day gives a QDateTime; the whole-day serial on row 2 gives a
        // plain QDate.
        QCOMPARE(n.value(0, 1), QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
        QCOMPARE(n.value(2, 1), QVariant(QDate(1999, 12, 31)));
    }

    // Whatever is wrong with a file, the office gets a message and no sheet.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("problem");
        QTest::newRow("missing file") << "missing" << int(SheetWorkbook::Missing);
        QTest::newRow("empty file") << "empty" << int(SheetWorkbook::Damaged);
        QTest::newRow("plain text") << "text" << int(SheetWorkbook::UnknownFormat);
        QTest::newRow("xls cut short") << "xls-half" << int(SheetWorkbook::Damaged);
        QTest::newRow("xls header only") << "xls-head" << int(SheetWorkbook::Damaged);
        QTest::newRow("xls with its allocation table overwritten") << "xls-fat" << int(SheetWorkbook::Damaged);
        QTest::newRow("xlsx cut short") << "xlsx-half" << int(SheetWorkbook::Damaged);
        QTest::newRow("xlsx with a broken sheet") << "xlsx-xml" << int(SheetWorkbook::Damaged);
        QTest::newRow("a zip that is no workbook") << "zip" << int(SheetWorkbook::UnknownFormat);
    }
    // Both fixture byte arrays are read on every row, even rows that do not use them; each branch
    // leaves the damaged file's path in path, and the missing case points at a name that is never
    // written.
    void refusesBadFiles()
    {
        QFETCH(QString, kind);
        QFETCH(int, problem);
        const QByteArray xlsBytes = contentOf(xls);
        const QByteArray xlsxBytes = contentOf(xlsx);
        QString path;
        if (kind == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("none.xls"));
        } else if (kind == QLatin1String("empty")) {
            path = fileWith(QStringLiteral("empty.xls"), {});
        } else if (kind == QLatin1String("text")) {
            // Semicolon text in a file named .xls must be recognised by its content, giving
            // UnknownFormat rather than Damaged.
            path = fileWith(QStringLiteral("text.xls"), "Name;Family\r\n1;2\r\n");
        } else if (kind == QLatin1String("xls-half")) {
            path = fileWith(QStringLiteral("half.xls"), xlsBytes.left(xlsBytes.size() / 2));
        } else if (kind == QLatin1String("xls-head")) {
            // 512 bytes is exactly the compound-file header, so the file announces sectors it does
            // not hold.
            path = fileWith(QStringLiteral("head.xls"), xlsBytes.left(512));
        } else if (kind == QLatin1String("xls-fat")) {
            QByteArray b = xlsBytes;
            // The first allocation-table sector's number sits at offset 76.
            const quint32 sector = qFromLittleEndian<quint32>(b.constData() + 76);
            // The header takes the first 512 bytes and sectors are 512 bytes long, so sector n
            // starts at 512 + n × 512; for example, sector 3 starts at byte 2048.
            const qsizetype at = 512 + qsizetype(sector) * 512;
            QVERIFY(at + 512 <= b.size());
            // Filling the sector with 0x7f turns every 32-bit entry into 0x7f7f7f7f, a chain link
            // far beyond the sectors this file holds.
            for (int i = 0; i < 512; ++i)
                b[at + i] = char(0x7f);
            path = fileWith(QStringLiteral("fat.xls"), b);
        } else if (kind == QLatin1String("xlsx-half")) {
            // Half a zip loses the central directory kept at its end, so the archive is Damaged
            // rather than of unknown format.
            path = fileWith(QStringLiteral("half.xlsx"), xlsxBytes.left(xlsxBytes.size() / 2));
        } else if (kind == QLatin1String("xlsx-xml")) {
            path = dir.filePath(QStringLiteral("broken.xlsx"));
            QuaZip fresh(path);
            QVERIFY(fresh.open(QuaZip::mdCreate));
            // The content types, workbook and relationships are well formed and name sheet1.xml;
            // only the sheet itself is broken, with its <c> element closed by </row>, so the
            // failure comes from parsing the sheet and not from finding it.
            const QList<QPair<QString, QByteArray>> parts{
                {"[Content_Types].xml", "<Types/>"},
                {"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\" "
                                    "xmlns:r=\"r\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>"},
            };
            for (const auto &[name, data] : parts) {
                QuaZipFile f(&fresh);
                QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
                f.write(data);
                f.close();
            }
            fresh.close();
        } else if (kind == QLatin1String("zip")) {
            // A valid zip holding only a text file can be read as an archive but has no workbook
            // parts, so the expected problem is UnknownFormat.
            path = dir.filePath(QStringLiteral("other.xlsx"));
            QuaZip zip(path);
            QVERIFY(zip.open(QuaZip::mdCreate));
            QuaZipFile f(&zip);
            QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("readme.txt"))));
            f.write("not a workbook");
            f.close();
            zip.close();
        }
        SheetWorkbook book;
        // Every refusal must leave no sheets and a non-empty message, and sheet(0) must still
        // answer with an empty table instead of failing.
        QVERIFY(!book.open(path));
        QCOMPARE(int(book.problem()), problem);
        QCOMPARE(book.sheetCount(), 0);
        QVERIFY(!book.problemMessage().isEmpty());
        QVERIFY(book.sheet(0).titles.isEmpty());
    }

    // A workbook written by another spreadsheet program whose workbook stream
    // is small enough to lie in the compound file's mini stream.
    void readsSmallXls()
    {
        // Opens small.xls from the source tree; if that fails, the reader's own message is shown.
        SheetWorkbook book;
        QVERIFY2(book.open(TestSupport::sourceDir() + QStringLiteral("/tests/platform/fixtures/small.xls")),
                 qPrintable(book.problemMessage()));
        QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("اعضا"), QStringLiteral("Sheet2")}));
        const SheetTable &t = book.sheet(0);
        QCOMPARE(t.titles, (QStringList{QStringLiteral("كد عضويت"), QStringLiteral("نام"), QStringLiteral("تاريخ ثبت"),
                                        QStringLiteral("مبلغ"), QStringLiteral("دو برابر")}));
        QCOMPARE(t.rowCount(), 3);
        // Rows compare as QVariants: numbers become text, the date cell becomes a QDate, and every
        // row holds five entries, with empty cells as invalid QVariants.
        const QList<QList<QVariant>> expected{
            {QStringLiteral("1001"), QStringLiteral("علي"), QDate(2020, 3, 20), QStringLiteral("12.5"),
             QStringLiteral("2002")},
            {QStringLiteral("123456789012"), QStringLiteral("مریم کریمی"), QVariant(), QStringLiteral("-3.25"),
             QStringLiteral("246913578024")},
            {QStringLiteral("0012"), QStringLiteral("  سارا  "), QVariant(), QVariant(), QVariant()},
        };
        QCOMPARE(t.rows, expected);
        // The second sheet has no cells and reports zero rows and zero columns.
        QCOMPARE(book.sheet(1).rowCount(), 0);
        QCOMPARE(book.sheet(1).columnCount(), 0);
    }

    // The compound-file format lets a writer put the workbook stream anywhere
    // in the mini stream, or in sectors of its own: each reads the same.
    void readsWorkbookStreamWhereverKept_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("first in the mini stream") << "first";
        QTest::newRow("in the mini stream after the summaries") << "after";
        QTest::newRow("in sectors of its own") << "large";
    }
    void readsWorkbookStreamWhereverKept()
    {
        QFETCH(QString, layout);
        CraftedWorkbooks::BiffSheet sheet{QStringLiteral("اعضا"),
                                          {{QStringLiteral("كد عضويت"), QStringLiteral("نام")},
                                           {1001.0, QStringLiteral("مریم")},
                                           {1002.5, QVariant()}}};
        // 400 one-cell rows push the workbook stream past 4096 bytes, the compound-file cutoff
        // below which a stream is kept in the mini stream.
        if (layout == QLatin1String("large"))
            for (int r = 0; r < 400; ++r)
                sheet.rows.append(QList<QVariant>{double(r)});
        const QByteArray workbook = CraftedWorkbooks::biffWorkbook({sheet});
        // Guards the layout itself: the two mini-stream rows must build a stream under 4096 bytes,
        // and the large row one at or over it.
        QCOMPARE(workbook.size() < 4096, layout != QLatin1String("large"));
        QList<CraftedWorkbooks::Stream> streams{{QStringLiteral("Workbook"), workbook}};
        // A 300-byte summary stream, small enough for the mini stream; prepending it places the
        // workbook stream after it there.
        const CraftedWorkbooks::Stream summary{QStringLiteral("\x05SummaryInformation"), QByteArray(300, 'S')};
        if (layout == QLatin1String("after"))
            streams.prepend(summary);
        else
            streams.append(summary);
        SheetWorkbook book;
        QVERIFY2(book.open(fileWith(QStringLiteral("layout.xls"), CraftedWorkbooks::compoundFile(streams))),
                 qPrintable(book.problemMessage()));
        const SheetTable &t = book.sheet(0);
        QCOMPARE(t.titles, (QStringList{QStringLiteral("كد عضويت"), QStringLiteral("نام")}));
        QCOMPARE(t.text(0, 0), QStringLiteral("1001"));
        QCOMPARE(t.text(0, 1), QStringLiteral("مریم"));
        QCOMPARE(t.text(1, 0), QStringLiteral("1002.5"));
        QVERIFY(!t.value(1, 1).isValid());
        // Two data rows below the title row, plus 400 for the large layout, gives 402.
        QCOMPARE(t.rowCount(), layout == QLatin1String("large") ? 402 : 2);
    }

    // Files made to harm the station are refused with a message naming what
    // is wrong (for one too large, the limit), within the memory cap set at
    // the start and at once (ctest's timeout ends a hang).
    void refusesCraftedWorkbooks_data()
    {
        QTest::addColumn<int>("index");
        const auto cases = CraftedWorkbooks::cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name.toUtf8().constData()) << i;
    }
    void refusesCraftedWorkbooks()
    {
        QFETCH(int, index);
        // The case is rebuilt from cases() by index, so cases() must return the same list in the
        // same order on each call.
        const CraftedWorkbooks::Case crafted = CraftedWorkbooks::cases().at(index);
        const QString path = crafted.write(dir.path());
        SheetWorkbook book;
        QVERIFY(!book.open(path));
        QCOMPARE(int(book.problem()), int(crafted.problem));
        // limit() is compared on every case, so a problem that is not about size must still report
        // the limit value the crafted case expects.
        QCOMPARE(int(book.limit()), int(crafted.limit));
        // A TooLarge refusal must carry the message naming its limit; any other problem must carry
        // the generic message for that problem.
        QCOMPARE(book.problemMessage(), crafted.problem == SheetWorkbook::TooLarge
                                            ? SheetWorkbook::limitMessage(crafted.limit)
                                            : SheetWorkbook::problemMessage(crafted.problem));
        QCOMPARE(book.sheetCount(), 0);
        // Removing each written file keeps crafted files from piling up in the shared temporary
        // folder.
        QFile::remove(path);
    }

    void limitMessagesNameTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("named");
        // Each message must show the limit figure with thousands separators, followed by its unit
        // word.
        QTest::newRow("data") << int(SheetWorkbook::DataSize) << "256 مگابايت";
        QTest::newRow("cells") << int(SheetWorkbook::Cells) << "1,000,000 خانه";
        QTest::newRow("sheets") << int(SheetWorkbook::Sheets) << "1,000 شيت";
        QTest::newRow("texts") << int(SheetWorkbook::Texts) << "1,000,000 متن";
    }
    void limitMessagesNameTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(QString, named);
        QVERIFY2(SheetWorkbook::limitMessage(SheetWorkbook::Limit(limit)).contains(named),
                 qPrintable(SheetWorkbook::limitMessage(SheetWorkbook::Limit(limit))));
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number without .0") << 1001.0 << "1001";
        QTest::newRow("national code sized") << 1234567890.0 << "1234567890";
        // A large whole number stays in plain digits rather than switching to an exponent form.
        QTest::newRow("beyond the exponent threshold") << 123456789012345.0 << "123456789012345";
        QTest::newRow("large power of ten") << 1e20 << "100000000000000000000";
        QTest::newRow("small fraction") << 0.000012 << "0.000012";
        // As a double, 0.1 + 0.2 is 0.30000000000000004; the expected text keeps too few
        // significant digits for that tail to show.
        QTest::newRow("binary tail dropped") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero must print without a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(SheetCells::numberText(value), expected);
    }

    void dateFromSerial_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("epoch1904");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("first day") << 1.0 << false << QVariant(QDate(1900, 1, 1));
        // In the 1900 system, serial 60 stands for a 29 February 1900 that never existed, so 59 is
        // 28 February and 61 is 1 March.
        QTest::newRow("before the phantom leap day") << 59.0 << false << QVariant(QDate(1900, 2, 28));
        QTest::newRow("after the phantom leap day") << 61.0 << false << QVariant(QDate(1900, 3, 1));
        QTest::newRow("Nowruz 1399") << 43910.0 << false << QVariant(QDate(2020, 3, 20));
        // The fraction .5 is half a day, giving noon, and it turns the result into a QDateTime.
        QTest::newRow("with a time of day") << 43910.5 << false
                                            << QVariant(QDateTime(QDate(2020, 3, 20), QTime(12, 0)));
        // The 1904 system counts 1904-01-01 as serial 0.
        QTest::newRow("1904 system") << 0.0 << true << QVariant(QDate(1904, 1, 1));
        // A negative serial is no date and yields an invalid QVariant.
        QTest::newRow("negative serial") << -1.0 << false << QVariant();
    }
    void dateFromSerial()
    {
        QFETCH(double, serial);
        QFETCH(bool, epoch1904);
        QFETCH(QVariant, expected);
        QCOMPARE(SheetCells::dateFromSerial(serial, epoch1904), expected);
    }
};

QTEST_GUILESS_MAIN(TstSheetReader)
#include "tst_sheetreader.moc"
