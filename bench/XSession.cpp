/*
 * Starts and stops the bench's own X session as a chain of child processes: the constructor runs
 * Start, which brings up Xvfb, then a session bus, then openbox, each step needing the one before,
 * since the display and bus address feed ClientEnvironment, which openbox and every tool run with.
 * FirstLine reads the line Xvfb and dbus-daemon announce themselves with, Tool runs short-lived
 * programs on the display, and Failed prints why and that step's log. The destructor stops the
 * processes in reverse order of start.
 */
#include "XSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

XSession::XSession(int width, int height) {
    FRunning = Start(width, height);
}

XSession::~XSession() {
    // Terminated, not killed, so that Xvfb removes its lock file.
    for (QProcess *process : {&FWindowManager, &FBus, &FServer}) {
        // Parts never started, because Start gave up early, are skipped.
        if (process->state() == QProcess::NotRunning) continue;
        process->terminate();
        // A process that ignores the terminate for 5 s is killed; the last wait reaps it either
        // way.
        if (!process->waitForFinished(5000)) process->kill();
        process->waitForFinished();
    }
}

QByteArray XSession::FirstLine(QProcess &process, const QString &program,
                               const QStringList &arguments, const QString &log) {
    process.setStandardErrorFile(log);
    process.start(program, arguments);
    QElapsedTimer timer;
    timer.start();
    // Polls in 100 ms steps for at most 15 s, leaving early when the process has exited without a
    // line; an empty result is how the callers see failure.
    while (!process.canReadLine() && timer.elapsed() < 15000)
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning) break;
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

bool XSession::Start(int width, int height) {
    if (!FLogs.isValid()) return Failed("no folder for the logs", QString());
    // Xvfb picks a free display and names it on the descriptor given once it takes clients.
    const QByteArray display =
        FirstLine(FServer, QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                  FLogs.filePath(QStringLiteral("xvfb.log")));
    if (display.isEmpty()) return Failed("Xvfb did not start", QStringLiteral("xvfb.log"));
    // Xvfb prints only the number, so "99" becomes ":99".
    FDisplay = QLatin1Char(':') + QString::fromLatin1(display);

    FBusAddress =
        QString::fromLatin1(FirstLine(FBus, QStringLiteral("dbus-daemon"),
                                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                       QStringLiteral("--print-address=1")},
                                      FLogs.filePath(QStringLiteral("bus.log"))));
    if (FBusAddress.isEmpty())
        return Failed("the session bus did not start", QStringLiteral("bus.log"));

    FWindowManager.setProcessEnvironment(ClientEnvironment());
    FWindowManager.setProcessChannelMode(QProcess::MergedChannels);
    FWindowManager.setStandardOutputFile(FLogs.filePath(QStringLiteral("openbox.log")));
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QElapsedTimer timer;
    timer.start();
    QByteArray check;
    // openbox sets this root property once it manages windows, and xprop prints "window id" only
    // when it is set; polled every 50 ms for at most 15 s.
    while (!Tool(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &check) ||
           !check.contains("window id")) {
        if (timer.elapsed() > 15000)
            return Failed("openbox did not start", QStringLiteral("openbox.log"));
        QThread::msleep(50);
    }
    return true;
}

bool XSession::Failed(const char *what, const QString &log) const {
    std::fprintf(stderr, "X session: %s\n", what);
    QFile file(FLogs.filePath(log));
    // An empty log name prints only the reason.
    if (!log.isEmpty() && file.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s\n", file.readAll().constData());
    return false;
}

QProcessEnvironment XSession::ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forced to xcb so a Qt child uses this display rather than a platform inherited from the
    // bench's environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBusAddress);
    return environment;
}

bool XSession::Tool(const QString &program, const QStringList &arguments,
                    QByteArray *output) const {
    QProcess tool;
    tool.setProcessEnvironment(ClientEnvironment());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    // A tool counts as failed when it runs over 30 s, crashes or exits with a nonzero code; its
    // standard error is discarded.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return false;
    if (output) *output = tool.readAllStandardOutput();
    return true;
}
