/*
 * Passes end signals from the handler to the event loop through one process-wide pipe: the
 * constructor installs the handlers, the notifier wakes readPipe, and the destructor restores the
 * default actions.
 */
#include "platform/SignalWatcher.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
constexpr std::array<int, 3> Watched = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onSignal(int number)
{
    // write may change errno, which the interrupted code could be about to check.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds an end request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent) : QObject(parent)
{
    // The pipe is left open for a later watcher to reuse. Non-blocking ends keep the handler from
    // stalling and let readPipe's loop end.
    if (s_pipe[0] < 0 && ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Watched) {
        if (::sigaction(number, &action, nullptr) != 0)
            return;
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
}

SignalWatcher::~SignalWatcher()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : Watched)
        ::sigaction(number, &action, nullptr);
}

void SignalWatcher::readPipe()
{
    unsigned char byte = 0;
    int last = 0;
    // Signals queued together make one request with the last number read: SIGTERM (15), then
    // SIGINT (2), emits 2.
    while (::read(s_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        Q_EMIT endRequested(last);
}
