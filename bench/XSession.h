#pragma once
// An X session of the bench's own: Xvfb on a display it picks itself, without TCP; a
// session bus, so that no client autolaunches one that outlives the bench; and openbox,
// without which nothing is maximised. All of it stops when the session is destroyed.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class XSession {
public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // False when a part did not start; why is on standard error.
    bool Running() const { return FRunning; }
    // The environment of a Qt program on this display.
    QProcessEnvironment ClientEnvironment() const;
    // Runs xdotool on this display; false when it failed.
    bool Xdotool(const QStringList &arguments) const {
        return Tool(QStringLiteral("xdotool"), arguments);
    }

private:
    bool Start(int width, int height);
    // Says what did not start and shows its log; false.
    bool Failed(const char *what, const QString &log) const;
    // The first line a just started process prints on its standard output.
    static QByteArray FirstLine(QProcess &process, const QString &program,
                                const QStringList &arguments, const QString &log);
    // Runs a tool on this display; false when it failed.
    bool Tool(const QString &program, const QStringList &arguments,
              QByteArray *output = nullptr) const;

    QTemporaryDir FLogs;
    QProcess FServer, FBus, FWindowManager;
    QString FDisplay, FBusAddress;
    bool FRunning = false;
};
