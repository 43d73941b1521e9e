#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QList>
#include <QVariantList>

// What python3-dbusmock's notification_daemon (started by notice_bus.py) has been asked to show:
// the arguments of each Notify call it received, oldest first:
// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout).
namespace NotifyCalls {

inline QDBusInterface mock()
{
    return QDBusInterface(QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.DBus.Mock"),
                          QDBusConnection::sessionBus());
}

inline QList<QVariantList> all()
{
    const QDBusMessage reply =
        mock().call(QStringLiteral("GetMethodCalls"), QStringLiteral("Notify"));
    QList<QVariantList> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument calls = reply.arguments().at(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 timestamp = 0;
        QVariantList args;
        calls.beginStructure();
        calls >> timestamp >> args;
        calls.endStructure();
        out.append(args);
    }
    calls.endArray();
    return out;
}

// Forgets the calls received so far.
inline void clear()
{
    mock().call(QStringLiteral("ClearCalls"));
}

} // namespace NotifyCalls
