/*
 * Prints telephone login cards for the members marked in the standard list, front and back
 * separately, each through its own report template. Each side has a skin combo, a preview, and
 * print and design buttons that both go through PrepareCards and then ShowOrDesignReport. The
 * combo's first six items map to card pictures and the seventh means none. The back text is stored
 * in Ans_Center.xDesc1 of the logged-in center: FormShow loads it, and every key release in the
 * memo writes it back. PrepareCards gives the report the center row with that text, the
 * marked-member query, and a per-record hook that sets each member's photo and the skin.
 */
#include "FrmAnsPrintKart.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "WindowRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Index of the combo's "none" item, the seventh, after "1".."6"; SkinFile treats it, and any index
// from it on, as no skin.
const int NoSkin = 6;
}

TFrmAnsPrintKart::TFrmAnsPrintKart(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsPrintKart"));
    setWindowTitle(QStringLiteral("چاپ كارت كاربري تلفن گويا"));
    HelpPage = QStringLiteral("TelGooya_ITCart.html");
    resize(1000, 620);

    auto *client = new QVBoxLayout(ClientPanel);
    auto *tabs = new QTabWidget(ClientPanel);
    client->addWidget(tabs);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("چاپ كارت"));
    auto *box = new QVBoxLayout(page);

    // Builds one side's group; front chooses captions and names, and only the back gets the text
    // memo, with this window filtering its key events.
    auto side = [&](bool front) {
        auto *group = new QGroupBox(front ? QStringLiteral("چاپ روي كارت ") : QStringLiteral("چاپ پشت كارت "), page);
        auto *g = new QVBoxLayout(group);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("انتخاب پوسته"), group));
        auto *combo = new QComboBox(group);
        combo->setObjectName(front ? QStringLiteral("cbSkinFront") : QStringLiteral("cbSkinBack"));
        for (int n = 1; n <= 6; ++n)
            combo->addItem(QString::number(n));
        combo->addItem(QStringLiteral("هيچكدام"));
        row->addWidget(combo);
        row->addStretch(1);
        g->addLayout(row);
        auto *preview = new QLabel(group);
        preview->setFixedSize(170, 108);
        preview->setScaledContents(true);
        preview->setFrameShape(QFrame::Box);
        g->addWidget(preview, 0, Qt::AlignHCenter);
        if (!front) {
            g->addWidget(new QLabel(QStringLiteral("متن پشت كارت :"), group));
            mBackText = new QPlainTextEdit(group);
            mBackText->setObjectName(QStringLiteral("mBackText"));
            mBackText->setMaximumHeight(90);
            mBackText->installEventFilter(this);
            g->addWidget(mBackText);
        }
        auto *buttons = new QHBoxLayout;
        auto *print = new QPushButton(QStringLiteral("چاپ"), group);
        auto *design = new QPushButton(front ? QStringLiteral("ويرايش ...") : QStringLiteral("ويرايش..."), group);
        buttons->addWidget(print);
        buttons->addWidget(design);
        buttons->addStretch(1);
        g->addLayout(buttons);
        box->addWidget(group);
        // Each connection captures `front` by value, so the widgets of each group act only on
        // their own side.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, front] { showSkin(front); });
        connect(print, &QPushButton::clicked, this, [this, front] { PrintCards(front, false); });
        connect(design, &QPushButton::clicked, this, [this, front] { PrintCards(front, true); });
        if (front) {
            cbSkinFront = combo, imgFront = preview, BtnPrintFront = print, BtnDesignFront = design;
        } else {
            cbSkinBack = combo, imgBack = preview, BtnPrintBack = print, BtnDesignBack = design;
        }
    };
    side(true);
    side(false);
    box->addStretch(1);
}

void TFrmAnsPrintKart::FormShow()
{
    TFrmListStd::FormShow();
    // Index 4 selects skin 5 for both sides on every show. showSkin is called explicitly because
    // setCurrentIndex emits nothing when the index is already 4, as on a second show.
    cbSkinFront->setCurrentIndex(4);
    cbSkinBack->setCurrentIndex(4);
    showSkin(true);
    showSkin(false);
    // Only an admin login can open the report designer; printing is open to all.
    BtnDesignFront->setEnabled(LoginContext().IsAdmin != 0);
    BtnDesignBack->setEnabled(LoginContext().IsAdmin != 0);
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT xDesc1 FROM Ans_Center WHERE Center_Id = ?"));
    q.addBindValue(LoginContext().CenterId);
    mBackText->blockSignals(true);
    // A failed query, or a center without a row, leaves the memo empty.
    mBackText->setPlainText(q.exec() && q.next() ? q.value(0).toString() : QString());
    mBackText->blockSignals(false);
}

// Choice n maps to file Card(n+1): front choice 2 gives pSysImage/Card3.jpg and back choice 2
// gives pSysImage/Card3_1.jpg. Choice -1 (no item) or 6 gives an empty name.
QString TFrmAnsPrintKart::SkinFile(bool front, int choice)
{
    if (choice < 0 || choice >= NoSkin)
        return {};
    return ProgramFolder::file(QStringLiteral("pSysImage/Card") + QString::number(choice + 1)
                               + (front ? QStringLiteral(".jpg") : QStringLiteral("_1.jpg")));
}

void TFrmAnsPrintKart::showSkin(bool front)
{
    QLabel *preview = front ? imgFront : imgBack;
    const QString file = SkinFile(front, (front ? cbSkinFront : cbSkinBack)->currentIndex());
    QPixmap picture;
    // With no skin, or a picture that fails to load, the preview is hidden instead of keeping the
    // last picture.
    const bool shown = !file.isEmpty() && picture.load(file);
    preview->setPixmap(shown ? picture : QPixmap());
    preview->setVisible(shown);
}

