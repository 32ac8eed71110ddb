#pragma once
#include "ClassSheetForm.h"

// TFrmAnsKhamNomreClass: the blank class score sheet, the class's students
// with a column heading per lesson of the grade, printed from "KhamClass".
// Every heading memo the template holds ("mLesson1", "mLesson2", ...) gets a
// lesson; the lessons beyond them are named in a message before printing.
class TFrmAnsKhamNomreClass : public TClassSheetForm
{
    Q_OBJECT
public:
    explicit TFrmAnsKhamNomreClass(QWidget *parent = nullptr);

    bool PrepareReport() override;
    // The lessons that found no heading in the last preparation.
    QStringList LessonsWithoutHeading() const { return m_withoutHeading; }

protected:
    void lessonsReloaded() override;
    QString auditText() const override;

private:
    QStringList m_withoutHeading;
};
