/*
 * Builds and drives the prompt-sound controls of a definition window. AddPromptSoundControls
 * appends the file-name label and recorder button to a panel's layout; RecordPromptSound opens the
 * recorder form with the path and description, then asks the definition's parent to refresh its
 * prompt colours.
 */
#include "PromptSound.h"

#include "FormLabels.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

void AddPromptSoundControls(QWidget *panel, QBoxLayout *box, QLabel *&fileName, QPushButton *&sound)
{
    fileName = new QLabel(QStringLiteral("..."), panel);
    fileName->setObjectName(QStringLiteral("lbFileName"));
    fileName->setLayoutDirection(Qt::LeftToRight);
    fileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileName->setWordWrap(true);
    box->addWidget(fileName);
    sound = new QPushButton(QStringLiteral("ابزار صدا ..."), panel);
    sound->setObjectName(QStringLiteral("btnSound"));
    // Without auto-default the button does not become the dialog's default, so Enter in the
    // definition's edits does not open the recorder.
    sound->setAutoDefault(false);
    box->addWidget(sound, 0, Qt::AlignRight);
}

void RecordPromptSound(QWidget *definition, const QString &path, const QString &description)
{
    ShowFormModalByClassWithLabels(QStringLiteral("TFrmAnsRecordSound"),
                                   {{QStringLiteral("lbFileName"), path}, {QStringLiteral("lbDesc"), description}});
    QWidget *list = definition->parentWidget();
    // The method is looked up by name in the meta-object, so only a parent declaring
    // refreshPrompts() as invokable, such as the level list, is refreshed; any other parent is
    // left as it is.
    if (list && list->metaObject()->indexOfMethod("refreshPrompts()") >= 0)
        QMetaObject::invokeMethod(list, "refreshPrompts");
}
