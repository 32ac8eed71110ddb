#pragma once
#include "DataSet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TSelectorFrm;

// TQrSelector: picks one row (or, with MultiSelect, several) of a dataset in
// the picker window TSelectorFrm. The user narrows the rows by typing into
// one or two search boxes and sorts by clicking column titles; both work by
// editing the dataset's SQL text. On OK the dataset keeps those conditions
// and stays on the chosen row, which the caller then reads; on Cancel the
// text is put back and the dataset returns to the row it stood on.
//
//   TQrSelector sel(this);
//   sel.Query = DMAnsMain->qrLessonColList;
//   sel.setColumns({"LessonCode", "LessonName"}, {"كد درس", "نام درس"});
//   sel.Title = QStringLiteral("انتخاب درس");
//   if (sel.Execute()) lessonRef = sel.Query->value("LessonColList_Id");
//
// Between openings the component keeps the search columns, the texts and the
// exact conditions it put into the SQL text; it removes only those, so a
// condition of the designed text is never taken for one of its own (also
// after the caller restored the text).
class TQrSelector : public QObject
{
    Q_OBJECT
public:
    explicit TQrSelector(QObject *parent = nullptr);
    ~TQrSelector() override;

    // --- properties -----------------------------------------------------------
    QPointer<TDataSet> Query;
    QString Title;
    bool MultiSelect = false;
    // Size the picker to the number of rows (18 pixels a row plus 100, at
    // most 500).
    bool AutoHeight = false;
    // Kept for the caller; Cancel also finds the remembered row by it.
    QString PrimeryKeyField;
    // Above 0: the dataset shows only its first that many rows.
    int TopSelect = 0;
    // How long typing in the first search box rests before it is applied.
    int TickInterval = 2000;

    // 0 leaves the picker at its designed 450 x 309; a width below 240 (a
    // height below 140) is taken as 600 (400).
    int Width() const { return m_width; }
    void setWidth(int width);
    int Height() const { return m_height; }
    void setHeight(int height);

    // The fields shown, in order, with their titles. Empty: every field of
    // the dataset under its own name.
    void setColumns(const QStringList &fields, const QStringList &titles = {});
    QStringList columnFields() const { return m_fields; }
    QStringList columnTitles() const { return m_titles; }

    // True when the user pressed OK or double-clicked a row.
    bool Execute();

    // The rows marked in a MultiSelect picker (valid until the dataset is
    // reopened).
    QList<TBookmark> SelectedBookmarks() const { return m_selected; }

    // The picker while Execute runs (for tests and the caller's tweaks).
    TSelectorFrm *form() const { return m_form; }

    // --- state kept between openings ---------------------------------------
    int SearchColumn = 0;      // index into the shown columns, -1 none
    int SearchColumn2 = -1;
    QString SearchText;
    QString SearchText2;
    // The exact text of the conditions in the SQL (empty: none).
    QString Fragment;
    QString Fragment2;
    // A WHERE line the picker had to add to a text without one.
    QString AnchorLine;

Q_SIGNALS:
    // The picker is shown and ready.
    void shown(TSelectorFrm *form);

private:
    int m_width = 600;
    int m_height = 400;
    QStringList m_fields;
    QStringList m_titles;
    QList<TBookmark> m_selected;
    QPointer<TSelectorFrm> m_form;
};
