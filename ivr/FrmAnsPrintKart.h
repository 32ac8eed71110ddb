#pragma once
#include "FrmListStd.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TReport;

// TFrmAnsPrintKart: the telephone login cards of the marked members, the
// front ("KartList") and the back ("KartBack") each printed on its own, over
// a skin picture of pSysImage ("Card" n ".jpg", the back "Card" n "_1.jpg")
// or a plain frame. The back text is the school's xDesc1, saved as it is
// typed.
class TFrmAnsPrintKart : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsPrintKart(QWidget *parent = nullptr);

    // The skin file of a choice (0..5 skins 1..6, 6 none): empty for none.
    static QString SkinFile(bool front, int choice);
    // Loads the side's template over the marked members; false (having said
    // why, where there is something to say) when nothing is to be printed.
    bool PrepareCards(bool front, TReport &report);
    void PrintCards(bool front, bool design);
    bool SaveBackText();

    QComboBox *cbSkinFront = nullptr;
    QComboBox *cbSkinBack = nullptr;
    QLabel *imgFront = nullptr;
    QLabel *imgBack = nullptr;
    QPlainTextEdit *mBackText = nullptr;
    QPushButton *BtnPrintFront = nullptr;
    QPushButton *BtnDesignFront = nullptr;
    QPushButton *BtnPrintBack = nullptr;
    QPushButton *BtnDesignBack = nullptr;

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSkin(bool front);
};
