/*
 * Lets the user pick a style-sheet skin from the skin folder, see its preview picture and apply
 * it. Each show reads the folder again and selects the saved skin. A change of selection loads the
 * preview. The apply button stores the choice in the user's settings file and switches the skin
 * engine to it at once.
 */
#include "FrmAnsSkin.h"

#include "IniFile.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SkinData.h"
#include "SysUtil.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
QString frmAnsSkinText(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsSkin::TFrmAnsSkin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(frmAnsSkinText("FrmAnsSkin"));
    setWindowTitle(frmAnsSkinText("انتخاب پوسته برنامه"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(frmAnsSkinText("پوشش ها ")), 0, 0);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(frmAnsSkinText("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(200);
    grid->addWidget(ComboBox1, 0, 1);
    Image1 = new QLabel;
    Image1->setObjectName(frmAnsSkinText("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(320, 200);
    Image1->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(Image1, 1, 0, 1, 2, Qt::AlignCenter);
    Label1 = new QLabel(frmAnsSkinText("هر كدام از پوشش هاي مورد نظر را انتخاب وكليد گماشتن را فشار دهيد."));
    Label1->setObjectName(frmAnsSkinText("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    grid->addWidget(Label1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(frmAnsSkinText("گماشتن"));
    BitBtn1->setObjectName(frmAnsSkinText("BitBtn1"));
    BitBtn2 = new QPushButton(frmAnsSkinText("بستن"));
    BitBtn2->setObjectName(frmAnsSkinText("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmAnsSkin::ComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsSkin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmAnsSkin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The blocker keeps clear() and the fills from running ComboBox1Change at each step; the
    // preview is loaded once at the end.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    QStringList names;
    // Hidden and system files count too. The case-insensitive sort puts "b.qss" before "C.qss".
    const QFileInfoList files = QDir(TSkinData::SkinFolder())
                                    .entryInfoList({frmAnsSkinText("*.qss")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files)
        names << f.fileName();
    names.sort(Qt::CaseInsensitive);
    // The user reads the skin's name; its file name rides along as the data.
    for (const QString &name : std::as_const(names))
        ComboBox1->addItem(QFileInfo(name).completeBaseName(), name);
    // The saved name selects its entry when it is one of the skins; with
    // none saved the list shows no selection.
    ComboBox1->setCurrentIndex(ComboBox1->findData(TSkinData::SavedSkinName()));
    // Called directly because the combo's signals were blocked while it was selected.
    if (ComboBox1->currentIndex() >= 0)
        ComboBox1Change();
}

void TFrmAnsSkin::ComboBox1Change()
{
    const QString name = ComboBox1->currentData().toString();
    if (name.isEmpty())
        return;
    // Drops the last four characters, which for a ".qss" file is its extension: "Dark.qss" looks
    // for pSkin/Dark.jpg under the program folder.
    const QString base = DropLastFourChars(name).trimmed();
    const QString picture = ProgramFolder::file(frmAnsSkinText("pSkin/") + base + frmAnsSkinText(".jpg"));
    QPixmap pixmap;
    // Without a preview picture the previous one stays on screen.
    if (QFileInfo(picture).isFile() && pixmap.load(picture))
        Image1->setPixmap(pixmap.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmAnsSkin::BitBtn1Click()
{
    const QString name = ComboBox1->currentData().toString();
    if (name.isEmpty())
        return;
    const QString settings = TSkinData::UserSettingsFile();
    // Saving needs a settings path, its folder (created if missing) and a successful write; any
    // failure makes saved false but does not stop the skin change.
    const bool saved = !settings.isEmpty() && QDir().mkpath(QFileInfo(settings).absolutePath())
                       && TIniFile(settings).writeString(frmAnsSkinText("MainForm"), frmAnsSkinText("Skin"), name);
    TSkinData &engine = SkinData1();
    // The engine gets the file's full path in the skin folder and is switched on if it was off.
    engine.SetSkinFile(QDir(TSkinData::SkinFolder()).filePath(name));
    if (!engine.Active())
        engine.SetActive(true);
    // The skin is on screen either way; only a stored choice is reported as stored.
    if (saved)
        MessageDlgPersian(QString(), frmAnsSkinText("اطلاعات پوسته ذخيره شد."), mbOK, mtInformation);
    else
        MessageDlgPersian(QString(), frmAnsSkinText("اطلاعات پوسته ذخيره نشد."), mbOK, mtWarning);
}
