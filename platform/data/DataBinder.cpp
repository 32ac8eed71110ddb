/*
 * Keeps widgets and the fields of a dataset's current row in step in both directions. Dataset
 * signals (reset, current row moved, current row changed) call refresh or show, which write each
 * binding's field value into its widget. Widget signals reach widgetChanged, which reads the
 * widget, converts the value with toField and stores it through setValue. m_updating is raised
 * whenever the binder itself writes to either side, so the echoes it causes, such as a widget's
 * notify signal or the dataset's rowChanged, are ignored instead of feeding back.
 */
#include "DataBinder.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QWidget>

TDataBinder::TDataBinder(TDataSet *dataSet, QObject *parent)
    : QObject(parent)
    , m_ds(dataSet)
{
    connect(dataSet, &TDataSet::dataReset, this, &TDataBinder::refresh);
    connect(dataSet, &TDataSet::currentRowChanged, this, &TDataBinder::refresh);
    // A change to another row, or one the binder is storing itself, is ignored; widgetChanged
    // refreshes the other widgets on its own.
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        if (!m_updating && m_ds && row == m_ds->currentRow()) refresh();
    });
}

bool TDataBinder::bind(QWidget *widget, const QString &field)
{
    const QMetaProperty user = widget->metaObject()->userProperty();
    if (!user.isValid())
        return false;
    // A QComboBox goes through bindCombo instead of its USER property, so it can store the chosen
    // item's data.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        bindCombo(combo, field);
        return true;
    }
    return bind(widget, field, user.name());
}

bool TDataBinder::bind(QWidget *widget, const QString &field, const char *property)
{
    const QMetaObject *meta = widget->metaObject();
    const int index = meta->indexOfProperty(property);
    if (index < 0)
        return false;
    const QMetaProperty p = meta->property(index);
    // Binding a widget again replaces its earlier binding and drops that binding's connections.
    unbind(widget);
    m_bindings.append({widget, field, Property, p.name(), {}, {}, {}});
    // Without a notify signal the widget still shows the field, but what the user types never
    // reaches the dataset.
    if (p.hasNotifySignal()) {
        // The notify signal's argument is dropped: the binder reads the
        // property itself.
        connect(widget, p.notifySignal(), this,
                metaObject()->method(metaObject()->indexOfSlot("onWidgetChanged()")));
    }
    show(m_bindings.last());
    return true;
}

QMetaProperty TDataBinder::propertyOf(const Binding &b)
{
    const QMetaObject *meta = b.widget->metaObject();
    // The property is looked up by name each time because a Binding keeps only the name.
    return meta->property(meta->indexOfProperty(b.property.constData()));
}

void TDataBinder::bindCombo(QComboBox *combo, const QString &field)
{
    unbind(combo);
    m_bindings.append({combo, field, Combo, {}, {}, {}, {}});
    // Both signals are connected, so text typed into an editable combo reaches the field even when
    // no item is chosen.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { widgetChanged(combo); });
    connect(combo, &QComboBox::editTextChanged, this, [this, combo] { widgetChanged(combo); });
    show(m_bindings.last());
}

void TDataBinder::bindLookup(QComboBox *combo, const QString &field, TDataSet *list, const QString &keyField,
                             const QString &listField)
{
    unbind(combo);
    m_bindings.append({combo, field, Lookup, {}, list, keyField, listField});
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { widgetChanged(combo); });
    // The binding is searched for on each refill because m_bindings can reallocate. With the combo
    // as context object, the connection goes when the combo is destroyed.
    auto refill = [this, combo] {
        for (Binding &b : m_bindings)
            if (b.widget == combo) {
                fillLookup(b);
                show(b);
            }
    };
    connect(list, &TDataSet::dataReset, combo, refill);
    connect(list, &TDataSet::rowChanged, combo, refill);
    // The items are filled before show(), so the field's key can find its item.
    fillLookup(m_bindings.last());
    show(m_bindings.last());
}

void TDataBinder::unbind(QWidget *widget)
{
    // Walks backwards so that removeAt does not skip the next entry.
    for (qsizetype i = m_bindings.size() - 1; i >= 0; --i)
        if (m_bindings[i].widget == widget) {
            // Drops every connection from the widget to the binder, including the lambdas, and for
            // a lookup also the list's refill connections to the widget.
            disconnect(widget, nullptr, this, nullptr);
            if (m_bindings[i].list)
                disconnect(m_bindings[i].list, nullptr, widget, nullptr);
            m_bindings.removeAt(i);
        }
}

QString TDataBinder::fieldOf(const QWidget *widget) const
{
    for (const Binding &b : m_bindings)
        if (b.widget == widget)
            return b.field;
    return {};
}

void TDataBinder::fillLookup(Binding &b)
{
    auto *combo = qobject_cast<QComboBox *>(b.widget.data());
    if (!combo)
        return;
    // The flag is saved and restored because fillLookup can run inside another update. Clearing
    // the combo and resetting its index emit currentIndexChanged; without the flag, that would
    // write NULL into the field.
    const bool was = m_updating;
    m_updating = true;
    combo->clear();
    if (b.list && b.list->isActive()) {
        const int key = b.list->fieldIndex(b.keyField);
        const int text = b.list->fieldIndex(b.listField);
        for (int r = 0; r < b.list->rowCount(); ++r)
            combo->addItem(b.list->value(r, text).toString(), b.list->value(r, key));
    }
    // No item is selected until show() picks the one holding the field's key.
    combo->setCurrentIndex(-1);
    m_updating = was;
}

