#pragma once
#include "DataSet.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

class QComboBox;
class QWidget;

// TDataBinder ties input widgets to fields of a dataset's current row: the
// widgets show the row whenever the dataset opens, scrolls or changes, and
// what the user types goes into the row at once (a browsed row enters Edit on
// the first change, so the window can tell there are unsaved changes).
//
// bind() works with any widget through its USER property (QLineEdit text,
// QCheckBox checked, QSpinBox value, a date edit's date-time, ...); an
// invalid date or time from a widget stores NULL. An empty text
// stores NULL in a field that is not text. A closed or empty dataset clears
// the widgets and ignores typing.
//
// bindCombo() stores the chosen item's data (or its text when the items carry
// no data). bindLookup() is the lookup combo: its items are the rows of
// another dataset (the text of listField, the value of keyField), refilled
// whenever that dataset reopens, and the bound field holds the key.
//
//   TDataBinder binder(&qrStudent);
//   binder.bind(edName, "Name");
//   binder.bindLookup(cbClass, "Class_Ref", &qrClass, "Class_Id", "ClassName");
class TDataBinder : public QObject
{
    Q_OBJECT
public:
    explicit TDataBinder(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return m_ds; }

    bool bind(QWidget *widget, const QString &field);
    // Binds through a named property instead of the USER property (a date
    // edit's text for a column that keeps the date as text). False when the
    // widget has no such property.
    bool bind(QWidget *widget, const QString &field, const char *property);
    void bindCombo(QComboBox *combo, const QString &field);
    void bindLookup(QComboBox *combo, const QString &field, TDataSet *list, const QString &keyField,
                    const QString &listField);
    void unbind(QWidget *widget);
    // The field a widget is bound to, empty when it is not bound.
    QString fieldOf(const QWidget *widget) const;

    // Shows the current row in every bound widget again.
    void refresh();

private Q_SLOTS:
    void onWidgetChanged();

private:
    enum Kind { Property, Combo, Lookup };
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
        QByteArray property;
        QPointer<TDataSet> list;
        QString keyField;
        QString listField;
    };

    static QMetaProperty propertyOf(const Binding &b);
    void show(Binding &b);
    void widgetChanged(QWidget *widget);
    void fillLookup(Binding &b);
    QVariant toField(const QString &field, const QVariant &value) const;

    QPointer<TDataSet> m_ds;
    QList<Binding> m_bindings;
    bool m_updating = false;
};
