#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;

// The one way out for the notices that must not wait (a limit near, a failure out of sight):
// the desktop's notification service (org.freedesktop.Notifications on the session bus)
// whenever one answers, with the program's icon and name; only where none does (the call
// fails, ServiceUnknown or any other error), the tray icon's own balloon while an XEmbed
// notification area shows the icon, else a window that does not wait.
class DesktopNotice : public QObject
{
    Q_OBJECT
public:
    // Where a notice went.
    enum class Way { Service, Balloon, Window };
    Q_ENUM(Way)

    // shownTray: the tray icon while a notification area shows it, else null.
    explicit DesktopNotice(std::function<QSystemTrayIcon *()> shownTray, QObject *parent = nullptr);

    void send(const QString &title, const QString &text, int milliseconds);

    // The application's name and the icon's name given to the notification service.
    static constexpr const char *AppName = "Quorvel";
    static constexpr const char *IconName = "quorvel";

Q_SIGNALS:
    // After each notice, once it is known where it went.
    void sent(DesktopNotice::Way way);

private:
    void fallBack(const QString &title, const QString &text, int milliseconds);

    std::function<QSystemTrayIcon *()> m_shownTray;
};
