/*
 * Tests the QueryText helpers that edit a TDataSet's SQL lines in place. They add, set, remove and
 * replace WHERE conditions, replace marker text, toggle ORDER BY, find select expressions, insert
 * TOP and build LIKE conditions from typed text. Most cases compare sqlText() with expected text;
 * sqlText() joins the lines with CRLF and ends with one, which crlf() turns the expected text
 * into. Other tests open against q_people, created once in initTestCase, to check row counts, open
 * or closed state, reported errors and the check-list helpers.
 */
#include <QtTest>
#include <QListWidget>
#include <QSqlQuery>

#include "DataSet.h"
#include "QueryText.h"
#include "TestDatabase.h"

// Editing of designed SQL text; the texts are those the list and report
// windows rely on, letter for letter.
class TstQueryText : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Expected texts are written with LF; this turns them into sqlText()'s CRLF form.
    static QString crlf(QString s)
    {
        s.replace("\n", "\r\n");
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QSqlQuery q;
        QVERIFY(q.exec("CREATE TABLE q_people(Id int PRIMARY KEY, Name varchar(50), Brand varchar(20))"));
        // Rows 4 and 5 differ only in Persian versus Arabic yeh, and 6 and 7 in keh. Row 8,
        // Sandra, holds the letters "and". Rows 9 and 10 tell an underscore from a wildcard. Brand
        // takes the values x and y.
        QVERIFY(q.exec(QString::fromUtf8(
            "INSERT INTO q_people VALUES (1, 'O''Brien', 'x'), (2, 'a\\b', 'x'), (3, '50%', 'y'),"
            " (4, 'علی', 'x'), (5, 'علي', 'y'), (6, 'کریم', 'x'), (7, 'كريم', 'x'), (8, 'Sandra', 'y'),"
            " (9, 'a_b', 'x'), (10, 'ab', 'x')")));
    }

    // Each case: the designed lines, a list of steps, the text afterwards.
    void editing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("steps");   // "add|cond|joiner", "set|cond", "remove", "marker|m|text|second", "order|col"
        QTest::addColumn<QString>("expected");

        const QString base = "SELECT * FROM t\nWHERE A=1\nORDER BY X";
        // The new condition goes right after WHERE, followed by its joiner and two spaces.
        QTest::newRow("add after WHERE") << base << QStringList{"add|B=2|AND"}
                                         << "SELECT * FROM t\nWHERE B=2 AND  A=1\nORDER BY X\n";
        QTest::newRow("second add comes first") << base << QStringList{"add|B=2|AND", "add|C=3|AND"}
                                                << "SELECT * FROM t\nWHERE C=3 AND  B=2 AND  A=1\nORDER BY X\n";
        // Remove takes out the most recently added condition and its joiner but leaves their
        // spaces behind.
        QTest::newRow("add then remove") << base << QStringList{"add|B=2|AND", "add|C=3|AND", "remove"}
                                         << "SELECT * FROM t\nWHERE   B=2 AND  A=1\nORDER BY X\n";
        // With no WHERE, a WHERE line is inserted before ORDER BY without a joiner. Letters
        // outside the quotes are upper-cased, and the literal keeps its case.
        QTest::newRow("add without WHERE") << "SELECT * FROM t\nORDER BY X" << QStringList{"add|Name Like 'ali%'|AND"}
                                           << "SELECT * FROM t\nWHERE NAME LIKE 'ali%'\nORDER BY X\n";
        QTest::newRow("set before GROUP BY") << "SELECT a, count(*) FROM t\nGROUP BY a\nORDER BY a" << QStringList{"set|a>1"}
                                             << "SELECT a, count(*) FROM t\nWHERE A>1\nGROUP BY a\nORDER BY a\n";
        // Set replaces a whole WHERE line, whatever the keyword's case.
        QTest::newRow("set replaces WHERE lines") << "SELECT * FROM t\nwhere a=1" << QStringList{"set|b=2"}
                                                  << "SELECT * FROM t\nWHERE B=2\n";
        QTest::newRow("set at the end") << "SELECT * FROM t" << QStringList{"set|b=2"} << "SELECT * FROM t\nWHERE B=2\n";
        // A WHERE with a single condition loses its whole line.
        QTest::newRow("remove one-condition line") << "SELECT *\nFROM t\nWHERE a=1\nORDER BY x" << QStringList{"remove"}
                                                   << "SELECT *\nFROM t\nORDER BY x\n";
        QTest::newRow("remove up to AND") << "SELECT * FROM t\nWHERE a=1 AND b=2" << QStringList{"remove"}
                                          << "SELECT * FROM t\nWHERE  b=2\n";
        // An inline WHERE is cut off from its line, leaving the text before it with a trailing
        // space.
        QTest::newRow("remove inline WHERE") << "SELECT * FROM t WHERE a=1" << QStringList{"remove"}
                                             << "SELECT * FROM t \n";
        // With nothing to remove the text is unchanged, apart from the CRLF that sqlText() always
        // ends with.
        QTest::newRow("remove without WHERE") << "SELECT * FROM t" << QStringList{"remove"} << "SELECT * FROM t\n";
        // The letters "and" inside a value or a name do not end a condition.
        QTest::newRow("Sandra searched") << "SELECT * FROM t\nWHERE Brand = 'x'"
                                         << QStringList{"add|Name Like '%Sandra%'|AND", "remove"}
                                         << "SELECT * FROM t\nWHERE   Brand = 'x'\n";
        // "Brand" holds "and" but is a name, so the condition ends at the real AND after 'x'.
        QTest::newRow("Brand column") << "SELECT * FROM t\nWHERE Brand = 'x' AND Id > 1" << QStringList{"remove"}
                                      << "SELECT * FROM t\nWHERE  Id > 1\n";
        QTest::newRow("and inside quotes") << "SELECT * FROM t\nWHERE Name = 'a and b'" << QStringList{"remove"}
                                           << "SELECT * FROM t\n";
        // The added condition is removed whole, its inner AND included, because remove knows the
        // text it inserted.
        QTest::newRow("condition with its own AND") << base << QStringList{"add|(B=2 AND C=3)|AND", "remove"}
                                                    << "SELECT * FROM t\nWHERE   A=1\nORDER BY X\n";
        // Removal runs to the line end here. Both conditions go, and the WHERE line with them.
        QTest::newRow("OR joiner, no and") << "SELECT * FROM t\nWHERE A=1" << QStringList{"add|B=2|OR", "remove"}
                                           << "SELECT * FROM t\n";
        // Replace removes the earlier added condition, leaving its spaces, then adds the new one.
        QTest::newRow("replace") << base << QStringList{"add|B=2|AND", "replace|C=3|AND"}
                                 << "SELECT * FROM t\nWHERE C=3 AND    A=1\nORDER BY X\n";
        // Only the first occurrence of the marker changes; the later 1=1 stays.
        QTest::newRow("marker first only") << "SELECT * FROM t\nWHERE 1=1 AND 2=2 AND 1=1" << QStringList{"marker|1=1|x>0|"}
                                           << "SELECT * FROM t\nWHERE x>0 AND 2=2 AND 1=1\n";
        QTest::newRow("marker with second text") << "SELECT * FROM t\nWHERE 2=2" << QStringList{"marker|2=2|a=1| AND b=2"}
                                                 << "SELECT * FROM t\nWHERE a=1 AND b=2\n";
        // A missing marker leaves the text as it was.
        QTest::newRow("marker missing") << "SELECT * FROM t" << QStringList{"marker|3=3|a=1|"} << "SELECT * FROM t\n";
        // Designed statements are indented; their clauses are found all the same.
        QTest::newRow("set on an indented WHERE")
            << "SELECT *\n  FROM t\n WHERE a = :Ar_A\n ORDER BY x" << QStringList{"set|b=2"}
            << "SELECT *\n  FROM t\n WHERE B=2\n ORDER BY x\n";
        QTest::newRow("set before an indented ORDER BY") << "SELECT *\n  FROM t\n  ORDER BY x" << QStringList{"set|b=2"}
                                                         << "SELECT *\n  FROM t\n  WHERE B=2\n  ORDER BY x\n";
        QTest::newRow("set before an indented GROUP BY") << "SELECT a\n  FROM t\n\tGROUP BY a" << QStringList{"set|b=2"}
                                                         << "SELECT a\n  FROM t\n\tWHERE B=2\n\tGROUP BY a\n";
        QTest::newRow("order on an indented ORDER BY") << "SELECT *\n  FROM t\n  ORDER BY Name" << QStringList{"order|Id"}
                                                       << "SELECT *\n  FROM t\n  ORDER BY ID ASC\n";
        // A literal may run over a line break; the condition ends at its AND.
        QTest::newRow("line break inside a literal") << "SELECT * FROM t\nWHERE Note = 'one\ntwo' AND Id > 1"
                                                     << QStringList{"remove"} << "SELECT * FROM t\nWHERE  Id > 1\n";
        QTest::newRow("line break inside a literal, no AND")
            << "SELECT * FROM t\nWHERE Note = 'one\ntwo'\nORDER BY x" << QStringList{"remove"}
            << "SELECT * FROM t\nORDER BY x\n";
        QTest::newRow("remove: first condition opens with a quoted value")
            << "SELECT * FROM t\nWHERE 'a b' = Name AND X=1\nORDER BY x" << QStringList{"remove"}
            << "SELECT * FROM t\nWHERE  X=1\nORDER BY x\n";
        // The quoted AND is part of a value, so only the AND after it ends the first condition.
        QTest::newRow("remove: quoted value holding AND first")
            << "SELECT * FROM t\nWHERE 'x AND y' = Note AND X=1" << QStringList{"remove"}
            << "SELECT * FROM t\nWHERE  X=1\n";
        // A new column starts ASC and a repeat click switches ASC and DESC, so three clicks give
        // ASC.
        QTest::newRow("order toggles") << "SELECT * FROM t\nORDER BY Name" << QStringList{"order|Family", "order|Family", "order|Family"}
                                       << "SELECT * FROM t\nORDER BY FAMILY ASC\n";
        QTest::newRow("order twice") << "SELECT * FROM t\nORDER BY Name" << QStringList{"order|Family", "order|Family"}
                                     << "SELECT * FROM t\nORDER BY FAMILY DESC\n";
        QTest::newRow("order added") << "SELECT * FROM t" << QStringList{"order|Name"} << "SELECT * FROM t\nORDER BY NAME ASC\n";
        QTest::newRow("order lower-case asc") << "SELECT * FROM t\norder by x asc" << QStringList{"order|x"}
                                              << "SELECT * FROM t\nORDER BY X ASC\n";
    }
    void editing()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        TDataSet ds;
        // Each line of the test text becomes one SQL line.
        ds.setSql(sql.split('\n'));
        for (const QString &step : steps) {
            const QStringList a = step.split('|');
            // Step fields are separated by '|'; a[3] is the second text for a marker and may be
            // empty.
            if (a[0] == "add") AddWhereCondition(&ds, a[1], a[2]);
            else if (a[0] == "set") SetWhereCondition(&ds, a[1]);
            else if (a[0] == "remove") RemoveFirstWhereCondition(&ds);
            else if (a[0] == "replace") ReplaceWhereCondition(&ds, a[1], a[2]);
            else if (a[0] == "marker") ReplaceSqlMarker(&ds, a[1], a[2], a[3]);
            else if (a[0] == "order") ToggleOrderBy(&ds, a[1]);
        }
        QCOMPARE(ds.sqlText(), crlf(expected));
    }

    // Without the letters "and" anywhere, removal is the scan to the line end
    // whatever was inserted: the same text as before the fragments were known.
    void removalMatchesScanWithoutAnd()
    {
        // a records the condition it adds. b gets the same text by setSql, so b has no record of
        // it.
        TDataSet a, b;
        a.setSql({"SELECT * FROM t", "WHERE X=1", "ORDER BY Y"});
        b.setSql(a.sql());
        AddWhereCondition(&a, "Z=2", "OR");
        // Neither text holds the letters "and", so both removals scan to the line end and must
        // give the same text.
        b.setSql({"SELECT * FROM t", "WHERE Z=2 OR  X=1", "ORDER BY Y"});   // same text, nothing recorded
        RemoveFirstWhereCondition(&a);
        RemoveFirstWhereCondition(&b);
        QCOMPARE(a.sqlText(), b.sqlText());
    }

    // A first condition that never ends (its quote left open) removes
    // nothing, and the caller is told so, not "open again".
    void removalWithoutEndReportsFailure()
    {
        TDataSet ds;
        ds.setSql({"SELECT Id FROM q_people", "WHERE Name = 'O AND Id > 3", "ORDER BY Id"});
        const QString before = ds.sqlText();
        // The quote never closes, so no end is found: the call returns false and the text stays as
        // it was.
        QVERIFY(!RemoveFirstWhereCondition(&ds));
        QCOMPARE(ds.sqlText(), before);
        ds.setSql({"SELECT Id FROM q_people", "WHERE 'b' = 'b' AND Id > 3", "ORDER BY Id"});
        QVERIFY(ds.open());
        QCOMPARE(ds.rowCount(), 7);
        // Ids above 3 are 4 to 10, seven rows; 'b' = 'b' is always true, so the count is 7 before
        // and after.
        QVERIFY(RemoveFirstWhereCondition(&ds));   // reopened with the quoted test gone
        QCOMPARE(ds.rowCount(), 7);
        QCOMPARE(ds.sql().at(1), QString("WHERE  Id > 3"));
    }

    void selectExpression_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("expected");
        // Aliases are looked up across lines, with or without AS, in expressions holding spaces. A
        // plain or unknown name comes back unchanged.
        QTest::newRow("AS") << "Fam" << "s.Family";
        QTest::newRow("function with a space") << "Cnt" << "coalesce(x, 0)";
        QTest::newRow("no AS") << "CName" << "c.ClassName";
        QTest::newRow("plain column") << "Name" << "Name";
        QTest::newRow("first column") << "Id" << "Id";
        QTest::newRow("unknown") << "Nothing" << "Nothing";
    }
    void selectExpression()
    {
        QFETCH(QString, alias);
        QFETCH(QString, expected);
        TDataSet ds;
        ds.setSql({"SELECT Id, s.Family AS Fam, coalesce(x, 0) Cnt,", " c.ClassName CName, Name", "FROM s"});
        QCOMPARE(FindSelectExpression(&ds, alias), expected);
    }

    void topClause_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // TOP goes after DISTINCT and is followed by two spaces. An existing TOP is left alone,
        // and 0 adds nothing.
        QTest::newRow("distinct") << "Select Distinct Name From t" << 10 << "Select Distinct TOP 10  Name From t";
        QTest::newRow("plain") << "SELECT a FROM t" << 5 << "SELECT TOP 5  a FROM t";
        QTest::newRow("has top") << "SELECT TOP 3 a FROM t" << 5 << "SELECT TOP 3 a FROM t";
        QTest::newRow("zero") << "SELECT a FROM t" << 0 << "SELECT a FROM t";
    }
    void topClause()
    {
        QFETCH(QString, sql);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(InsertTopClause(sql, n), expected);
    }

    void openStateAndErrors()
    {
        TDataSet ds;
        ds.setSql({"SELECT Id, Name FROM q_people", "WHERE 1=1", "ORDER BY Id"});
        QVERIFY(ds.open());
        // A blank condition fails and closes the open data set; its text is untouched.
        QVERIFY(!AddWhereCondition(&ds, "  ", "AND"));      // empty: closed, text unchanged
        QVERIFY(!ds.isActive());
        QCOMPARE(ds.sql().at(1), QString("WHERE 1=1"));
        // The call returns false because the data set is closed, yet the condition is added: the
        // next open shows Ids 6 to 10, five rows.
        QVERIFY(!AddWhereCondition(&ds, "Id > 5", "AND"));  // closed stays closed
        QVERIFY(ToggleOrderBy(&ds, "Name"));                // ToggleOrderBy opens
        QVERIFY(ds.isActive());
        QCOMPARE(ds.rowCount(), 5);
        // Removing Id > 5 reopens the data set with all ten rows.
        QVERIFY(RemoveFirstWhereCondition(&ds));            // reopened after editing
        QCOMPARE(ds.rowCount(), 10);
        // The failing open's error is kept in lastError().
        QVERIFY(!ReplaceSqlMarker(&ds, "1=1", "no_such_column = 1"));   // the error reaches the caller
        QVERIFY(!ds.lastError().isEmpty());
        // The run limits with LIMIT while the stored text keeps TOP.
        ds.setSql({InsertTopClause("SELECT Id FROM q_people ORDER BY Id", 3)});
        QVERIFY(ds.open());
        QCOMPARE(ds.rowCount(), 3);
    }

    // Typed text is searched for literally: nothing typed ends the literal,
    // escapes a character or widens the match.
    void searchConditions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("match");
        QTest::addColumn<QList<int>>("ids");
        // Typed text may not end the literal or act as a wildcard. The injection text finds
        // nothing, "a_b" finds row 9 but not "ab", and "50%" matched exactly finds row 3 only.
        // Unfolded, each form of yeh and keh finds only its own row. Surrounding spaces are
        // trimmed, so "dra" ends Sandra.
        QTest::newRow("apostrophe") << "O'Br" << int(lmContains) << QList<int>{1};
        QTest::newRow("injection") << "x' OR '1'='1" << int(lmContains) << QList<int>{};
        QTest::newRow("backslash") << "a\\b" << int(lmContains) << QList<int>{2};
        QTest::newRow("trailing backslash") << "a\\" << int(lmStartsWith) << QList<int>{2};
        QTest::newRow("percent") << "50%" << int(lmExact) << QList<int>{3};
        QTest::newRow("underscore") << "a_b" << int(lmContains) << QList<int>{9};
        QTest::newRow("persian yeh") << "علی" << int(lmExact) << QList<int>{4};
        QTest::newRow("arabic yeh") << "علي" << int(lmExact) << QList<int>{5};
        QTest::newRow("persian keh") << "کر" << int(lmStartsWith) << QList<int>{6};
        QTest::newRow("arabic keh") << "كر" << int(lmStartsWith) << QList<int>{7};
        QTest::newRow("trimmed, ends with") << "  dra " << int(lmEndsWith) << QList<int>{8};
    }
    void searchConditions()
    {
        QFETCH(QString, typed);
        QFETCH(int, match);
        QFETCH(QList<int>, ids);
        TDataSet ds;
        ds.setSql({"SELECT Id FROM q_people", "WHERE Brand <> 'z'", "ORDER BY Id"});
        QVERIFY(ds.open());
        QVERIFY2(AddWhereCondition(&ds, LikeCondition("Name", typed, TLikeMatch(match)), "AND"), qPrintable(ds.lastError()));
        QList<int> got;
        // Rows are read from first() to atEnd(), so the ids come in the ORDER BY Id order.
        for (ds.first(); !ds.atEnd(); ds.next()) got << ds.value("id").toInt();
        QCOMPARE(got, ids);
        QVERIFY(RemoveFirstWhereCondition(&ds));
        // Removing the search leaves only its spaces, and all ten rows come back.
        QCOMPARE(ds.sql().at(1), QString("WHERE   Brand <> 'z'"));
        QCOMPARE(ds.rowCount(), 10);
    }

    // A search box's condition: either form of yeh and keh, Latin in any case.
    void foldedSearchConditions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("match");
        QTest::addColumn<QList<int>>("ids");
        // Folded, either form of yeh or keh finds both rows, and Latin letters match in any case.
        QTest::newRow("persian yeh") << "علی" << int(lmExact) << QList<int>{4, 5};
        QTest::newRow("arabic yeh") << "علي" << int(lmExact) << QList<int>{4, 5};
        QTest::newRow("persian keh") << "کر" << int(lmStartsWith) << QList<int>{6, 7};
        QTest::newRow("arabic keh") << "كري" << int(lmStartsWith) << QList<int>{6, 7};
        QTest::newRow("latin case") << "SAND" << int(lmStartsWith) << QList<int>{8};
        QTest::newRow("apostrophe") << "o'br" << int(lmContains) << QList<int>{1};
        QTest::newRow("backslash") << "A\\B" << int(lmExact) << QList<int>{2};
        QTest::newRow("injection") << "x' OR '1'='1" << int(lmContains) << QList<int>{};
        QTest::newRow("underscore") << "a_" << int(lmStartsWith) << QList<int>{9};
    }
    void foldedSearchConditions()
    {
        QFETCH(QString, typed);
        QFETCH(int, match);
        QFETCH(QList<int>, ids);
        TDataSet ds;
        ds.setSql({"SELECT Id FROM q_people", "WHERE Brand <> 'z'", "ORDER BY Id"});
        // The data set is closed, so the call returns false and opens nothing, but the condition
        // is in the text; the explicit open runs it.
        AddWhereCondition(&ds, FoldedLikeCondition("Name", typed, TLikeMatch(match)), "AND");   // closed: stays closed
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        QList<int> got;
        for (ds.first(); !ds.atEnd(); ds.next()) got << ds.value("id").toInt();
        QCOMPARE(got, ids);
    }

    // Typed text with line breaks and other control characters is searched
    // for as it was typed: a CR stays a CR (names imported from old files
    // hold them), and a pasted NUL, which PostgreSQL text cannot hold, is
    // dropped instead of failing the search.
    void controlCharactersInTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("CR") << "a\rb" << QList<int>{1};
        QTest::newRow("LF") << "a\nb" << QList<int>{2};
        QTest::newRow("CR LF") << "a\r\nb" << QList<int>{3};
        QTest::newRow("tab") << "a\tb" << QList<int>{4};
        QTest::newRow("NUL dropped") << QString("Sa") + QChar(0) + QString("ndra") << QList<int>{5};
        QTest::newRow("CR with a quote and a backslash") << "O'\\\rX" << QList<int>{6};
    }
    void controlCharactersInTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, ids);
        QSqlQuery q;
        // The table is built here with chr() so the values hold real control characters. IF NOT
        // EXISTS and DELETE let each data row start from the same seven rows.
        QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS q_lines(Id int PRIMARY KEY, Name varchar(50))"));
        QVERIFY(q.exec("DELETE FROM q_lines"));
        // Row 7, 'a b', has a space where the others have control characters; no case expects it,
        // so no control character matches a space.
        QVERIFY(q.exec("INSERT INTO q_lines VALUES (1, 'a' || chr(13) || 'b'), (2, 'a' || chr(10) || 'b'),"
                       " (3, 'a' || chr(13) || chr(10) || 'b'), (4, 'a' || chr(9) || 'b'), (5, 'Sandra'),"
                       " (6, 'O''\\' || chr(13) || 'X'), (7, 'a b')"));
        // Both condition builders must match exactly the same row.
        for (const bool folded : {false, true}) {
            TDataSet ds;
            ds.setSql({"SELECT Id FROM q_lines", "  WHERE Id > 0", "  ORDER BY Id"});
            QVERIFY(ds.open());
            const QString cond = folded ? FoldedLikeCondition("Name", typed, lmExact) : LikeCondition("Name", typed, lmExact);
            QVERIFY2(AddWhereCondition(&ds, cond, "AND"), qPrintable(ds.lastError()));
            QList<int> got;
            for (ds.first(); !ds.atEnd(); ds.next()) got << ds.value("id").toInt();
            QCOMPARE(got, ids);
            // The search is removed whole: the designed lines come back.
            QVERIFY(RemoveFirstWhereCondition(&ds));
            // Only extra spaces stay behind: the control characters in the literal do not confuse
            // where the condition ends.
            QCOMPARE(ds.sql(), QStringList({"SELECT Id FROM q_lines", "  WHERE   Id > 0", "  ORDER BY Id"}));
        }
    }

    void plainTextLooksAsTyped()
    {
        // With no match mode given, the pattern is "contains" and plain text shows as typed.
        QCOMPARE(LikeCondition("Family", "احمدي"), QString("Family Like '%احمدي%'"));
        QCOMPARE(QuotedLikePattern("Ali", lmStartsWith), QString("'Ali%'"));
    }

    void checkLists()
    {
        QListWidget list;
        TDataSet ds;
        ds.setSql({"SELECT Id, Name FROM q_people WHERE Id <= :Ar_Max ORDER BY Id"});
        ds.setParam("Ar_Max", 0);
        // With no rows the call returns false, the list stays empty and the data set is left
        // closed.
        QVERIFY(!FillCheckListFromQuery(&list, &ds, "Name", "Id"));
        QCOMPARE(list.count(), 0);
        QVERIFY(!ds.isActive());
        ds.setParam("Ar_Max", 4);
        // The data set is opened to fill the list and closed again afterwards.
        QVERIFY(FillCheckListFromQuery(&list, &ds, "Name", "Id"));
        QVERIFY(!ds.isActive());
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.item(0)->text(), QString("O'Brien"));
        QCOMPARE(CheckedIdList(&list), QString());
        list.item(0)->setCheckState(Qt::Checked);
        list.item(2)->setCheckState(Qt::Checked);
        // Checked ids come back in list order as "(1,3)", and an empty string when nothing is
        // checked.
        QCOMPARE(CheckedIdList(&list), QString("(1,3)"));
        InvertAllChecks(&list);
        QCOMPARE(CheckedIdList(&list), QString("(2,4)"));
        CheckAllItems(&list);
        QCOMPARE(CheckedIdList(&list), QString("(1,2,3,4)"));
        UncheckAllItems(&list);
        QCOMPARE(CheckedIdList(&list), QString());
    }
};

QTEST_MAIN(TstQueryText)
#include "tst_querytext.moc"