bool TFrmAnsPrintKart::eventFilter(QObject *watched, QEvent *event)
{
    // The back text is kept with the school as it is typed: nothing to save
    // separately and nothing lost when the window closes.
    if (watched == mBackText && event->type() == QEvent::KeyRelease)
        SaveBackText();
    // The event is always passed on, never consumed, so typing still reaches the memo.
    return TFrmListStd::eventFilter(watched, event);
}

// One UPDATE runs per key release. A center with no row updates nothing, yet exec succeeds, so
// this still returns true; a failing UPDATE shows its dialog on each key release.
bool TFrmAnsPrintKart::SaveBackText()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE Ans_Center SET xDesc1 = ? WHERE Center_Id = ?"));
    q.addBindValue(mBackText->toPlainText());
    q.addBindValue(LoginContext().CenterId);
    if (q.exec())
        return true;
    MessageDlgPersian(QStringLiteral("خطا"), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + q.lastError().text(),
                      TMsgDlgButtons(mbOK), mtError);
    return false;
}

bool TFrmAnsPrintKart::PrepareCards(bool front, TReport &report)
{
    // Nothing marked returns false without a message.
    if (MarkedRows().isEmpty())
        return false;
    const int choice = (front ? cbSkinFront : cbSkinBack)->currentIndex();
    // For the "none" item skin is empty, and QFileInfo::exists of an empty path is false, so the
    // existence check must leave out NoSkin explicitly.
    const QString skin = SkinFile(front, choice);
    // A missing skin is named before anything runs.
    if (choice != NoSkin && !QFileInfo::exists(skin)) {
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("فايل پوسته انتخاب شده موجود نيست :") + u'\n' + skin,
                          TMsgDlgButtons(mbOK), mtWarning);
        return false;
    }
    // A failure here is reported with the own query's last error, and no template is loaded.
    if (!PrintSelectionQuery()) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(),
                          TMsgDlgButtons(mbOK), mtError);
        return false;
    }
    // The side decides the template: "KartList" for the front, "KartBack" for the back.
    if (!report.loadTemplate(front ? QStringLiteral("KartList") : QStringLiteral("KartBack"))) {
        MessageDlgPersian(QStringLiteral("خطا"), report.lastError(), TMsgDlgButtons(mbOK), mtError);
        return false;
    }
    // The school row with the back text as it stands in the memo.
    std::unique_ptr<TReportMemoryData> school = CurrentSchoolData();
    // The values of the school's first row are copied; with no row, one null per field is used
    // instead, so the field and value lists always have equal length.
    QStringList fields = school->fieldNames();
    QVariantList values;
    if (school->rowCount() > 0 && school->setCurrentRow(0))
        for (int i = 0; i < fields.size(); ++i)
            values << school->value(i);
    else
        for (int i = 0; i < fields.size(); ++i)
            values << QVariant();
    // The last field matching xDesc1 in any letter case is used. If none matches, the field is
    // appended, so the template always finds xDesc1.
    int desc = -1;
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(QLatin1String("xDesc1"), Qt::CaseInsensitive) == 0)
            desc = i;
    if (desc < 0) {
        fields << QStringLiteral("xDesc1");
        values << QVariant();
        desc = int(fields.size()) - 1;
    }
    // The memo's current text is used even if its last save failed, so the card shows what is on
    // screen.
    values[desc] = mBackText->toPlainText();
    report.addDataset(QStringLiteral("FrxCenter"), std::make_unique<TReportMemoryData>(fields, QList<QVariantList>{values}));
    report.addDataset(QStringLiteral("frxDBDataset1"), ownQuery());

    // members and r are plain pointers. The connection's context is the report, so the hook goes
    // away with the report, which lives on PrintCards' stack for the whole show or design call.
    TDataSet *members = ownQuery();
    TReport *r = &report;
    connect(&report, &TReport::beforeRecord, &report, [r, members, skin](const QString &dataset) {
        if (dataset.compare(QLatin1String("frxDBDataset1"), Qt::CaseInsensitive) != 0)
            return;
        // The photo by member code, else by national code.
        const QString code = MemberCodeText(members->value(QStringLiteral("Code")));
        const QString melli = members->value(QStringLiteral("MelliCode")).toString().trimmed();
        // The photo is pImage/<member code>.jpg; failing that, pImage/<national code>.jpg when the
        // national code is not empty.
        QString photo = ProgramFolder::file(QStringLiteral("pImage/") + code + QStringLiteral(".jpg"));
        if (!QFileInfo::exists(photo) && !melli.isEmpty())
            photo = ProgramFolder::file(QStringLiteral("pImage/") + melli + QStringLiteral(".jpg"));
        // When neither file exists, ImageSt is cleared, so the previous member's photo does not
        // carry over to this card.
        if (QFileInfo::exists(photo))
            r->setPicture(QStringLiteral("ImageSt"), photo);
        else
            r->clearPicture(QStringLiteral("ImageSt"));
        // With a skin the picture shows; with none, Shape1 draws a plain frame in its place.
        r->setVisible(QStringLiteral("Picture1"), !skin.isEmpty());
        r->setVisible(QStringLiteral("Shape1"), skin.isEmpty());
        if (!skin.isEmpty())
            r->setPicture(QStringLiteral("Picture1"), skin);
    });
    return true;
}

void TFrmAnsPrintKart::PrintCards(bool front, bool design)
{
    // The report is local and ends with this call; PrepareCards returning false ends here without
    // showing anything.
    TReport report;
    if (!PrepareCards(front, report))
        return;
    ShowOrDesignReport(&report, this, design, true);
}
