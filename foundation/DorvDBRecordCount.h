#pragma once
#include <QLabel>
#include <QPointer>

#include "DataSet.h"

// TDorvDBRecordCount: the "record n of m" label under list grids. It follows
// its dataset as it opens, closes, scrolls, inserts and edits. The mask's
// first "#R" is the position and its first "#N" the count; while a new row is
// being appended the position is one past the count. Without a dataset, or
// when disabled, it shows disabledCaption().
class TDorvDBRecordCount : public QLabel
{
    Q_OBJECT
public:
    explicit TDorvDBRecordCount(QWidget *parent = nullptr);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_ds; }
    void setMask(const QString &mask);
    QString mask() const { return m_mask; }
    void setDisabledCaption(const QString &caption);
    QString disabledCaption() const { return m_disabledCaption; }

    int position() const { return m_position; }
    int count() const { return m_count; }
    void refresh();

protected:
    void changeEvent(QEvent *e) override;

private:
    void rebuild();

    QPointer<TDataSet> m_ds;
    QString m_mask;
    QString m_disabledCaption;
    int m_position = 0;
    int m_count = 0;
};
