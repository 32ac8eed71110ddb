#pragma once
#include <QDialog>

class QLabel;

// TFrmAnsAbout: the about box: the agency's picture, the logo and the legal
// notice. A click on the window outside its pictures and labels, or any key,
// closes it.
class TFrmAnsAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsAbout(QWidget *parent = nullptr);

    QLabel *Image1, *lbMessage, *Image4, *Label2;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
