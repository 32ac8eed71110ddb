/*
 * Shows a dataset's current record position and row count in a label by filling a text mask.
 * setDataSet wires the dataset's open, close, reset, scroll, insert, remove and state signals to
 * refresh. refresh recomputes both numbers and hands them to rebuild. rebuild also runs on enable
 * changes and caption changes, and picks between the filled mask and the disabled caption.
 */
#include "DorvDBRecordCount.h"

#include "DataSet.h"

#include <QEvent>

#include <algorithm>

TDorvDBRecordCount::TDorvDBRecordCount(QWidget *parent)
    : QLabel(parent)
    , m_mask(QStringLiteral("ركورد #R از #N"))
    , m_disabledCaption(QStringLiteral("غير فعال"))
{
    // Plain text stops a mask with markup-like characters from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setLayoutDirection(Qt::LeftToRight);
    resize(95, 25);
    rebuild();
}

void TDorvDBRecordCount::setDataSet(TDataSet *dataSet)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    if (dataSet) {
        for (auto signal : {&TDataSet::dataReset, &TDataSet::afterOpen, &TDataSet::afterClose})
            connect(dataSet, signal, this, &TDorvDBRecordCount::refresh);
        connect(dataSet, &TDataSet::currentRowChanged, this, &TDorvDBRecordCount::refresh);
        connect(dataSet, &TDataSet::rowInserted, this, &TDorvDBRecordCount::refresh);
        connect(dataSet, &TDataSet::rowRemoved, this, &TDorvDBRecordCount::refresh);
        connect(dataSet, &TDataSet::stateChanged, this, &TDorvDBRecordCount::refresh);
    }
    refresh();
}

void TDorvDBRecordCount::setMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    refresh();
}

void TDorvDBRecordCount::setDisabledCaption(const QString &caption)
{
    m_disabledCaption = caption;
    rebuild();
}

void TDorvDBRecordCount::refresh()
{
    // Both numbers fall back to zero when there is no dataset, when it is closed, or when its
    // controls are disabled.
    m_position = m_count = 0;
    if (m_ds && m_ds->isActive() && !m_ds->controlsDisabled()) {
        // A row being inserted is counted: the first student of an empty
        // class reads "record 1 of 1", never "1 of 0".
        m_count = m_ds->rowCount();
        // No current row (-1) reads as position 0, and the clamp keeps the position from passing
        // the count.
        m_position = std::clamp(m_ds->currentRow() + 1, 0, m_count);
    }
    rebuild();
}

void TDorvDBRecordCount::rebuild()
{
    // Only the first "#R" and the first "#N" are replaced; for example, mask "#R/#N" with current
    // row index 2 of 7 rows shows "3/7".
    if (isEnabled() && m_ds) {
        QString t = m_mask;
        qsizetype i = t.indexOf(QStringLiteral("#R"));
        if (i >= 0) t.replace(i, 2, QString::number(m_position));
        i = t.indexOf(QStringLiteral("#N"));
        if (i >= 0) t.replace(i, 2, QString::number(m_count));
        setText(t);
    } else {
        setText(m_disabledCaption);
    }
}

void TDorvDBRecordCount::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    // Enabling or disabling switches between the mask and the disabled caption, so the text must
    // be rebuilt.
    if (e->type() == QEvent::EnabledChange)
        rebuild();
}
