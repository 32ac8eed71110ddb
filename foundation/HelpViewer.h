#pragma once
#include <QDialog>

class QTextBrowser;

// The help window: one page of the station's help (HTML files in the folder
// "Help" beside the program), right to left, with links between pages
// followed inside the window. It is not modal, so the user keeps working in
// the window the help belongs to; each window keeps one help window and F1
// brings it back with the new page.
class THelpViewer : public QDialog
{
    Q_OBJECT
public:
    explicit THelpViewer(QWidget *parent = nullptr);

    // Shows a page by file name ("Paye_Center.html"); false when the file
    // is missing.
    bool showPage(const QString &page);
    QString page() const { return m_page; }

    QTextBrowser *Browser = nullptr;

private:
    QString m_page;
};

// The help folder beside the program, ending with "/".
QString HelpFolder();
// The file of a help page, found without regard to letter case; empty when
// there is none.
QString HelpPageFile(const QString &page);

// F1 of the station's windows: shows the page in the owner's help window.
// A missing page shows "فايل راهنما موجود نمي باشد !" and gives false.
bool ShowHelpPage(QWidget *owner, const QString &page);
