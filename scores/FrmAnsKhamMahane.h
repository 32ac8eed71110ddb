#pragma once
#include "ClassSheetForm.h"

#include <memory>

class TReportMemoryData;

// TFrmAnsKhamMahane: the teacher worksheet, one list of the class's students
// per chosen lesson of its grade with the lesson's teacher, printed from
// "KhamMahane". No lesson ticked means every lesson.
class TFrmAnsKhamMahane : public TClassSheetForm
{
    Q_OBJECT
public:
    explicit TFrmAnsKhamMahane(QWidget *parent = nullptr);
    ~TFrmAnsKhamMahane() override;

    QPushButton *BtnCheckAll = nullptr;
    QPushButton *BtnUncheckAll = nullptr;

    bool PrepareReport() override;

protected:
    void lessonsReloaded() override;
    QString auditText() const override;

private:
    // The lessons of the prepared rows, in their order: the report's
    // page per lesson (FrxLesson), whose students are linked by Lesson_Id.
    std::unique_ptr<TReportMemoryData> m_lessons;
};
