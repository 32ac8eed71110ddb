/*
 * Builds the statement report from three parameterized datasets, registered under the names the
 * template uses, then loads a template and shows it or opens it in the designer. Prepare has to
 * run before Preview or Design: it closes each dataset, fills the parameters it declares from the
 * id list and the login context, and reopens it.
 */
#include "SalInvoice.h"

#include "DMSal.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "Report.h"

namespace {
QString invoiceText(const char *text) { return QString::fromUtf8(text); }

// Formats the ids as an array literal, for example {3,7,12}; an empty list gives {}, which the SQL
// filter reads as every student.
QString idArray(const QList<int> &ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return u'{' + list.join(u',') + u'}';
}
}

TSalInvoice::TSalInvoice(QObject *parent)
    : QObject(parent), m_report(new TReport(this)), m_students(new TDataSet(this)), m_rows(new TDataSet(this)),
      m_center(new TDataSet(this))
{
    // %1 is the id column; an empty array matches every row, otherwise only the listed ids, so {}
    // keeps all students and {5} only student 5.
    const QString chosen = invoiceText("(cardinality(CAST(:Ar_Ids AS integer[])) = 0 OR %1 = ANY (CAST(:Ar_Ids AS integer[])))");
    // PayRollTotal sums count times amount over the student's items of the year, with COALESCE
    // giving 0 for a student without items.
    m_students->setSql({invoiceText("SELECT v.*,"),
                        invoiceText("       (SELECT COALESCE(sum(p.xNo * p.xAmount), 0) FROM Sal_StdPayRoll p"),
                        invoiceText("         WHERE p.Student_Ref = v.Student_Id AND p.xYear_Ref = :Ar_xYear_Ref) AS PayRollTotal"),
                        invoiceText("  FROM vwStudentList v"),
                        invoiceText(" WHERE v.Center_Id = :Ar_Center_Ref AND ") + chosen.arg(invoiceText("v.Student_Id")),
                        invoiceText(" ORDER BY v.Family, v.Name")});
    // The columns of a student's items, for every chosen student.
    const QStringList one = TDMSal::StdPayRollSql();
    // Ordering by Student_Ref keeps each student's items together for the link to FrxStudent.
    m_rows->setSql({one.at(0), one.at(1),
                    invoiceText(" From Sal_StdPayRoll Where xYear_Ref = :Ar_xYear_Ref AND ") + chosen.arg(invoiceText("Student_Ref")),
                    invoiceText(" Order By Student_Ref, StdPayRoll_Id")});
    TDMSal::AddAmountTotal(m_rows);
    m_center->setSql({invoiceText("SELECT * FROM vwCenterList WHERE Center_Id = :Ar_Center_Ref")});
    m_report->addDataset(invoiceText("FrxStudent"), m_students);
    m_report->addDataset(invoiceText("FrxReport"), m_rows);
    m_report->addDataset(invoiceText("FrxCenter"), m_center);
}

bool TSalInvoice::Prepare(const QString &templateName, const QList<int> &ids)
{
    const QString list = idArray(ids);
    for (TDataSet *ds : {m_students, m_rows, m_center}) {
        ds->close();
        // Each dataset gets only the parameters it declares, with names compared
        // case-insensitively.
        for (const QString &p : ds->paramNames()) {
            if (p.compare(invoiceText("Ar_Ids"), Qt::CaseInsensitive) == 0)
                ds->setParam(p, list);
            else if (p.compare(invoiceText("Ar_xYear_Ref"), Qt::CaseInsensitive) == 0)
                ds->setParam(p, LoginContext().YearId);
            else if (p.compare(invoiceText("Ar_Center_Ref"), Qt::CaseInsensitive) == 0)
                ds->setParam(p, LoginContext().CenterId);
        }
        // Stops at the first dataset that fails to open; the ones after it stay closed and no
        // template is loaded.
        if (!ds->open())
            return false;
    }
    // A missing template leaves the preview and the designer empty.
    m_report->loadTemplate(templateName);
    return true;
}

void TSalInvoice::Preview(QWidget *parent)
{
    m_report->showPreview(parent, true);
}

void TSalInvoice::Design(QWidget *parent)
{
    m_report->design(parent);
}
