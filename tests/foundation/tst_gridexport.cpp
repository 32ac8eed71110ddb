#include <QtTest>
#include <QRegularExpression>

#include "GridExport.h"

// The list windows' SYLK export read back the way spreadsheet readers read
// it: records end at any line end, and a string cell ends at its closing
// quote. Each case puts one awkward character in a title, a header and a cell.
class TstGridExport : public QObject
{
    Q_OBJECT

    // The records of a SYLK file as a reader splits them: at CR and LF and at
    // the other line ends some readers honour.
    static QStringList records(const QByteArray &sylk)
    {
        static const QRegularExpression ends(QStringLiteral("[\\r\\n\\x{0b}\\x{0c}\\x{1c}-\\x{1e}\\x{85}\\x{2028}\\x{2029}]+"));
        return QString::fromUtf8(sylk).split(ends, Qt::SkipEmptyParts);
    }

    // The text of the string cell at (y, x), with the format's escapes undone.
    static QString cell(const QStringList &recs, int y, int x)
    {
        const QString head = QStringLiteral("C;Y%1;X%2;K\"").arg(y).arg(x);
        for (const QString &r : recs)
            if (r.startsWith(head) && r.endsWith(QLatin1Char('"'))) {
                QString t = r.mid(head.size(), r.size() - head.size() - 1);
                t.replace(QLatin1String("\x1b :"), QLatin1String("\n"));
                t.replace(QLatin1String(";;"), QLatin1String(";"));
                return t;
            }
        return QStringLiteral("<missing>");
    }

private Q_SLOTS:
    void controlCharactersStayInTheirCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain Persian") << "علی; رضایی" << "علی; رضایی";
        QTest::newRow("LF") << "یک\nدو" << "یک\nدو";
        QTest::newRow("CR LF") << "یک\r\nدو" << "یک\nدو";
        QTest::newRow("lone CR") << "یک\rدو" << "یک\nدو";
        QTest::newRow("line separator") << QString("یک") + QChar(0x2028) + "دو" << "یک\nدو";
        QTest::newRow("paragraph separator") << QString("یک") + QChar(0x2029) + "دو" << "یک\nدو";
        QTest::newRow("next line (NEL)") << QString("یک") + QChar(0x85) + "دو" << "یک\nدو";
        QTest::newRow("vertical tab") << "a\vb" << "a b";
        QTest::newRow("form feed") << "a\fb" << "a b";
        QTest::newRow("record separator") << "a\x1e" "b" << "a b";
        QTest::newRow("escape posing as a line break") << "a\x1b :b" << "a  :b";
        QTest::newRow("tab") << "a\tb" << "a b";
    }
    void controlCharactersStayInTheirCell()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        GridExport::Table table;
        table.title = text;
        table.headers = {text, QStringLiteral("عدد")};
        table.rows = {{QVariant(text), QVariant(7)}, {QVariant(QStringLiteral("پایان")), QVariant(8)}};
        const QByteArray sylk = GridExport::toSylk(table);
        const QStringList recs = records(sylk);
        // As many records as the writer wrote lines, each a known kind.
        QCOMPARE(recs.size(), int(sylk.count("\r\n")));
        for (const QString &r : recs)
            QVERIFY2(r.startsWith(QLatin1String("ID;")) || r.startsWith(QLatin1String("F;"))
                         || r.startsWith(QLatin1String("C;")) || r == QLatin1String("E"), qPrintable(r));
        QCOMPARE(cell(recs, 1, 1), readBack);   // title
        QCOMPARE(cell(recs, 3, 1), readBack);   // header
        QCOMPARE(cell(recs, 4, 1), readBack);   // cell
        QCOMPARE(cell(recs, 5, 1), QStringLiteral("پایان"));
        QVERIFY(recs.contains(QStringLiteral("C;Y5;X2;K8")));
    }
};

QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
