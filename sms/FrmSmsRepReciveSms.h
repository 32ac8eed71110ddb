#pragma once
#include "FrmList.h"

class QLineEdit;
class QMenu;
class TDateEdit;
class TDataSet;

// The received-message report: what parents and staff texted, with the
// answer sent to each and the member the sender's number belongs to.
// Opening ties every message without a member to the active member whose
// number the caller's number ends with; each rebuild ties the messages of
// the chosen dates whose caller's number equals a member's number. Marked
// rows can be marked read or unread, deleted, or answered through the reply
// window (a double click on the reply column).
class TFrmSmsRepReciveSms : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsRepReciveSms(QWidget *parent = nullptr);
    ~TFrmSmsRepReciveSms() override;

    QCheckBox *cbDate = nullptr;
    TDateEdit *DEditRecAz = nullptr, *DEditRecTa = nullptr;
    QLineEdit *SrchBody = nullptr, *SrchMobile = nullptr, *srch_Class = nullptr, *srch_Code = nullptr;
    QPushButton *BtnMark = nullptr;
    QMenu *MarkMenu = nullptr;
    QAction *NRead = nullptr, *NUnread = nullptr, *NNoRepeat = nullptr;
    QAction *NReply = nullptr, *NSetStudent = nullptr;
    TDataSet *qrRecSms = nullptr;

    void FormShow() override;
    void NInsertClick() override {}
    void NEditClick() override {}
    void NDeleteClick() override;
    // Reopens the list with its conditions; the matchers do not run.
    void NRefreshClick() override;
    // The exact matcher, then the list with the filters.
    void RebuildList();
    // The suffix matcher over every message without a member (the opening's).
    bool UpdateSMS();
    // The exact matcher over the messages of the date range (the menu's).
    bool SetStudentClick();
    void SetFlag(int flag);
    // A double click (or "پاسخ") on a row: the row is marked read; when rows
    // are marked and the reply column was clicked, their senders get a reply.
    void ReplyClick(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<int> markedIds() const;
    bool tieSenders(bool exact);

    QStringList m_sql;
};
