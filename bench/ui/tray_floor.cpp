// The floor of the benchmark: the least a Qt Widgets program that sits in the notification area
// costs. One tray icon with a one-item menu; where the desktop has no notification area it shows
// one small window instead, as Quorvel does.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter(&pixmap).fillRect(4, 4, 24, 24, Qt::darkGreen);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &app, &QCoreApplication::quit);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("floor"));
    tray.show();
    QLabel window(QStringLiteral("floor"));
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window.resize(224, 88);
        window.show();
    }
    return QApplication::exec();
}