void TDataBinder::refresh()
{
    for (Binding &b : m_bindings)
        show(b);
}

void TDataBinder::show(Binding &b)
{
    if (!b.widget || !m_ds)
        return;
    // A closed dataset or one with no current row gives a null value, which clears every widget.
    const bool hasRow = m_ds->isActive() && m_ds->currentRow() >= 0;
    const QVariant v = hasRow ? m_ds->value(b.field) : QVariant();
    const bool was = m_updating;
    m_updating = true;
    if (b.kind == Property) {
        const QMetaProperty p = propertyOf(b);
        QVariant shown = v;
        // A null or unconvertible value shows as the property type's default, such as empty text,
        // unchecked or zero.
        if (v.isNull() || !v.canConvert(p.metaType()))
            shown = QVariant(p.metaType());
        else if (v.typeId() == QMetaType::Double && p.metaType().id() == QMetaType::QString)
            // Plain digits: a member code of 100000 reads "100000", never "1e+05".
            shown = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        else
            shown.convert(p.metaType());
        // The property is set only when it differs, so refreshing does not emit needless notify
        // signals.
        if (b.widget->property(b.property.constData()) != shown)
            b.widget->setProperty(b.property.constData(), shown);
    } else {
        auto *combo = static_cast<QComboBox *>(b.widget.data());
        int i = -1;
        if (!v.isNull()) {
            // The first item matches when its data equals the value or equals it as text (an int
            // key 5 matches "5"); items without data match by their text.
            for (int k = 0; k < combo->count() && i < 0; ++k) {
                const QVariant d = combo->itemData(k);
                if (d.isValid() ? (d == v || d.toString() == v.toString()) : combo->itemText(k) == v.toString())
                    i = k;
            }
        }
        combo->setCurrentIndex(i);
        // An editable plain combo shows a value that has no item as its edit text; a lookup combo
        // stays empty.
        if (i < 0 && combo->isEditable() && b.kind == Combo)
            combo->setEditText(v.toString());
    }
    m_updating = was;
}

QVariant TDataBinder::toField(const QString &field, const QVariant &value) const
{
    const QMetaType type = m_ds->fieldType(field);
    // Clearing a line edit bound to an integer field stores a typed NULL instead of "", which
    // would not convert; a text field keeps the empty string.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty()
        && type.id() != QMetaType::QString)
        return QVariant(type);
    // A widget's "no date" (an invalid date or time) is NULL in the field.
    const int id = value.metaType().id();
    if ((id == QMetaType::QDateTime && !value.toDateTime().isValid())
        || (id == QMetaType::QDate && !value.toDate().isValid())
        || (id == QMetaType::QTime && !value.toTime().isValid()))
        return QVariant(type.isValid() ? type : value.metaType());
    QVariant v = value;
    // Conversion is tried only when the types differ; if it fails, the widget's own value is
    // stored as is.
    if (type.isValid() && v.metaType() != type && v.canConvert(type)) {
        QVariant c = v;
        if (c.convert(type))
            return c;
    }
    return v;
}

void TDataBinder::onWidgetChanged()
{
    widgetChanged(qobject_cast<QWidget *>(sender()));
}

void TDataBinder::widgetChanged(QWidget *widget)
{
    // Typing is ignored while the binder is writing, while the dataset is closed, and when it has
    // no current row.
    if (m_updating || !m_ds || !m_ds->isActive() || m_ds->currentRow() < 0)
        return;
    for (Binding &b : m_bindings) {
        if (b.widget != widget)
            continue;
        QVariant v;
        if (b.kind == Property) {
            v = widget->property(b.property.constData());
        } else {
            auto *combo = static_cast<QComboBox *>(widget);
            const int i = combo->currentIndex();
            // A lookup stores its item's key, or NULL when nothing is chosen.
            if (b.kind == Lookup)
                v = i >= 0 ? combo->itemData(i) : QVariant();
            else if (i >= 0 && combo->itemData(i).isValid() && combo->currentText() == combo->itemText(i))
                v = combo->itemData(i);
            else
                v = combo->currentText();
        }
        const QVariant stored = toField(b.field, v);
        const QVariant current = m_ds->value(b.field);
        // The null test is added because a null and an empty value can compare equal, so changing
        // between them still counts as a change.
        if (stored == current && stored.isNull() == current.isNull())
            return;
        // setValue puts a browsed row into Edit and emits rowChanged, which the constructor's
        // handler skips while the flag is up.
        m_updating = true;
        m_ds->setValue(b.field, stored);
        m_updating = false;
        // Other widgets follow: those on the same field, and those whose
        // field the dataset's hooks changed along with it (a new member's
        // password follows his code).
        for (Binding &o : m_bindings)
            if (o.widget != widget)
                show(o);
        // unbind() runs before each bind, so each widget has at most one binding and the first
        // match is the only one.
        return;
    }
}
