#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Records one discipline item for many students, each student in one
// transaction of its own: the student's current class is read, the event
// written and the notices to the parents queued; when anything of that
// fails, nothing of the student stays and the others go on.
//
//   TDisciplineRecorder rec;
//   rec.EnzId = id; rec.EnzTitle = title; rec.Date = day; rec.DateText = "1404/07/10";
//   rec.YearId = LoginContext().YearId;
//   rec.Sms = true; rec.ActiveParent = true; rec.Template = memo->toPlainText();
//   const TDisciplineRecorder::Result r = rec.Record(ids);
class TDisciplineRecorder
{
public:
    int EnzId = 0;
    QString EnzTitle;
    QDateTime Date;          // the day, at midnight
    QString DateText;        // as typed, for the notices
    QString Note;
    int YearId = 0;
    bool Sms = false;
    bool Father = false;
    bool Mother = false;
    bool ActiveParent = false;
    QString Template;

    static QString DefaultTemplate();
    // The template with the first "*ن*", "*ف*", "*ت*" and "*ع*" each
    // replaced, trimmed.
    static QString NoticeText(const QString &templ, const QString &name, const QString &family,
                              const QString &date, const QString &title);

    struct Failure {
        int StudentId = 0;
        QString Error;        // the database's text
    };
    struct Result {
        int Recorded = 0;
        QList<Failure> Failures;
    };
    Result Record(const QList<int> &studentIds) const;

private:
    bool recordOne(int studentId, const QString &line, const QDateTime &now, QString *error) const;
};
