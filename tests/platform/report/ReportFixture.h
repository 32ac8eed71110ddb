#pragma once
#include <QTemporaryDir>

#include "Report.h"
#include "ReportDataSource.h"

// A program folder of its own for report tests: the sample templates in
// pRep, an emblem "Arm.jpg" and member photos in pImage (drawn, not stored),
// and the datasets the sample report card reads.
class ReportFixture
{
public:
    ReportFixture();
    QString dir() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Registers FrxCenter, FrxStudent (three students), FrxReport (their
    // lessons) and FrxChart with `report`.
    void addDatasets(TReport &report);

    TReportMemoryData center, students, lessons, chart;

    // Runs a program and returns its standard output ("" when it fails).
    static QString run(const QString &program, const QStringList &args, int *exitCode = nullptr);
    // The words of each page of a PDF as pdftotext reads them, in reading
    // order, with Arabic presentation forms folded to letters and the bidi
    // marks it adds removed.
    static QList<QStringList> pdfWords(const QString &pdf);

private:
    QTemporaryDir m_dir;
};
