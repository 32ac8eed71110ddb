/*
 * Checks the ScoreValue helpers for parsing typed scores, writing and cutting averages, scaling to
 * 20, entry limits, ceilings, ranks, date ranges and active members against a table of expected
 * answers, and for most of them also runs the database's matching SQL function and requires the
 * same answer. The slots are Qt Test data-driven pairs: each _data slot fills columns and rows,
 * and the paired slot fetches one row at a time. Every SQL call goes through QSqlQuery on the
 * default connection, which initTestCase opens by creating the test database, so it must succeed
 * before any other slot can pass.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "ScoreValue.h"
#include "TestDatabase.h"

using namespace ScoreValue;

namespace {
// Decodes the literal as UTF-8 so Persian digits, separators and letters in the tables reach the
// helpers intact.
QString S(const char *text) { return QString::fromUtf8(text); }

// Runs one statement with bound values and returns its first row.
QVariantList row(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q;
    // Placeholders are positional, so a value used twice in the SQL must be listed twice, as
    // floatText and counting do.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s\n%s", qPrintable(sql), qPrintable(q.lastError().text()));
        // Returns an empty list on failure; callers then read invalid QVariants through value(i),
        // and their comparisons fail instead of indexing out of range.
        return {};
    }
    // A query with no rows also yields an empty list; only the first row is ever read.
    if (!q.next())
        return {};
    QVariantList out;
    for (int i = 0; i < q.record().count(); ++i)
        out << q.value(i);
    return out;
}

// A null QVariant typed as double marks "no value" in the tables; the slots test it with isNull(),
// and bound to a query it arrives as SQL NULL.
const QVariant none = QVariant(QMetaType::fromType<double>());
}

// The score-value helper and the database's functions side by side: every
// case is put to both and both must give the same answer as the table.
class TstScoreValue : public QObject
{
    Q_OBJECT
    TestDatabase db;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    // Every score a teacher can type between 0.00 and 20.00: stored as the
    // double nearest to its text (a cut through binary floats lost 0.01 on
    // 835 of them), written back as the same text by both sides.
    void everyTypedScore()
    {
        QSqlQuery q;
        // Builds every two-decimal text from 0.00 to 20.00: i / 100 is integer division and lpad
        // keeps two digits, so i = 1234 gives "12.34" and i = 5 gives "0.05".
        QVERIFY(q.exec(S("SELECT t, f_TypedScore(t), f_ScoreText(f_TypedScore(t)), f_CutAverage(f_TypedScore(t))::text"
                         "  FROM (SELECT (i / 100)::text || '.' || lpad((i % 100)::text, 2, '0') AS t"
                         "          FROM generate_series(0, 2000) i) s ORDER BY t")));
        int seen = 0;
        while (q.next()) {
            const QString text = q.value(0).toString();
            const double exact = text.toDouble();
            const TypedScore cut = cutTypedScore(text);
            QVERIFY2(cut.ok && cut.value && *cut.value == exact, qPrintable(text));
            QCOMPARE(q.value(1).toDouble(), exact);
            QCOMPARE(scoreText(exact), q.value(2).toString());
            // Three more digits typed are cut away, not rounded.
            QCOMPARE(*cutTypedScore(text + S("99")).value, exact);
            QCOMPARE(QString::number(cutDecimal(exact), 'f', 2), q.value(3).toString());
            ++seen;
        }
        // 2001 rows, one per i in 0..2000, proves the loop saw the whole series and not a partial
        // result.
        QCOMPARE(seen, 2001);
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("three decimals cut") << S("12.349") << true << QVariant(12.34);
        QTest::newRow("negative cut toward zero") << S("-0.555") << true << QVariant(-0.55);
        QTest::newRow("12.2 stays") << S("12.2") << true << QVariant(12.2);
        QTest::newRow("above ceiling is still a number") << S("20.01") << true << QVariant(20.01);
        QTest::newRow("absent mark") << S("-1") << true << QVariant(-1.0);
        QTest::newRow("blanks around") << S(" 17.5 ") << true << QVariant(17.5);
        QTest::newRow("no whole part") << S(".75") << true << QVariant(0.75);
        QTest::newRow("trailing point") << S("20.") << true << QVariant(20.0);
        QTest::newRow("minus zero is zero") << S("-0.001") << true << QVariant(0.0);
        QTest::newRow("Persian digits and separator") << S("۱۲٫۳۴۹") << true << QVariant(12.34);
        // Empty or blank text is accepted (ok true) but carries no score, unlike refused text,
        // which is not ok.
        QTest::newRow("empty is no score") << S("") << true << none;
        QTest::newRow("blank is no score") << S("   ") << true << none;
        QTest::newRow("letters refused") << S("abc") << false << none;
        QTest::newRow("exponent refused") << S("1e1") << false << none;
        QTest::newRow("two points refused") << S("1.2.3") << false << none;
        QTest::newRow("sign alone refused") << S("-") << false << none;
    }
    void typedText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        const TypedScore cut = cutTypedScore(text);
        QCOMPARE(cut.ok, ok);
        QCOMPARE(cut.value.has_value(), !value.isNull());
        if (cut.value)
            QCOMPARE(*cut.value, value.toDouble());

        QSqlQuery q;
        q.prepare(S("SELECT f_TypedScore(?)"));
        q.addBindValue(text);
        // Refused text must make the SQL call fail outright; accepted text, including empty, must
        // run and give a value or NULL.
        QCOMPARE(q.exec(), ok);
        if (ok) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).isNull(), value.isNull());
            if (!value.isNull())
                QCOMPARE(q.value(0).toDouble(), value.toDouble());
        }
    }

    // Averages as the old server wrote them (six significant digits) and cut
    // from that text to two decimals.
    void floatText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        // Six significant digits of 13.999999 round to 14.0000, written as "14" without trailing
        // zeros, so the cut from that text is 14.00 and not 13.99.
        QTest::newRow("13.999999 gives 14") << 13.999999 << S("14") << S("14.00");
        QTest::newRow("15.666666") << 15.666666 << S("15.6667") << S("15.66");
        QTest::newRow("50/3") << 50.0 / 3 << S("16.6667") << S("16.66");
        QTest::newRow("17.995 rounds in the text") << 17.9951 << S("17.9951") << S("17.99");
        // 19.9999996 rounds to 20.0000 at six digits and carries into the whole part, so the
        // written text is "20".
        QTest::newRow("19.9999996 carries") << 19.9999996 << S("20") << S("20.00");
        QTest::newRow("zero") << 0.0 << S("0") << S("0.00");
        QTest::newRow("negative") << -0.555 << S("-0.555") << S("-0.55");
        QTest::newRow("small, no exponent") << 0.0000123456789 << S("0.0000123457") << S("0.00");
        QTest::newRow("large, no exponent") << 1234567.0 << S("1234570") << S("1234570.00");
        QTest::newRow("half away from zero") << 0.1234565 << S("0.123457") << S("0.12");
        // Just under a power of ten the float's logarithm already reads the
        // next power; the text must not lose or gain a digit for it.
        QTest::newRow("just under 1000") << 999.9999999999999 << S("1000") << S("1000.00");
        // The value sits below 0.01, yet six significant digits round it up to exactly 0.01, which
        // the cut then keeps.
        QTest::newRow("just under 0.01") << 0.009999999999999998 << S("0.01") << S("0.01");
        QTest::newRow("just under 0.001") << 0.00099999999999999 << S("0.001") << S("0.00");
        QTest::newRow("carries to 100000") << 99999.95 << S("100000") << S("100000.00");
        // 99999.94999 rounds to 99999.9 at six digits and does not carry, unlike 99999.95 above.
        QTest::newRow("stays under 100000") << 99999.94999 << S("99999.9") << S("99999.90");
        QTest::newRow("carries to 10000000") << 9999999.5 << S("10000000") << S("10000000.00");
    }
    void floatText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(scoreText(value), text);
        QCOMPARE(QString::number(cutDecimal(value), 'f', 2), cut);
        // The third column cuts the written text rather than the float, and must agree with
        // f_CutAverage, so cutting the stored text and cutting the average give one answer.
        const QVariantList r = row(S("SELECT f_ScoreText(?::float8), f_CutAverage(?::float8)::text,"
                                     " f_CutDecimal(f_ScoreText(?::float8))::text"), {value, value, value});
        QCOMPARE(r.value(0).toString(), text);
        QCOMPARE(r.value(1).toString(), cut);
        QCOMPARE(r.value(2).toString(), cut);
    }

    // Averages are quotients: thousands of them written by both sides.
    void quotientsAgree()
    {
        QSqlQuery q;
        QVERIFY(q.exec(S("SELECT i, d, f_ScoreText(i::float8 / d), f_CutAverage(i::float8 / d)::text"
                         "  FROM generate_series(1, 4000) i, (VALUES (3), (7), (9), (11), (13)) v(d)")));
        int seen = 0;
        while (q.next()) {
            // Recomputes the same double quotient on the client from the integers the row returns,
            // so both sides format an identical float.
            const double value = q.value(0).toDouble() / q.value(1).toDouble();
            QCOMPARE(scoreText(value), q.value(2).toString());
            QCOMPARE(QString::number(cutDecimal(value), 'f', 2), q.value(3).toString());
            ++seen;
        }
        QCOMPARE(seen, 20000);
    }

    void counting_data()
    {
        QTest::addColumn<QVariant>("num");
        QTest::addColumn<QVariant>("azNum");
        QTest::addColumn<QVariant>("on20");
        QTest::addColumn<QString>("shown");
        QTest::newRow("18 of 20") << QVariant(18.0) << QVariant(20.0) << QVariant(18.0) << S("18");
        QTest::newRow("0 counts") << QVariant(0.0) << QVariant(20.0) << QVariant(0.0) << S("0");
        // on20 scales by the ceiling, 7 * 20 / 10 = 14, while the shown text stays the typed 7.
        QTest::newRow("7 of 10 is 14") << QVariant(7.0) << QVariant(10.0) << QVariant(14.0) << S("7");
        // The absent mark -1 does not count and shows as the fixed text in the table, not as a
        // number.
        QTest::newRow("absent") << QVariant(-1.0) << QVariant(20.0) << none << S("غ");
        QTest::newRow("not scored") << none << QVariant(20.0) << none << S("");
        // A ceiling of 0, NULL or below zero makes the score not count and gives no on-20 value,
        // but the typed number is still shown.
        QTest::newRow("ceiling 0") << QVariant(5.0) << QVariant(0.0) << none << S("5");
        QTest::newRow("no ceiling") << QVariant(5.0) << none << none << S("5");
        QTest::newRow("negative ceiling") << QVariant(5.0) << QVariant(-10.0) << none << S("5");
        // Only -1 is the absent mark; -0.5 counts and scales unchanged on a ceiling of 20.
        QTest::newRow("between -1 and 0") << QVariant(-0.5) << QVariant(20.0) << QVariant(-0.5) << S("-0.5");
    }
    void counting()
    {
        QFETCH(QVariant, num);
        QFETCH(QVariant, azNum);
        QFETCH(QVariant, on20);
        QFETCH(QString, shown);
        // counts must be true exactly when an on-20 value exists, so the two helpers cannot
        // disagree.
        QCOMPARE(counts(num, azNum), !on20.isNull());
        const auto v = ScoreValue::on20(num, azNum);
        QCOMPARE(v.has_value(), !on20.isNull());
        if (v)
            QCOMPARE(*v, on20.toDouble());
        QCOMPARE(shownText(num), shown);

        const QVariantList r = row(S("SELECT f_ScoreCounts(?::float8, ?::float8), f_ScoreOn20(?::float8, ?::float8),"
                                     " f_ScoreShown(?::float8)"), {num, azNum, num, azNum, num});
        QCOMPARE(r.value(0).toBool(), !on20.isNull());
        QCOMPARE(r.value(1).isNull(), on20.isNull());
        if (!on20.isNull())
            QCOMPARE(r.value(1).toDouble(), on20.toDouble());
        QCOMPARE(r.value(2).toString(), shown);
    }

    void entryRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("azNum");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("20 of 20") << S("20") << 20.0 << true;
        QTest::newRow("20.01 of 20") << S("20.01") << 20.0 << false;
        // The cut happens before the limit check: 20.019 becomes 20.01, which is above the ceiling
        // of 20 and refused.
        QTest::newRow("20.019 cut to 20.01") << S("20.019") << 20.0 << false;
        QTest::newRow("absent") << S("-1") << 20.0 << true;
        QTest::newRow("-1.5") << S("-1.5") << 20.0 << false;
        // Negative scores other than -1 are refused only below -1; -0.5 passes, matching its use
        // in counting.
        QTest::newRow("-0.5") << S("-0.5") << 20.0 << true;
        // An empty entry has no value and is accepted, so clearing a score is allowed.
        QTest::newRow("empty") << S("") << 20.0 << true;
        QTest::newRow("9 of 10") << S("9") << 10.0 << true;
        QTest::newRow("11 of 10") << S("11") << 10.0 << false;
    }
    void entryRules()
    {
        QFETCH(QString, typed);
        QFETCH(double, azNum);
        QFETCH(bool, accepted);
        // Only the C++ helper is checked here; the typed text goes through the same cut as
        // typedText first.
        QCOMPARE(acceptsScore(cutTypedScore(typed).value, azNum), accepted);
    }

    void ceilings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("ceiling");
        QTest::newRow("20") << S("20") << QVariant(20.0);
        QTest::newRow("Persian 100") << S("۱۰۰") << QVariant(100.0);
        QTest::newRow("7.5") << S("7.5") << QVariant(7.5);
        // Only positive ceilings are returned; zero, negatives, empty and non-numeric text all
        // give no value.
        QTest::newRow("0 refused") << S("0") << none;
        QTest::newRow("negative refused") << S("-20") << none;
        QTest::newRow("empty refused") << S("") << none;
        QTest::newRow("text refused") << S("بيست") << none;
    }
    void ceilings()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, ceiling);
        const auto c = ceilingFromText(text);
        QCOMPARE(c.has_value(), !ceiling.isNull());
        if (c)
            QCOMPARE(*c, ceiling.toDouble());
    }

    void ranks_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("dense");
        QTest::addColumn<QList<int>>("competition");
        // Dense rank counts distinct higher values, so 17 is 2; competition rank counts every
        // higher entry, so 17 is 3.
        QTest::newRow("18 18 17") << QVariantList{18.0, 18.0, 17.0} << QList<int>{1, 1, 2} << QList<int>{1, 1, 3};
        // An entry without a value ranks 0 and is not counted above anyone, so 15 ranks 2, not 3.
        QTest::newRow("no value ranks 0") << QVariantList{none, 15.0, 16.0} << QList<int>{0, 2, 1}
                                          << QList<int>{0, 2, 1};
        QTest::newRow("all equal") << QVariantList{12.5, 12.5} << QList<int>{1, 1} << QList<int>{1, 1};
        // 0.0 is a real value and ranks normally below 3.0; only the null entry gets 0.
        QTest::newRow("zero is a value") << QVariantList{0.0, none, 0.0, 3.0} << QList<int>{2, 0, 2, 1}
                                         << QList<int>{2, 0, 2, 1};
    }
    void ranks()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, dense);
        QFETCH(QList<int>, competition);
        QList<std::optional<double>> all;
        for (const QVariant &v : values)
            all << (v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()));
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(denseRank(all[i], all), dense[i]);
            QCOMPARE(competitionRank(all[i], all), competition[i]);
        }
    }

    void dateRange_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("inside");
        // The range covers whole days: from midnight of the first day through the last moment of
        // the last day.
        const QDate first(2024, 3, 20), last(2024, 3, 25);
        QTest::newRow("first day midnight") << QDateTime(first, QTime(0, 0)) << true;
        QTest::newRow("day before, last ms") << QDateTime(first.addDays(-1), QTime(23, 59, 59, 999)) << false;
        QTest::newRow("last day 23:59:59") << QDateTime(last, QTime(23, 59, 59)) << true;
        QTest::newRow("last day 23:59:59.5") << QDateTime(last, QTime(23, 59, 59, 500)) << true;
        QTest::newRow("day after midnight") << QDateTime(last.addDays(1), QTime(0, 0)) << false;
    }
    void dateRange()
    {
        QFETCH(QDateTime, when);
        QFETCH(bool, inside);
        const QDate first(2024, 3, 20), last(2024, 3, 25);
        QCOMPARE(inRange(when, first, last), inside);
        const QVariantList r = row(S("SELECT ?::timestamp >= f_RangeStart(?::timestamp)"
                                     "   AND ?::timestamp < f_RangeEnd(?::timestamp)"),
                                   {when, QDateTime(first, QTime(8, 30)), when, QDateTime(last, QTime(17, 0))});
        QCOMPARE(r.value(0).toBool(), inside);
    }

    void activeMember_data()
    {
        QTest::addColumn<QVariant>("outPutDate");
        QTest::addColumn<bool>("active");
        QTest::newRow("no date") << QVariant(QMetaType::fromType<QDateTime>()) << true;
        // Both placeholder "zero" dates, 1900-01-01 and 1899-12-30, count as no discharge, the
        // same as a NULL date.
        QTest::newRow("zero date 1900") << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0))) << true;
        QTest::newRow("zero date 1899") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << true;
        // Any other date marks the member as discharged, regardless of whether it lies in the
        // past.
        QTest::newRow("discharged") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))) << false;
    }
    void activeMember()
    {
        QFETCH(QVariant, outPutDate);
        QFETCH(bool, active);
        QCOMPARE(isActiveMember(outPutDate), active);
        // The date is sent as a timestamp, so a null QVariant arrives as SQL NULL and must also
        // read as active.
        QCOMPARE(row(S("SELECT f_MemberActive(?::timestamp)"), {outPutDate}).value(0).toBool(), active);
    }
};

// Builds main on a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TstScoreValue)
#include "tst_scorevalue.moc"
