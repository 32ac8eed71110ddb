#pragma once
#include <QList>
#include <QObject>

class QWidget;
class TDataSet;
class TReport;

// The tuition statement of one or many students ("SalFactor" for the
// student's items window, "SalAllFactor" for the allocation window): one
// page per student with his billed items of the year and their total.
// Datasets: FrxStudent (the students, with PayRollTotal), FrxReport (their
// billed items, linked by Student_Ref), FrxCenter (the school).
class TSalInvoice : public QObject
{
    Q_OBJECT
public:
    explicit TSalInvoice(QObject *parent = nullptr);

    // Reads the students (every active student of the school when `ids` is
    // empty) and their items of the login's year, and loads the template.
    bool Prepare(const QString &templateName, const QList<int> &ids);
    void Preview(QWidget *parent);
    void Design(QWidget *parent);

    TReport *report() const { return m_report; }
    TDataSet *students() const { return m_students; }

private:
    TReport *m_report;
    TDataSet *m_students, *m_rows, *m_center;
};
