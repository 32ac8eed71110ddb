#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TTimeEdit;

// TFrmAnsZabPublic: the public voice messages the IVR server plays (a dated
// message whose period covers the call, else the fallback "Public.wav") and
// the greeting "WellCome.wav", all in pMenu. The list shows every row of
// every school; the fallback row (green) cannot be edited or deleted, a row
// whose file is missing is red.
//
// A dated row is saved in one step that also names its file "Public_" + id,
// so a new row can be recorded once it is saved.
class TFrmAnsZabPublic : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsZabPublic(QWidget *parent = nullptr);
    ~TFrmAnsZabPublic() override;

    TDataSet *qrPublic = nullptr;
    QTableView *DBGrid1 = nullptr;
    QWidget *pnlEdit = nullptr;
    TDateEdit *edDateAz = nullptr;
    TTimeEdit *edTimeAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    TTimeEdit *edTimeTa = nullptr;
    QPushButton *btnPickAz = nullptr;
    QPushButton *btnPickTa = nullptr;
    QLineEdit *edDesc = nullptr;
    QCheckBox *chkDisable = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnRecord = nullptr;
    QPushButton *BtnRecordWelcome = nullptr;

    // True while a new row or a change waits for Save or Cancel.
    bool isEditing() const { return m_editing; }
    // The file of the current row, or of the greeting.
    QString currentFilePath() const;
    static QString welcomeFilePath();
    // The row's colour: lime for the fallback, red for a missing file.
    QColor rowColour(int row) const;

    void BtnNewClick();
    bool BtnSaveClick();
    void BtnCancelClick();
    void BtnDeleteClick();
    void BtnRecordClick();
    void BtnRecordWelcomeClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh(int locateId = -1);
    void showRow();
    void setEditing(bool editing);
    bool isFallbackRow() const;
    void openRecorder(const QString &path);

    TDataSetModel *m_model = nullptr;
    QSet<QString> m_menuFiles;   // lower-case names in pMenu, listed once per refresh
    bool m_editing = false;
    bool m_new = false;
    bool m_loading = false;
    bool m_shown = false;
};
