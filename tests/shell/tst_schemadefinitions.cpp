#include <QtTest>
#include <QDirIterator>
#include <QRegularExpression>

// Every view, routine and trigger is written once, in the definitions: a
// second copy (in a base file, a migration script or another definition
// file) would drift from the first, and which one a database ends with
// would depend on how it was made. Read from the scripts the program
// carries.
class TstSchemaDefinitions : public QObject
{
    Q_OBJECT

    struct Found {
        QString object;   // "view vwX", "routine f", "trigger t on table"
        QString file;     // relative to the migration folder
        bool inDefinitions = false;
    };

    // The views, routines and triggers a script creates, leaving out the
    // session-private ones (pg_temp: a script's helpers or its own copy of
    // a routine, gone with the session).
    static QList<Found> objectsIn(const QString &file, const QString &text)
    {
        static const QRegularExpression lineComment(QStringLiteral("--[^\\n]*"));
        static const QRegularExpression create(
            QStringLiteral("\\bCREATE\\s+(?:OR\\s+REPLACE\\s+)?"
                           "((?:MATERIALIZED\\s+)?VIEW|FUNCTION|PROCEDURE|(?:CONSTRAINT\\s+)?TRIGGER)\\s+"
                           "(?:IF\\s+NOT\\s+EXISTS\\s+)?([\\w.\"]+)(?:[^;]*?\\bON\\s+([\\w.\"]+))?"),
            QRegularExpression::CaseInsensitiveOption);
        QString code = text;
        code.replace(lineComment, QString());
        QList<Found> out;
        for (auto it = create.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString kind = m.captured(1).toLower().simplified();
            QString name = m.captured(2).toLower().remove(QLatin1Char('"'));
            if (name.startsWith(QLatin1String("pg_temp.")))
                continue;
            if (name.startsWith(QLatin1String("public.")))
                name = name.mid(7);
            Found f;
            f.file = file;
            f.inDefinitions = file.startsWith(QLatin1String("definitions/"));
            if (kind.endsWith(QLatin1String("trigger")))
                f.object = QStringLiteral("trigger ") + name + QStringLiteral(" on ") + m.captured(3).toLower();
            else if (kind.endsWith(QLatin1String("view")))
                f.object = QStringLiteral("view ") + name;
            else
                f.object = QStringLiteral("routine ") + name;
            out << f;
        }
        return out;
    }

    static QList<Found> objectsOf(const QString &root)
    {
        QList<Found> out;
        QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            out << objectsIn(QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll()));
        }
        return out;
    }

    // Files per object, for the objects found in more than one file.
    static QStringList twice(const QList<Found> &found)
    {
        QMap<QString, QStringList> files;
        for (const Found &f : found)
            if (!files[f.object].contains(f.file))
                files[f.object] << f.file;
        QStringList out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.value().size() > 1)
                out << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
        return out;
    }

private Q_SLOTS:
    void programScripts()
    {
        const QList<Found> found = objectsOf(QStringLiteral(":/migration"));
        QStringList definitions, elsewhere;
        for (const Found &f : found)
            (f.inDefinitions ? definitions : elsewhere) << f.object + QStringLiteral(" (") + f.file + QLatin1Char(')');
        // The scan sees what the definitions hold.
        QVERIFY2(definitions.size() > 40, qPrintable(definitions.join(QLatin1Char('\n'))));
        QVERIFY(definitions.contains(QStringLiteral("trigger trans_year_oneactive on ans_year "
                                                    "(definitions/210_records_routines.sql)")));
        QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("outside the definitions:\n") + elsewhere.join(QLatin1Char('\n'))));
        const QStringList doubles = twice(found);
        QVERIFY2(doubles.isEmpty(), qPrintable(QStringLiteral("in more than one file:\n") + doubles.join(QLatin1Char('\n'))));
    }

    // The check itself, on small scripts: what counts as one object and
    // what does not.
    void detects_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("fileOfSecond");
        QTest::addColumn<QStringList>("expected");
        const QString defs = QStringLiteral("definitions/300_b.sql");
        QTest::newRow("same view, other case and form")
            << "create or replace view VWA as select 2;" << defs
            << QStringList{"view vwa: definitions/200_a.sql, definitions/300_b.sql"};
        QTest::newRow("routine again in a script")
            << "CREATE FUNCTION public.f_a(x int) RETURNS int LANGUAGE sql AS $$ SELECT x $$;" << QStringLiteral("S5a1.sql")
            << QStringList{"routine f_a: S5a1.sql, definitions/200_a.sql"};
        QTest::newRow("trigger on the same table")
            << "CREATE TRIGGER tr_a\n    AFTER INSERT ON t_a FOR EACH ROW EXECUTE FUNCTION f_a();" << defs
            << QStringList{"trigger tr_a on t_a: definitions/200_a.sql, definitions/300_b.sql"};
        QTest::newRow("a trigger of that name on another table") << "CREATE TRIGGER tr_a AFTER INSERT ON t_b "
                                                                    "FOR EACH ROW EXECUTE FUNCTION f_b();"
                                                                 << defs << QStringList{};
        QTest::newRow("a script's private copy")
            << "CREATE OR REPLACE FUNCTION pg_temp.f_a() RETURNS int LANGUAGE sql AS $$ SELECT 1 $$;"
            << QStringLiteral("S5a1.sql") << QStringList{};
        QTest::newRow("named in a comment, dropped") << "-- CREATE VIEW vwA: not here\nDROP VIEW IF EXISTS vwA;" << defs
                                                     << QStringList{};
    }
    void detects()
    {
        QFETCH(QString, second);
        QFETCH(QString, fileOfSecond);
        QFETCH(QStringList, expected);
        const QString first = QStringLiteral(
            "DROP VIEW IF EXISTS vwA CASCADE;\nCREATE VIEW vwA AS SELECT 1;\n"
            "CREATE OR REPLACE FUNCTION f_a() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$;\n"
            "CREATE OR REPLACE TRIGGER tr_a AFTER INSERT ON t_a FOR EACH ROW EXECUTE FUNCTION f_a();\n");
        QList<Found> found = objectsIn(QStringLiteral("definitions/200_a.sql"), first);
        QCOMPARE(found.size(), 3);
        found << objectsIn(fileOfSecond, second);
        QStringList doubles = twice(found);
        for (QString &d : doubles) {   // file order as found does not matter
            const qsizetype colon = d.indexOf(QStringLiteral(": "));
            QStringList files = d.mid(colon + 2).split(QStringLiteral(", "));
            files.sort();
            d = d.left(colon + 2) + files.join(QStringLiteral(", "));
        }
        QCOMPARE(doubles, expected);
    }
};

QTEST_MAIN(TstSchemaDefinitions)
#include "tst_schemadefinitions.moc"
