#pragma once
#include <QGroupBox>

class QGridLayout;
class TAnsLevelCombo;
class TDataSet;

// TClassChoice: the four cascading combos of the class lists and printed
// sheets ("شاخه تحصيلي :" down to "كلاس :") over the shared hierarchy of
// TDMAnsMain. Each combo shows its level's current row; choosing a name, by
// hand or from another window that sets the combo's index, moves the level
// and the central module reopens the levels below it.
class TClassChoice : public QGroupBox
{
    Q_OBJECT
public:
    explicit TClassChoice(QWidget *parent = nullptr);

    TAnsLevelCombo *dblShakheList = nullptr;
    TAnsLevelCombo *dblReshteList = nullptr;
    TAnsLevelCombo *dblPayeList = nullptr;
    TAnsLevelCombo *dblClassList = nullptr;
    // Room beside the combos for a window's own controls (rows 0 to 3,
    // from column 2).
    QGridLayout *grid() const { return m_grid; }

    // Opens the school list on the login's school unless another window has
    // it open, so the cascade starts from its current branch.
    void start();
    // Closes the shared hierarchy when start() opened it.
    void finish();

    bool hasClass() const;
    int classId() const;
    int payeId() const;
    QString className() const;
    QString payeName() const;

private:
    QGridLayout *m_grid = nullptr;
    bool m_opened = false;
};
