#pragma once
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The recorded prompt of a definition window: the path of its sound file
// (lbFileName, left to right) and the button that opens the recorder
// (btnSound), added to the panel's column.
void AddPromptSoundControls(QWidget *panel, QBoxLayout *box, QLabel *&fileName, QPushButton *&sound);
// Opens the recorder on the prompt's file with its description, then has the
// list window the definition stands on (its parent) refresh its prompts.
void RecordPromptSound(QWidget *definition, const QString &path, const QString &description);
