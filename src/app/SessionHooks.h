#pragma once

#include <QObject>

// What ends the program from outside, without a question: SIGTERM, SIGHUP or SIGINT (when
// signals are watched), the desktop session asking to save before it ends, and the
// application object quitting. Each is told once as endRequested; the program decides.
class SessionHooks : public QObject
{
    Q_OBJECT
public:
    explicit SessionHooks(bool watchSignals, QObject *parent = nullptr);

Q_SIGNALS:
    void endRequested();
};
