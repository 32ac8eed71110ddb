#pragma once
#include "CloseQueryDialog.h"

class QLabel;
class QLineEdit;
class TDataSet;

// One member's further details and photo, read only; the caller writes the
// member code into lbCode and the member's id into lbStudentId before showing
// it (a student and a staff member may share a code, so the id decides when
// it is given). Any key or a click on the window closes it.
class TFrmAnsClassingExtra : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsClassingExtra(QWidget *parent = nullptr);

    QLabel *lbCode = nullptr;
    QLabel *lbStudentId = nullptr;
    QLabel *imgPhoto = nullptr;
    TDataSet *qrStudent = nullptr;
    // The read-only boxes by field name.
    QLineEdit *box(const QString &field) const;
    // The photo file shown, empty for the placeholder.
    QString photoFile() const { return m_photo; }

    void FormShow();
    void FormClose() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPair<QString, QLineEdit *>> m_boxes;
    QStringList m_designed;
    QString m_photo;
};
