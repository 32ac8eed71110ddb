/*
 * Keeps a lower-cased listing of one prompt folder's wave files, answers from it whether a code
 * has a prompt, builds a prompt's path and plays it, and supplies a grid delegate and a legend
 * widget that show which rows have a prompt. refresh fills the listing and exists reads only that
 * listing. The delegate calls exists for every painted cell, so files added or removed on disk
 * show in the grid only after the next refresh. play does not use the listing: it checks the disk
 * itself.
 */
#include "PromptFolder.h"

#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SoundDevice.h"

#include "DataSet.h"
#include "DataSetModel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QFileInfo>

TPromptFolder::TPromptFolder(const QString &folder)
    : m_folder(folder)
{
}

void TPromptFolder::refresh()
{
    // Clearing first drops names of files deleted since the last listing.
    m_names.clear();
    const QDir dir(ProgramFolder::file(m_folder));
    // Only plain files are kept, lower-cased, so "12.WAV" is stored as "12.wav" and exists finds
    // it for the code "12".
    for (const QString &name : dir.entryList(QDir::Files))
        m_names.insert(name.toLower());
}

bool TPromptFolder::exists(const QString &code) const
{
    const QString trimmed = code.trimmed();
    // The code is trimmed before the lookup, so " 12 " looks for "12.wav"; an empty code or one
    // with a slash is false without any lookup.
    return !trimmed.isEmpty() && !isBadCode(trimmed) && m_names.contains((trimmed + QStringLiteral(".wav")).toLower());
}

QString TPromptFolder::path(const QString &code) const
{
    return QDir::toNativeSeparators(ProgramFolder::file(m_folder + u'/' + code.trimmed() + QStringLiteral(".Wav")));
}

void TPromptFolder::play(const QString &code) const
{
    const QString file = path(code);
    // This checks the real file on disk, so a prompt recorded since the last refresh still plays.
    if (code.trimmed().isEmpty() || isBadCode(code) || !QFileInfo(file).isFile()) {
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("فايل صوتي موجود نيست !"), mbOK, mtWarning);
        return;
    }
    QString error;
    // Blocks until the sound ends; a failure adds the player's own error text under the warning.
    if (!PlayWaveAndWait(file, &error))
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("پخش فايل صوتي ممكن نشد :") + u'\n' + error, mbOK,
                          mtWarning);
}

bool TPromptFolder::isBadCode(const QString &code)
{
    return code.contains(u'/') || code.contains(u'\\');
}

QString TPromptFolder::badCodeMessage()
{
    return QStringLiteral("كد نبايد شامل \"/\" يا \"\\\" باشد؛ نام فايل صوتي از كد ساخته مي شود.");
}

namespace {
class TPromptRowDelegate : public QStyledItemDelegate
{
public:
    TPromptRowDelegate(TDataSet *list, const TPromptFolder *prompts, const QString &codeField, QObject *parent)
        : QStyledItemDelegate(parent), m_list(list), m_prompts(prompts), m_codeField(codeField)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const TDataSetModel *>(index.model());
        // With a check column, column 0 keeps its default look.
        if (model && model->hasCheckColumn() && index.column() == 0)
            return;
        // m_list is a QPointer, so once the dataset is destroyed it reads as null and cells paint
        // normally; rows past the dataset's end are skipped in the same way.
        if (!m_list || index.row() >= m_list->rowCount()
            || !m_prompts->exists(m_list->value(index.row(), m_codeField).toString()))
            return;
        // Text is forced to black in both the normal and the selected state so it stays readable
        // on the lime background.
        option->backgroundBrush = QColor(0x00, 0xFF, 0x00);
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }

private:
    QPointer<TDataSet> m_list;
    const TPromptFolder *m_prompts;
    QString m_codeField;
};

class TClickLabel : public QLabel
{
public:
    std::function<void()> onClick;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLabel::mouseReleaseEvent(e);
        // Fires only when the left button is released inside the label, so pressing and dragging
        // off it cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
};
}

void InstallPromptRowColors(QTableView *grid, TDataSet *list, const TPromptFolder *prompts, const QString &codeField)
{
    // The delegate is owned by the grid and deleted with it; prompts is not owned and must outlive
    // the grid.
    grid->setItemDelegate(new TPromptRowDelegate(list, prompts, codeField, grid));
}

QWidget *CreatePromptLegend(QWidget *parent, const QString &text, const QString &hint,
                            const std::function<void()> &onClick)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pnlPromptLegend"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *circle = new TClickLabel(box);
    circle->setObjectName(QStringLiteral("shpPrompt"));
    circle->setFixedSize(14, 14);
    // A radius of 7, half of the 14-pixel size, makes the square label draw as a circle.
    circle->setStyleSheet(QStringLiteral("background: #00FF00; border: 1px solid black; border-radius: 7px;"));
    auto *label = new TClickLabel(text, box);
    label->setObjectName(QStringLiteral("lbPrompt"));
    // Both labels get the same cursor, hint and callback, so the circle and the text act as one
    // target.
    for (TClickLabel *l : {circle, label}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(hint);
        l->onClick = onClick;
    }
    row->addWidget(circle);
    row->addWidget(label);
    return box;
}
