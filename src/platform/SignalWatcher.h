#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (what a desktop session sends at log-out and shutdown, and a
// terminal's Ctrl+C) into a Qt signal on the GUI thread. The handler only writes the signal's
// number into a pipe; everything else happens in the event loop, where it is safe.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    // False when the pipe or a handler could not be set up (the signals then end the program
    // the default way).
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void endRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
