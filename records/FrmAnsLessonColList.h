#pragma once
#include "FrmList.h"
#include "PromptFolder.h"
#include "SearchedQuery.h"

class QAction;
class QCheckBox;
class TKvpEditBox;

// The lesson catalogue shared by every school, limited to the levels ticked
// above it (on opening, the levels the school teaches) and found by the
// beginning of the ministry code or name; rows whose voice prompt exists are
// lime, and the legend plays the current lesson's prompt.
class TFrmAnsLessonColList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsLessonColList(QWidget *parent = nullptr);

    QCheckBox *chkLevel[5] = {};
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchName = nullptr;
    QWidget *pnlLegend = nullptr;
    QAction *NGetFile = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    // The filter of the search boxes and level boxes.
    void ApplyFilter();
    void LegendClick();
    void NGetFileClick();

    // Opened with Tag 1 the list is a lesson picker: on closing it keeps the
    // ministry code of the row current then, for the caller to read.
    QString PickedLessonCode;
    // Shows the list as a picker and returns the chosen code (empty when the
    // list was empty).
    static QString PickLesson(QWidget *owner);

    const TPromptFolder &prompts() const { return m_prompts; }
    Q_INVOKABLE void refreshPrompts();

private:
    TSearchedQuery m_search;
    TPromptFolder m_prompts;
};
