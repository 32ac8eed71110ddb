#pragma once
#include "FrmListMain.h"

class QCheckBox;
class QPushButton;
class QTableView;
class TDataSet;
class TDorvDBRecordCount;
class TKvpEditBox;
class TMarkGridModel;

// Gives the current grade its lessons: the catalogue lessons of the school's
// levels that the grade lacks on one side, the grade's lessons (with their
// report-card row, saved as it is typed) on the other. Adding or removing
// the ticked lessons is one change each: all of them or none. A lesson
// still used in the grade's classes (a teacher named for it, a course unit
// or a score of the login year) is not removed.
class TFrmAnsLessonDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsLessonDef(QWidget *parent = nullptr);

    TDataSet *qrLessonColList = nullptr;   // the catalogue lessons the grade lacks
    TDataSet *qrLesson = nullptr;          // the grade's lessons
    QTableView *DBGridCol = nullptr;
    QTableView *DBGridLesson = nullptr;
    QCheckBox *cbSelectAllCol = nullptr;
    QCheckBox *cbSelectAllLesson = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCodeL = nullptr;
    TKvpEditBox *SrchNameL = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnRemove = nullptr;
    TDorvDBRecordCount *CountCol = nullptr;
    TDorvDBRecordCount *CountLesson = nullptr;

    // The refusal naming the lessons still in use.
    static QString InUseMessage(const QStringList &lessons);

    TMarkGridModel *colModel() const { return m_colModel; }
    TMarkGridModel *lessonModel() const { return m_lessonModel; }

    void FormShow() override;
    void FormClose() override;
    bool BtnSaveClick() override { return false; }
    void BtnNewClick() override {}
    void BtnAddClick();
    void BtnRemoveClick();
    void SrchCodeChange();
    void SrchCodeLChange();

private:
    void karnameRowChanged(int row);
    QVariant gradeId() const;

    TMarkGridModel *m_colModel = nullptr;
    TMarkGridModel *m_lessonModel = nullptr;
    QStringList m_colBaseSql;
    QStringList m_colDesignSql;
    QStringList m_lessonDesignSql;
    bool m_shown = false;
};
