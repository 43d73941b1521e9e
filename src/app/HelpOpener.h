#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class frmHelp;

// Opens the program's help page: in the desktop's web browser when one is set up, else in the
// program's own help window; a missing page is told with where it belongs.
class HelpOpener : public QObject
{
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // openUrl: hands the page to a browser, false when none took it; empty: the desktop's.
    explicit HelpOpener(QString page, UrlOpener openUrl = {}, QObject *parent = nullptr);
    ~HelpOpener() override;

    void open();
    // The program's own help window, while it is open.
    frmHelp *window() const;

    // Whether the desktop's browser takes the page (xdg-open, or $BROWSER).
    static bool BrowserOpens(const QUrl &url);

private:
    QString m_page;
    UrlOpener m_openUrl;
    QPointer<frmHelp> m_window;
};
