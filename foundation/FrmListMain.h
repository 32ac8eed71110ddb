#pragma once
#include "CloseQueryDialog.h"

class QPushButton;
class TDataSet;

// The definition window every single-record window of the station is built
// on: the edited row belongs to a query of a data module (usually the one the
// calling list shows), and the window gives save (F2), new (F7), cancel (Esc,
// which never closes the window), help (F1) and the question on closing with
// unsaved changes.
//
// Tag 0: the window works alone: it opens the query and adds a new row when
// it is shown, and closes the query when it closes. Any other Tag: the opener
// has put the shared query on the row to edit (insert or edit state) and
// keeps the query open.
//
// Descendants put their controls on ClientPanel, bind them to the query
// (TDataBinder), set HelpPage and extend the handlers, calling the base
// handler: checks of their own go before the base BtnSaveClick.
// The window frees itself when it closes.
class TFrmListMain : public TCloseQueryDialog
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TFrmListMain(QWidget *parent = nullptr);
    ~TFrmListMain() override;

    int Tag = 0;
    QString HelpPage;

    // The query behind the window's data source.
    void setControlQuery(TDataSet *query) { m_query = query; }
    TDataSet *controlQuery() const { return m_query; }

    QWidget *ClientPanel = nullptr;
    QWidget *Panel2 = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnCancel = nullptr;

    virtual void FormShow();
    // True when the row reached the database.
    virtual bool BtnSaveClick();
    virtual void BtnNewClick();
    virtual void BtnCancelClick();
    void FormCloseQuery(bool &canClose) override;
    void FormClose() override;
    void HelpClick();

    // The query holds changes that are not in the database yet.
    bool hasUnsavedChanges() const;


protected:
    void showEvent(QShowEvent *event) override;

private:

    TDataSet *m_query = nullptr;
};
