#pragma once
#include "FrmListMain.h"

#include <QImage>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TKvpDBMemo;
class QTabWidget;
class QToolButton;
class TDataBinder;
class TDateEdit;
class TKvpDBEdit;
class TKvpDBLookupComboBox;

// One staff member's record ("ورود اطلاعات پرسنل") on the central module's
// qrTeacher, opened by the staff list with Tag 1 on the row it prepared
// (insert or edit). The photo is a JPEG file named after the member code in
// "pPrsImage" beside the program, written as soon as it is chosen, for a
// saved member only.
class TFrmAnsTeacherDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsTeacherDef(QWidget *parent = nullptr);
    ~TFrmAnsTeacherDef() override;

    QTabWidget *PageControl1 = nullptr;
    TKvpDBEdit *DBEditFamily = nullptr;
    TKvpDBEdit *DBEditName = nullptr;
    TKvpDBEdit *KvpDBEdit3 = nullptr;   // member code
    TKvpDBEdit *DBEditKart = nullptr;
    TKvpDBEdit *DBEditFatherName = nullptr;
    TKvpDBEdit *DBEditIdent = nullptr;
    QLineEdit *EdtMaskBirth = nullptr;
    TDateEdit *DateEditBirth = nullptr;   // hidden: carries the picker's date
    QToolButton *SpeedButton1 = nullptr;  // birth-date picker
    TKvpDBLookupComboBox *DBLookupJob = nullptr;
    QToolButton *BtnReshte = nullptr;     // "تعريف شغل جديد"
    TKvpDBEdit *DBEditMobile = nullptr;
    QCheckBox *DBCheckBox1 = nullptr;     // "غير فعال"
    QCheckBox *DBCheckBox2 = nullptr;     // "مختص سامانه پيام رسان"
    QLabel *LblSmsOnly = nullptr;
    QLabel *Image1 = nullptr;             // the photo frame
    QToolButton *SpeedButton2 = nullptr;  // photo "..."
    TKvpDBEdit *DBEditTel1 = nullptr;
    TKvpDBEdit *DBEditTel2 = nullptr;
    TKvpDBMemo *DBMemoAddress = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BtnReshteClick();
    void DBCheckBox2Click();

    // The empty text of the birth-date box.
    static QString EmptyBirthText();
    // A member code as the file name and the search see it: the whole
    // number's digits ("12", never "12.0" or "1.2e+01"); "" for none.
    static QString MemberCodeText(const QVariant &code);
    // "pPrsImage/<code>.jpg" beside the program.
    static QString PhotoFileName(const QString &code);
    // Writes the picture file as the member's photo (a JPEG file is copied
    // as it is, anything else readable is converted). False, and *error in
    // Persian, when the file is no picture or the photo can't be written.
    static bool SavePhotoFile(const QString &source, const QString &code, QString *error);

    // The picture dialog; tests put their own chooser here.
    static std::function<QString(QWidget *parent)> &photoChooser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPhoto();
    void showPlaceholder();
    void fillBirthDate();
    bool isNewRecord() const;
    void updateSmsNote();

    TDataBinder *m_binder = nullptr;
    QImage m_placeholder;
};
