// The 13 paced register writes as the program makes them: through settings-card serve to
// the simulated card, with the real clock and the program's real message handling. How
// long the whole sequence takes (it cannot be under 130 ms), the longest stretch in which
// no messages could be handled (in the worst of the sequences, and in the median one), and
// what one request to the child costs.

#include "Statistics.h"
#include "card/ConfigRegisters.h"
#include "drivers/CardSimulator.h"
#include "serve/ServedCardSession.h"
#include "template/MainForm.h"
#include "template/PortResources.h"
#include "vcl/Application.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct SequenceFigures {
    double totalMs = 0;
    double maxGapMs = 0;
};

SequenceFigures RunSequence(CardSession &card) {
    const RegisterPacing real = ApplicationRegisterPacing();
    Clock::time_point lastHandled = Clock::now();
    double maxGap = 0;
    // A gap runs from the end of one round of message handling to the start of the next.
    auto handling = [&](auto &&round) {
        maxGap = std::max(maxGap, Milliseconds(Clock::now() - lastHandled));
        round();
        lastHandled = Clock::now();
    };
    const RegisterPacing measured{
        real.Tick, [&] { handling(real.ProcessMessages); },
        [&](uint32_t maxWaitMs) { handling([&] { real.WaitForMessages(maxWaitMs); }); }};

    const ConfigRegisterValues values{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                      0x67, 4,    3,    10,   11,   5};
    const Clock::time_point start = Clock::now();
    lastHandled = start;
    card.Begin(0x300);
    WriteConfigRegisters(card, 0x300, values, measured);
    card.End();
    return {Milliseconds(Clock::now() - start), maxGap};
}
} // namespace

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    QTemporaryDir folder;
    // The simulator rewrites its state file after every write, as when trying the program.
    qputenv("ORVANT_PORTIO", "sim");
    qputenv("ORVANT_SIM_CARD", folder.filePath(QStringLiteral("card.txt")).toLocal8Bit());
    ServedCardSession card(SETTINGS_CARD_PATH);

    constexpr int kSequences = 25;
    std::vector<double> totals, gaps;
    RunSequence(card); // warm-up
    for (int i = 0; i < kSequences; ++i) {
        const SequenceFigures figures = RunSequence(card);
        totals.push_back(figures.totalMs);
        gaps.push_back(figures.maxGapMs);
    }
    std::printf("write_sequence_ms: %.1f ms\n", Median(totals));
    std::printf("write_sequence_worst_ms: %.1f ms\n",
                *std::max_element(totals.begin(), totals.end()));
    // The worst sequence is what a user may meet; the median is the usual one.
    std::printf("write_sequence_max_gap_ms: %.2f ms\n",
                *std::max_element(gaps.begin(), gaps.end()));
    std::printf("write_sequence_max_gap_median_ms: %.2f ms\n", Median(gaps));

    // One request and its answer, as every InPortB and OutPortB of the program makes it.
    constexpr int kRequests = 10000;
    std::vector<double> trips;
    card.Begin(0x300);
    for (int i = 0; i < kRequests; ++i) {
        const Clock::time_point before = Clock::now();
        if (i % 2)
            card.In(0x302);
        else
            card.Out(0x301, 1);
        trips.push_back(Milliseconds(Clock::now() - before) * 1000);
    }
    card.End();
    std::printf("serve_round_trip_us: %.1f us\n", Median(trips));
    std::printf("serve_round_trip_worst_us: %.1f us\n",
                *std::max_element(trips.begin(), trips.end()));
    return 0;
}
