#pragma once
// Seeding shared by the benchmarks: a school's branches, grades and
// classes, and a large school's students and their scores, exam by exam,
// year after year.
#include <QString>

// Under every school: branch `branch`, its field `field`, grades "پايه 1"..
// "پايه <grades>" and in each `classes` classes named 100 * grade id + n.
// False (the failing statement printed) when a statement fails.
bool seedGrades(const QString &branch, const QString &field, int grades, int classes);

// School "دبيرستان نمونه" with its grades and classes as seedGrades makes them.
bool seedSchool(const QString &branch, const QString &field, int grades, int classes);

// A student's family for series value g: ten common families (some written
// with Persian yeh and keh) followed by g % 97.
QString scoreSeedFamilies();

// Scores of every student in lessons L1..L<lessons> of four exams a year for
// `years` years: exam e of year y is exam 4*(y-1)+e, dated 40 days apart
// from the year's start (2019-09-23 for year 1); one score in 40 is the
// absent mark. With `withEntryDate` each row is entered one day later per 40.
QString scoreSeedExamRows(int years, int lessons, bool withEntryDate);

// 3,000 students in 6 grades of 20 classes of 25 (families from
// `familyExpr`), 15 lessons (of each grade too when `gradeLessons`), 20
// exams over five years of which the last is the active one, about 900,000
// scores and 100,000 rows prepared but not scored yet. False (the failing
// statement printed) when a statement fails.
bool seedScoredSchool(const QString &familyExpr, bool gradeLessons);
