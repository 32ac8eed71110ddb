/*
 * A non-modal help window plus helpers that map a page name to a file in the "Help" folder beside
 * the program. ShowHelpPage checks that the file exists, reuses a THelpViewer that is a direct
 * child of the owner or makes a new one, then loads the page and brings the window forward. Links
 * open inside the browser, and the window title follows the loaded document's title.
 */
#include "HelpViewer.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing destroys the window, so the next ShowHelpPage finds no child and builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("راهنما"));
    resize(560, 600);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(true);
    // Relative links and images in a page resolve against the help folder.
    Browser->setSearchPaths({HelpFolder()});
    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // This runs on every source change, including links followed inside the window. A page without
    // a title shows the plain caption.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("راهنما") : QStringLiteral("راهنما - ") + title);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

bool THelpViewer::showPage(const QString &page)
{
    const QString file = HelpPageFile(page);
    // On a missing file, m_page and the displayed page stay as they were.
    if (file.isEmpty())
        return false;
    m_page = page;
    Browser->setSource(QUrl::fromLocalFile(file));
    return true;
}

QString HelpFolder()
{
    QString dir = ProgramFolder::file(QStringLiteral("Help"));
    // The trailing slash is added only when ProgramFolder::file does not end with one already.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString HelpPageFile(const QString &page)
{
    const QString name = page.trimmed();
    // The name is trimmed first, so " a.html " becomes "a.html". Any name containing ".." is
    // refused.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    const QString file = ProgramFolder::file(QStringLiteral("Help/") + name);
    // Only a regular file counts; a directory of that name gives an empty result.
    return QFileInfo(file).isFile() ? file : QString();
}

bool ShowHelpPage(QWidget *owner, const QString &page)
{
    // The warning is shown here, before any window is created or reused.
    if (HelpPageFile(page).isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("فايل راهنما موجود نمي باشد !"), mbOK, mtWarning);
        return false;
    }
    // Only a direct child is reused. With a null owner, each call creates a new window without a
    // parent.
    THelpViewer *viewer = owner ? owner->findChild<THelpViewer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!viewer)
        viewer = new THelpViewer(owner);
    viewer->showPage(page);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}
