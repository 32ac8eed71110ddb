#pragma once
#include <QDialog>

class QPushButton;

// TFrmAnsAlphabetEdit ("اصلاح حروف"): four one-button repairs of the database.
// - Letters: the Arabic yeh and kaf become the Persian yeh and keheh in every
//   text column (passwords excepted), one UPDATE per table touching only the
//   rows that hold them, all in one transaction: a failure (a repaired value
//   that clashes with a unique key) changes nothing and names the table and
//   the value. The number of rows changed is shown.
// - Members: every member goes to the first school (the smallest id); with
//   several schools the user is asked first.
// - Check-list scores take the lesson of their check-list item; scores whose
//   item is unknown keep their lesson.
// - Collation: the database sorts by the ICU Persian collation from its
//   creation; the button only checks that it does.
class TFrmAnsAlphabetEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsAlphabetEdit(QWidget *parent = nullptr);

    QPushButton *BitBtn1;   // letters
    QPushButton *BitBtn2;   // members to the first school
    QPushButton *BitBtn4;   // lessons of check-list scores
    QPushButton *BitBtn3;   // collation

    // The rows the last letter repair changed (-1 when it failed).
    qint64 changedRows() const { return m_changed; }

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

    qint64 m_changed = 0;
};
