#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The score-entry sheet handed to teachers: one row per active student of a
// class with the lesson and exam codes filled in and the ceiling and score
// columns left empty. The filled sheet comes back through the score import
// with its default columns moved to these: lesson 1, exam 2, member code 4,
// ceiling 8, score 9.
namespace ScoreSheetExport {

QStringList titles();

// The sheet's rows for the class, lesson and exam, by family name; codes as
// whole-number text. False (with the database's message) when the query fails.
bool readRows(int classId, const QString &lessonCode, int examId, QList<QStringList> &rows, QString *error);

// Writes "Sheet1", right to left, every cell as text, with the titles on row
// 1. The workbook is written beside the target under another name and then
// put in its place, so when writing fails the file that was there stays.
bool writeSheet(const QString &path, const QStringList &titles, const QList<QStringList> &rows, QString *error);
}
