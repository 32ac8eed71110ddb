/*
 * A dialog for picking one discipline item from all items, ordered by type and then title, with
 * the list narrowed as text is typed into the title or code box. Each keystroke restores the saved
 * SQL, adds one folded LIKE condition per non-empty box and reopens the query. Accept, reached
 * from the OK button or a double-click, stores the current row's id and trimmed title in
 * SelectedId and SelectedTitle before closing with accept; cancel rejects and leaves both
 * untouched.
 */
#include "FrmAnsEnzebatSelect.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsEnzebatSelect::TFrmAnsEnzebatSelect(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("انتخاب مورد انضباطي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 420);
    qrItems = new TDataSet(this);
    // Type 0 is labelled negative; any other value, null included, falls to ELSE and is labelled
    // positive.
    qrItems->setSql({QStringLiteral("SELECT Enz_Id, Code, xDesc, NumEghmaz, Score, Type, IO,"),
                     QStringLiteral("       CASE Type WHEN 0 THEN 'عملکرد منفي' ELSE 'عملکرد مثبت' END AS Type_Desc"),
                     QStringLiteral("FROM Ans_Enzebat"), QStringLiteral("ORDER BY Type, xDesc")});
    // Kept so each search starts from the unfiltered query rather than adding to the last one's
    // conditions.
    m_savedSql = qrItems->sql();
    auto *model = new TDataSetModel(qrItems, this);
    model->setColumns({QStringLiteral("Type_Desc"), QStringLiteral("xDesc"), QStringLiteral("Code"), QStringLiteral("Score")},
                      {QStringLiteral("نوع عملکرد"), QStringLiteral("عنوان عملکرد"), QStringLiteral("کد"), QStringLiteral("نمره")});
    model->setReadOnly(true);

    auto *box = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    SrchTitle = new TKvpEditBox(this);
    SrchTitle->setObjectName(QStringLiteral("SrchTitle"));
    SrchTitle->setPlaceholderText(QStringLiteral("عنوان عملکرد"));
    SrchCode = new TKvpEditBox(this);
    SrchCode->setObjectName(QStringLiteral("SrchCode"));
    SrchCode->setPlaceholderText(QStringLiteral("کد"));
    search->addWidget(SrchTitle, 2);
    search->addWidget(SrchCode, 1);
    box->addLayout(search);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    model->attachView(DBGrid1);
    box->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("تاييد"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmAnsEnzebatSelect::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmAnsEnzebatSelect::Accept);
    connect(SrchTitle, &QLineEdit::textChanged, this, &TFrmAnsEnzebatSelect::ApplyItemSearch);
    connect(SrchCode, &QLineEdit::textChanged, this, &TFrmAnsEnzebatSelect::ApplyItemSearch);
    // Runs once with both boxes empty, so the dialog opens on the full item list.
    ApplyItemSearch();
    DBGrid1->setFocus();
}

void TFrmAnsEnzebatSelect::ApplyItemSearch()
{
    qrItems->close();
    qrItems->setSql(m_savedSql);
    if (const QString t = SrchTitle->text().trimmed(); !t.isEmpty())
        AddWhereCondition(qrItems, FoldedLikeCondition(QStringLiteral("xDesc"), t), QStringLiteral("AND"));
    if (const QString c = SrchCode->text().trimmed(); !c.isEmpty())
        AddWhereCondition(qrItems, FoldedLikeCondition(QStringLiteral("Code"), c), QStringLiteral("AND"));
    if (!qrItems->open())
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmAnsEnzebatSelect::Accept()
{
    // Without an open query or a current row, OK and double-click leave the dialog open and
    // SelectedId unchanged.
    if (!qrItems->isActive() || qrItems->currentRow() < 0)
        return;
    SelectedId = qrItems->value(QStringLiteral("Enz_Id")).toInt();
    // The title is stored trimmed of surrounding spaces.
    SelectedTitle = qrItems->value(QStringLiteral("xDesc")).toString().trimmed();
    accept();
}
