#pragma once
#include "KvpDBLookupComboBox.h"

class QPushButton;
class TDataSet;

// TAnsLevelCombo: the combo above a structure list that shows one level of
// the school's structure (the branches, majors or grades of the shared
// hierarchy queries). It lists the names of the query's rows, always shows
// the query's current row, and choosing a name moves the query to that row,
// so the central module's cascade reopens the levels below it.
class TAnsLevelCombo : public TKvpDBLookupComboBox
{
    Q_OBJECT
public:
    TAnsLevelCombo(TDataSet *query, const QString &keyField, const QString &nameField, QWidget *parent = nullptr);

    TDataSet *query() const { return m_query; }
    // Moves the query to the row whose name is shown at the index.
    void choose(int index);

    // Puts a labelled combo into a list's top panel, after what is there
    // (and before its closing stretch); with `button` a "..." button beside it.
    static TAnsLevelCombo *addToPanel(QWidget *panel, const QString &label, TDataSet *query,
                                      const QString &keyField, const QString &nameField,
                                      QPushButton **button = nullptr);

private:
    void refill();
    void follow();

    TDataSet *m_query;
    QString m_keyField;
    QString m_nameField;
    bool m_filling = false;
};
