/*
 * Builds a temporary program folder for the report tests and points TReport at it. The sample
 * templates are copied into pRep, an emblem and two member photos are drawn and saved, and four
 * in-memory datasets are filled for the sample report card. addDatasets registers those datasets
 * under the names the templates use. run and pdfWords let tests read an exported PDF back as words
 * per page through the pdftotext tool.
 */
#include "ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include "TestSupport.h"

ReportFixture::ReportFixture()
{
    // With TELVARINO_KEEP_REPORT_OUTPUT set, the folder outlives the fixture so its PDFs and
    // pictures can be looked at.
    if (qEnvironmentVariableIsSet("TELVARINO_KEEP_REPORT_OUTPUT"))
        m_dir.setAutoRemove(false);
    QDir().mkpath(path(QStringLiteral("pRep")));
    QDir().mkpath(path(QStringLiteral("pImage")));
    const QString fixtures = TestSupport::sourceDir() + QStringLiteral("/tests/platform/report/pRep");
    // Every file in the source tree's fixture pRep folder is copied, so templates such as
    // ReportCard are found there.
    for (const QString &f : QDir(fixtures).entryList(QDir::Files))
        QFile::copy(fixtures + QLatin1Char('/') + f, path(QStringLiteral("pRep/") + f));

    // A green circle on white, 120 by 120 pixels, so a test can tell the emblem's pixels from an
    // empty frame.
    QImage arm(120, 120, QImage::Format_RGB32);
    arm.fill(Qt::white);
    {
        QPainter p(&arm);
        p.setBrush(Qt::darkGreen);
        p.drawEllipse(10, 10, 100, 100);
    }
    arm.save(path(QStringLiteral("Arm.jpg")));
    // Photos are named by student code; 1001 is blue and 1002 red so a page shows which one was
    // loaded.
    for (int code : {1001, 1002}) { // 1003 has no photo
        QImage photo(90, 120, QImage::Format_RGB32);
        photo.fill(code == 1001 ? Qt::blue : Qt::red);
        photo.save(path(QStringLiteral("pImage/%1.jpg").arg(code)));
    }
    // The folder is set for every TReport in the process, not just those this fixture creates.
    TReport::setProgramDir(m_dir.path());

    center = TReportMemoryData({QStringLiteral("CenterName"), QStringLiteral("TelNo")},
                               {{QStringLiteral("دبیرستان نمونه"), QStringLiteral("021-555")}});
    students = TReportMemoryData({QStringLiteral("Student_Id"), QStringLiteral("Code"), QStringLiteral("Name"),
                                  QStringLiteral("Family")},
                                 {{1, QStringLiteral("1001"), QStringLiteral("علی"), QStringLiteral("رضایی")},
                                  {2, QStringLiteral("1002"), QStringLiteral("مریم"), QStringLiteral("کریمی")},
                                  {3, QStringLiteral("1003"), QStringLiteral("حسن"), QStringLiteral("احمدی")}});
    lessons = TReportMemoryData({QStringLiteral("Student_Ref"), QStringLiteral("LessonName"), QStringLiteral("Num")},
                                {{1, QStringLiteral("ریاضی"), 18.5},
                                 {1, QStringLiteral("فیزیک"), 17},
                                 {2, QStringLiteral("ادبیات"), 19.25},
                                 {3, QStringLiteral("شیمی"), 12}});
    chart = TReportMemoryData({QStringLiteral("LessonName"), QStringLiteral("Avg")},
                              {{QStringLiteral("ریاضی"), 16.5}, {QStringLiteral("ادبیات"), 18}});
}

// The datasets are passed by address, so the fixture must outlive the report and changes made to
// them between rows reach it.
void ReportFixture::addDatasets(TReport &report)
{
    report.addDataset(QStringLiteral("FrxCenter"), &center);
    report.addDataset(QStringLiteral("FrxStudent"), &students);
    report.addDataset(QStringLiteral("FrxReport"), &lessons);
    report.addDataset(QStringLiteral("FrxChart"), &chart);
}

QString ReportFixture::run(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds; on timeout the exit code is -1 and the output is empty. After a
    // normal finish the output is returned whatever the exit code.
    if (!p.waitForFinished(60000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<QStringList> ReportFixture::pdfWords(const QString &pdf)
{
    // The "-" argument makes pdftotext write the text to standard output.
    QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // NFKC folds Arabic presentation forms back into their base letters, so words compare equal to
    // the strings the tests use.
    text = text.normalized(QString::NormalizationForm_KC);
    // Left-to-right and right-to-left marks, the embedding and override controls and the isolates,
    // which pdftotext adds around mixed-direction text.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    text.remove(marks);
    QList<QStringList> pages;
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece;
    // that piece is dropped so the list holds one entry per page.
    QStringList raw = text.split(QLatin1Char('\f'));
    if (!raw.isEmpty() && raw.last().trimmed().isEmpty())
        raw.removeLast();
    for (const QString &page : raw)
        pages.append(page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    return pages;
}
