#pragma once
// The card as the GUI and settings-card reach it: a session of `settings-card serve`, a
// child process that checks the control base and takes the card's lock itself, and for the
// real card becomes the port helper, which alone holds raw port access. The child is started at the
// first request and talks over a socket pair in the requests of ServeProtocol.h. A refused request
// or a child that has gone is never mistaken for an answer from the card: reads give kDriverMissing
// and Problem() says why.

#include "card/CardSession.h"
#include "serve/ServeProtocol.h"

#include <string>
#include <sys/types.h>
#include <thread>

class ServedCardSession : public CardSession {
public:
    // `tool` is the settings-card program; the child inherits the environment, so
    // ORVANT_PORTIO=sim and the simulator's files reach it. `client` names the program
    // that asks, in what the session says.
    explicit ServedCardSession(std::string tool, std::string client = "Settings");
    ~ServedCardSession() override;
    ServedCardSession(const ServedCardSession &) = delete;
    ServedCardSession &operator=(const ServedCardSession &) = delete;

    uint16_t In(uint32_t port) override;
    void Out(uint32_t port, uint8_t value) override;
    std::string Problem() const override;
    SessionStart Begin(uint32_t controlBase) override;
    void End() override;
    // The records of the card the child reaches, as it names them: it picks its back end
    // from the environment it inherits.
    CardRecords Records() const override { return RecordsAt(CardSiteFromEnvironment()); }

    // Starts the child now instead of at the first port operation, so that its start
    // overlaps the caller's own; false (with the reason in Problem) when it cannot start.
    bool Start() const;
    // The same on a thread of its own, so that not even the child's exec holds up the
    // caller; every other call first waits for that start to be over.
    void StartInBackground();
    // The child's process id, -1 before it starts or after it ended.
    pid_t Child() const;

private:
    void WaitForStart() const;
    bool StartNow() const;
    void Stop(const std::string &why) const;
    // The answer to one request, or false when the child could not answer.
    bool Ask(const ServeRequest &request, std::string &answer, int timeoutMs = 2000,
             const Waiting &waiting = {}) const;

    std::string tool_;
    std::string client_;
    // The channel is opened and closed from const queries too (Problem asks the child).
    mutable pid_t child_ = -1;
    mutable int socket_ = -1;
    mutable std::string received_;
    mutable std::string problem_;
    mutable bool cancelled_ = false; // the last Ask was given up by its waiting
    bool inSequence_ = false;        // between a Begin that began and its End
    // The child ended inside the open sequence: the sequence is lost with it, and no new
    // child is started before the next Begin, whose refusal of the remaining port requests
    // would hide why.
    mutable bool lostSequence_ = false;
    mutable std::thread starter_;
};

// settings-card beside the running program, or in the cli/ folder of its build folder.
std::string FindCardTool();
