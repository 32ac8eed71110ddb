/*
 * Builds school data for benchmarks with set-based INSERT … SELECT statements run through benchRun
 * on the default connection. One path is the chain center, branch, field, grades and classes; the
 * other is a fixed scored school with years, students, lessons, exams and score rows. Each
 * function stops at the first failing statement, which benchRun has already printed, and keeps the
 * rows written before it. seedGrades reads ids from the tables, while seedScoredSchool writes
 * literal ids such as center 1 and classes 1 to 120, and so relies on its own rows receiving those
 * ids.
 */
#include "SchoolSeed.h"

#include "BenchSupport.h"

bool seedGrades(const QString &branch, const QString &field, int grades, int classes)
{
    // Each level is inserted once for every row of the level above, so several centers or branches
    // multiply the rows. With one center, 12 grades and 40 classes give 480 classes; a class name
    // is 100 × grade id + g, so grade 3 with g = 7 gives "307".
    return benchRun(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT Center_Id, '%1' FROM Ans_Center").arg(branch))
        && benchRun(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT Shakhe_Id, '%1' FROM Ans_Shakhe").arg(field))
        && benchRun(QString::fromUtf8("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || g"
                                      "  FROM Ans_Reshte r, generate_series(1, %1) g")
                        .arg(grades))
        && benchRun(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
                                   "  FROM Ans_Paye p, generate_series(1, %1) g")
                        .arg(classes));
}

bool seedSchool(const QString &branch, const QString &field, int grades, int classes)
{
    return benchRun(QString::fromUtf8("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')"))
        && seedGrades(branch, field, grades, classes);
}

QString scoreSeedFamilies()
{
    // The expression expects a column g in scope. For example, g = 123 takes the fourth name of
    // the array followed by " 26", since 123 % 97 is 26.
    return QString::fromUtf8(
        "(ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی','رحيمي'])[1 + g % 10]"
        "          || ' ' || (g % 97)");
}

QString scoreSeedExamRows(int years, int lessons, bool withEntryDate)
{
    // Writes one row per student, year, exam (1..4) and lesson. Azmoon_Ref 4 × (y − 1) + e spans 1
    // to 4 × years, so 5 years reach the 20 seeded exams. Num is -1 when (id + l + e) % 40 is 0;
    // otherwise it lies between 0 and 20 in quarter steps. For example, student 1 with lesson 1
    // and exam 1 gives 11 / 4 = 2.75. The first arg call fills both %1 and %2, the optional
    // DateSabt column and its value.
    return QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, User_Ref,"
                          "                       Num, AzNum, DateNum%1)"
                          " SELECT s.Student_Id, y, 'L' || l, 4 * (y - 1) + e, s.Class_Ref, 100100,"
                          "        CASE WHEN (s.Student_Id + l + e) % 40 = 0 THEN -1"
                          "             ELSE ((s.Student_Id * 7 + l * 3 + e) % 81) / 4.0 END,"
                          "        20, TIMESTAMP '2019-09-23' + (y - 1) * INTERVAL '1 year' + e * INTERVAL '40 days'%2"
                          "   FROM Ans_Student s, generate_series(1, %3) y, generate_series(1, 4) e, generate_series(1, %4) l")
        .arg(withEntryDate ? QStringLiteral(", DateSabt") : QString(),
             withEntryDate ? QStringLiteral(", TIMESTAMP '2019-09-23' + (y - 1) * INTERVAL '1 year' + e * INTERVAL '41 days'")
                           : QString())
        .arg(years)
        .arg(lessons);
}

bool seedScoredSchool(const QString &familyExpr, bool gradeLessons)
{
    // There are 25 students per class, so class 1 + (g − 1) / 25 runs up to 120 for g = 3,000. The
    // scored rows come to 3,000 × 5 × 4 × 15 = 900,000. The extra 100,000 rows for year 5 and exam
    // 20 have no Num. When gradeLessons is false the lesson link is an empty string.
    const QStringList statements{
        QString::fromUtf8("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')"),
        QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear)"
                       " SELECT 1, (1398 + g)::text, CASE WHEN g = 5 THEN 1 ELSE 0 END FROM generate_series(1, 5) g"),
        QString::fromUtf8("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (1, 'نظري')"),
        QString::fromUtf8("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (1, 'رياضي')"),
        QString::fromUtf8("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT 1, 'پايه ' || g FROM generate_series(1, 6) g"),
        QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
                       "  FROM Ans_Paye p, generate_series(1, 20) g"),
        // 25 students in each of the 120 classes.
        QString::fromUtf8("INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, Center_Ref)"
                          " SELECT 1 + (g - 1) / 25, g, 0, %1, 'علي', 1 FROM generate_series(1, 3000) g")
            .arg(familyExpr),
        QString::fromUtf8("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib)"
                          " SELECT 'L' || g, 'درس ' || g, 1 + g % 3 FROM generate_series(1, 15) g"),
        gradeLessons ? QStringLiteral("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) SELECT p.Paye_Id, 'L' || g"
                                      "  FROM Ans_Paye p, generate_series(1, 15) g")
                     : QString(),
        QString::fromUtf8("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName)"
                          " SELECT 1, g, 'آزمون ' || g FROM generate_series(1, 20) g"),
        scoreSeedExamRows(5, 15, false),
        // Rows prepared but not scored yet.
        QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, AzNum, DateNum)"
                       " SELECT 1 + g % 3000, 5, 'L' || (1 + g % 15), 20, 1 + (g % 3000) / 25, 20, TIMESTAMP '2024-03-01'"
                       "   FROM generate_series(1, 100000) g"),
        QStringLiteral("ANALYZE Ans_Score"),
        QStringLiteral("ANALYZE Ans_Student"),
        QStringLiteral("ANALYZE Ans_Class"),
        QStringLiteral("ANALYZE Ans_LessonList"),
    };
    // Empty statements are skipped, which is how the optional lesson link drops out of the list.
    for (const QString &sql : statements)
        if (!sql.isEmpty() && !benchRun(sql))
            return false;
    return true;
}
