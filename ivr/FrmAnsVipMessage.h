#pragma once
#include <QDialog>
#include <QSet>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TMyDataGrid;

// TFrmAnsVipMessage: the private and daily voice messages, the files of
// pVip. A file that an active member hears (a private or a weekday message)
// is marked as used and cannot be deleted. In pick mode "تاييد انتخاب"
// closes the window with the chosen file, which the member window stores.
class TFrmAnsVipMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsVipMessage(QWidget *parent = nullptr);

    bool PickMode = false;
    // The file name of the selected row ("" when none): the window's result.
    QString SelectedFileName() const;
    static QString vipFolder();

    TMyDataGrid *Grid = nullptr;
    QPushButton *BtnNewFile = nullptr;
    QPushButton *BtnOk = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *NPlay = nullptr;
    QAction *NDelete = nullptr;

    // Refills the grid with the folder's files matching the mask (without
    // regard to case): row number, file name, its date, "بله"/"خير" for used.
    void ListVipVoiceFiles(const QString &folder, const QString &mask = QStringLiteral("*.wav"));
    // The bare names (lower case) that active members hear, in one query.
    static QSet<QString> UsedVoiceNames(bool *ok = nullptr);

    void BtnNewFileClick();
    void GridDblClick();
    void NPlayClick();
    void NDeleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_selectedRow = -1;
    bool m_shown = false;
};

// The bare name a member record holds for a chosen file: no folder, no
// ".wav" (in any case), trimmed.
QString BareVoiceFileName(const QString &chosen);
