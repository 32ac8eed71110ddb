#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// TFrmAnsSkin: choosing the station's skin. The list holds the ".qss" files of
// "pSkin" beside the program (no subfolders); a skin may have a preview
// picture of the same name with ".jpg". "گماشتن" remembers the choice in the
// per-user settings and applies it at once; the window stays open.
class TFrmAnsSkin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsSkin(QWidget *parent = nullptr);

    QComboBox *ComboBox1;
    QLabel *Image1, *Label1;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ComboBox1Change();
    void BitBtn1Click();
};
