/*
 * Settles from the arguments and the environment whether the program goes on to open a window. Run
 * parses with the shared option table and either prints and gives an exit status or gives none,
 * meaning carry on. PlatformOption parses the same arguments anew for Qt's platform choice, which
 * CheckDisplay takes, falling back to the environment. CheckDisplay then looks for a Wayland or
 * X11 socket and turns a missing one into a message. No state is kept between these calls.
 */
#include "app/CommandLine.h"

#include "blackbox/ExportCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace CommandLine {

// PlatformOption and Run both take their options from here, so arguments that parse for one parse
// for the other.
void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Quorvel keeps the time of dial-up, mobile broadband and other metered connections, per "
        "user and provider, and hangs up when a time limit is reached. It lives as an icon in "
        "the notification area; started again, it brings its window forward."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Qt's own options for every GUI program (QApplication reads them later); a session
    // manager or a user may pass them.
    for (const char *name :
         {"platform", "platformtheme", "platformpluginpath", "plugin", "display", "session",
          "style", "stylesheet", "qwindowgeometry", "qwindowtitle", "qwindowicon"}) {
        // The value name makes the option consume the next argument. Without it, the "xcb" of
        // "-platform xcb" would be left as a positional argument, which Run refuses.
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // The exports print and end, without a display, beside a running Quorvel (docs/export.md).
    parser.addOption(QCommandLineOption(
        QStringLiteral("export"),
        QCoreApplication::translate("CommandLine",
                                    "Print every user x ISP counter as csv or json, and end."),
        QStringLiteral("format")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("export-log"),
        QCoreApplication::translate("CommandLine",
                                    "Print the Black box lines read into fields as csv or json, "
                                    "of every user and ISP or of the USER and ISP given, and "
                                    "end."),
        QStringLiteral("format")));
    // This only describes the arguments in the help text; the parser enforces neither their number
    // nor their use with --export-log.
    parser.addPositionalArgument(
        QStringLiteral("USER ISP"),
        QCoreApplication::translate("CommandLine",
                                    "With --export-log: only this user's lines, and of them "
                                    "only this ISP's."),
        QStringLiteral("[USER [ISP]]"));
    // Another of Qt's own options, but a plain flag: in the list above it would swallow the
    // argument after it.
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);
}

namespace {
// Qt's options are written with one dash (-platform xcb); so are ours, as well as two.
bool parse(QCommandLineParser &parser, const QStringList &arguments)
{
    // Must be set before parsing. By default a single dash starts a cluster of one-letter options,
    // so "-platform" would be read as -p, -l, -a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddOptions(parser);
    // parse() only records what it finds, whereas process() would print and exit by itself; here
    // the callers decide.
    return parser.parse(arguments);
}
} // namespace

QString PlatformOption(const QStringList &arguments)
{
    // Arguments that do not parse give "" without a message, since Run is the one that reports the
    // error.
    QCommandLineParser parser;
    return parse(parser, arguments) ? parser.value(QStringLiteral("platform")) : QString();
}

std::optional<int> Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Errors come before any option is acted on, so --help beside an unknown option still ends
    // with status 1.
    if (!parse(parser, arguments)) {
        std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.errorText()),
                     qPrintable(QCoreApplication::translate("CommandLine",
                                                            "Try '%1 --help' for the options.")
                                    .arg(QCoreApplication::applicationName())));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        // Name and version must already be set on QCoreApplication, as ProgramInfo::Apply does, or
        // this line prints without them.
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        // The licence, as GNU programs give it (the names stay as they are in every language).
        std::fputs("License GPLv3+: GNU GPL version 3 or later "
                   "<https://gnu.org/licenses/gpl.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n",
                   stdout);
        return 0;
    }
    const bool counters = parser.isSet(QStringLiteral("export"));
    const bool log = parser.isSet(QStringLiteral("export-log"));
    // Refused before either export runs, so nothing has reached stdout yet. The status is 2 here,
    // against 1 for a line that does not parse.
    if (counters && log) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(QCoreApplication::translate(
                         "CommandLine", "give one of --export and --export-log")));
        return 2;
    }
    // The test is whether the option was given, not whether its value is filled: "--export=" also
    // goes to RunExportCommand, with an empty format. The positional arguments are handed on for
    // both exports, and its return value becomes the exit status.
    if (counters || log) {
        return RunExportCommand(log ? ExportRequest::What::Log : ExportRequest::What::Counters,
                                parser.value(QLatin1String(log ? "export-log" : "export")),
                                parser.positionalArguments(), stdout, stderr);
    }
    // Without an export no positional argument has a meaning; the first one is named in the
    // message.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::translate("CommandLine", "unexpected argument '%1'")
                           .arg(parser.positionalArguments().constFirst())));
        return 1;
    }
    return std::nullopt;
}

