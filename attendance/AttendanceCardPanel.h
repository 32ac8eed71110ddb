#pragma once
#include <QObject>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;
class TDataSet;
class TKvpEditBox;

// The print panel of the two attendance-card windows (students and staff):
// the front and back groups with their print and design buttons (design for
// administrators only), the barcode tick and the school's back text, which is
// kept at every change. The window says which members print.
class TAttendanceCardPanel : public QObject
{
    Q_OBJECT
public:
    // Lays the panel out in `clientPanel`; the buttons ask for `frontTemplate`
    // and `backTemplate` through printRequested.
    TAttendanceCardPanel(QWidget *clientPanel, const QString &frontTemplate, const QString &backTemplate);

    QPushButton *btnPrintFront = nullptr, *btnDesignFront = nullptr;
    QPushButton *btnPrintBack = nullptr, *btnDesignBack = nullptr;
    QCheckBox *cbBarcode = nullptr;
    TKvpEditBox *edBackText = nullptr;
    int CenterId = 0;

    // Shows the school's back text.
    void loadBackText();
    // The cards of `members` on a template, their photos from `photoFolder`;
    // output 0 previews, 1 designs, 2 writes `pdfFile` (for tests).
    bool print(QWidget *window, TDataSet *members, const QString &templateName, const QString &photoFolder,
               int output, const QString &pdfFile) const;

Q_SIGNALS:
    void printRequested(const QString &templateName, int output);

private:
    void saveBackText();
};
