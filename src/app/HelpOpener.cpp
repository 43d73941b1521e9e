#include "app/HelpOpener.h"

#include "app/ProgramPaths.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"
#include "ui/main/frmHelp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

HelpOpener::HelpOpener(QString page, UrlOpener openUrl, QObject *parent)
    : QObject(parent), m_page(std::move(page)), m_openUrl(std::move(openUrl))
{
    if (!m_openUrl)
        m_openUrl = [](const QUrl &url) { return BrowserOpens(url); };
}

HelpOpener::~HelpOpener()
{
    delete m_window.data();
}

frmHelp *HelpOpener::window() const
{
    return m_window.data();
}

// xdg-open hands a page to the desktop's chosen program for HTML, and with none set up it fails
// only after QDesktopServices has reported success: so the choice is asked for first.
bool HelpOpener::BrowserOpens(const QUrl &url)
{
    if (qEnvironmentVariableIsEmpty("BROWSER")) {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QStringLiteral("text/html")});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
            query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(url);
}

void HelpOpener::open()
{
    if (m_page.isEmpty() || !QFileInfo(m_page).isFile()) {
        ShowMessage(
            nullptr, QMessageBox::Critical, tr("Help"),
            tr("Couldn't find the help page of Quorvel. It belongs at %1.\n\n"
               "Install Quorvel again to restore it.")
                .arg(QDir::toNativeSeparators(ProgramPaths::HelpPageCandidates().value(0))));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(m_page);
    if (m_openUrl(url))
        return;
    // No web browser: the program shows the page itself.
    if (!m_window) {
        m_window = new frmHelp(url);
        // Once it is gone (it is deleted on close), the allocator gives back what it held.
        connect(m_window.data(), &QObject::destroyed, this,
                [] { QTimer::singleShot(0, [] { ReturnFreedMemory(); }); });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