namespace {

// The socket file of a local X display (":0", ":1.0", "unix:0"); "" for a display elsewhere.
QString localX11Socket(const QString &display)
{
    // Only the display number is captured: ":1.0" gives "1" and so /tmp/.X11-unix/X1.
    // "localhost:10.0" has a host before the colon, does not match and gives "".
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch m = local.match(display);
    return m.hasMatch() ? QStringLiteral("/tmp/.X11-unix/X") + m.captured(1) : QString();
}

bool waylandReachable()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    // An absolute name is used as it is. Otherwise "wayland-0" with a runtime folder of
    // /run/user/1000 becomes /run/user/1000/wayland-0. Only the file's existence is checked; no
    // connection is tried.
    const QString path = name.startsWith(QLatin1Char('/'))
                             ? name
                             : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    return QFileInfo::exists(path);
}

// Whether an X server answers on the abstract socket of that name (Linux), as servers that do
// not make the socket file, or whose file is out of reach, still do.
bool abstractSocketAnswers(const QString &path)
{
    const QByteArray name = path.toLocal8Bit();
    // Zeroed so that the first byte of sun_path stays NUL, which is what marks an abstract name;
    // the name itself is copied in from the second byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra byte is that leading NUL. A name that does not fit counts as no answer rather than
    // being cut short.
    if (name.size() + 1 > qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Every byte within the length belongs to an abstract name, so the exact length is passed: the
    // whole structure's size would add trailing zeros and address another socket. For
    // "/tmp/.X11-unix/X0", 17 bytes, it is 2 + 1 + 17 = 20.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    // Being accepted is the whole test; the connection is closed without sending anything.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return answered;
}

bool x11Reachable()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return false;
    const QString socket = localX11Socket(display);
    // A display on another host, or one named in a form not known here, is left to Qt.
    return socket.isEmpty() || QFileInfo::exists(socket) || abstractSocketAnswers(socket);
}

} // namespace

// The option outranks QT_QPA_PLATFORM, and anything after a colon is dropped, so
// "vnc:size=800x600" is judged as "vnc". A named platform is checked against its own display
// alone; with none named, either kind of display will do.
Outcome CheckDisplay(const QString &platformOption)
{
    const QString platform =
        (platformOption.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platformOption)
            .section(QLatin1Char(':'), 0, 0);
    const QString hint = QCoreApplication::translate(
        "CommandLine", "Start Quorvel from within your desktop session, or under a virtual "
                       "display (xvfb-run -a quorvel).");
    if (platform == QLatin1String("xcb")) {
        if (x11Reachable())
            return Outcome::Ok();
        return Outcome::Failed(
            QCoreApplication::translate("CommandLine",
                                        "no X11 display can be reached (DISPLAY is '%1').")
                .arg(qEnvironmentVariable("DISPLAY")) +
            QLatin1Char(' ') + hint);
    }
    // A prefix test, so that variants such as "wayland-egl" are checked in the same way.
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (waylandReachable())
            return Outcome::Ok();
        return Outcome::Failed(
            QCoreApplication::translate(
                "CommandLine", "no Wayland display can be reached (WAYLAND_DISPLAY is '%1').")
                .arg(qEnvironmentVariable("WAYLAND_DISPLAY")) +
            QLatin1Char(' ') + hint);
    }
    if (!platform.isEmpty())
        return Outcome::Ok(); // offscreen, a framebuffer, a VNC server: Qt's own business
    if (waylandReachable() || x11Reachable())
        return Outcome::Ok();
    // Set but empty counts as unset here. If at least one variable has a value, the message below
    // shows both, so that a wrong one can be spotted.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Outcome::Failed(QCoreApplication::translate(
                                   "CommandLine",
                                   "no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is "
                                   "set.") +
                               QLatin1Char(' ') + hint);
    return Outcome::Failed(
        QCoreApplication::translate("CommandLine",
                                    "the graphical display cannot be reached (DISPLAY is '%1', "
                                    "WAYLAND_DISPLAY is '%2').")
            .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY")) +
        QLatin1Char(' ') + hint);
}

} // namespace CommandLine
