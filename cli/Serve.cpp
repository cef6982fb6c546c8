#include "Serve.h"

#include "CardServer.h"
#include "CommandLine.h"
#include "WriteAll.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

int RunServe(PortBackend &ports, const CardPlaces &places) {
    // The GUI's terminal may send these to the whole process group; the child leaves when
    // the GUI closes the channel, not in the middle of the GUI's register write.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    CardServer server(ports, places);
    std::string pending;
    bool skippingLongLine = false;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const std::string request = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (skippingLongLine) {
                skippingLongLine = false; // its answer has gone already
                continue;
            }
            if (!WriteAll(STDOUT_FILENO, server.Answer(request) + "\n")) {
                server.ClientGone();
                return kExitDone;
            }
        }
        // A request can never be this long: answer once, then drop the rest of the line.
        if (pending.size() > kMaxRequestLength && !skippingLongLine) {
            skippingLongLine = true;
            pending.clear();
            if (!WriteAll(STDOUT_FILENO,
                          server.Answer(std::string(kMaxRequestLength + 1, 'x')) + "\n"))
                break;
        } else if (skippingLongLine) {
            pending.clear();
        }
    }
    server.ClientGone();
    return kExitDone;
}
