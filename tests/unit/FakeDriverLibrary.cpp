// Stands in for the card-enumeration library in tests. Built once with every entry point,
// and once without RelOutPortDWord (FAKE_WITHOUT_RELOUTPORTDWORD).

#include <cstdint>

namespace {
int32_t cardCount = 0;
} // namespace

extern "C" {

int32_t GetNumCards() {
    return cardCount;
}

// The tests' handle on what GetNumCards reports.
void FakeSetNumCards(int32_t count) {
    cardCount = count;
}

#define FAKE_ENTRY_POINT(name)                                                                     \
    void name() {}

FAKE_ENTRY_POINT(QueryCardInfo)
FAKE_ENTRY_POINT(QueryBARBase)
FAKE_ENTRY_POINT(WaitForIRQ)
FAKE_ENTRY_POINT(COSWaitForIRQ)
FAKE_ENTRY_POINT(WDGHandleIRQ)
FAKE_ENTRY_POINT(AbortRequest)
FAKE_ENTRY_POINT(CloseCard)
FAKE_ENTRY_POINT(WDGInit)
FAKE_ENTRY_POINT(WDGSetTimeout)
FAKE_ENTRY_POINT(WDGSetResetDuration)
FAKE_ENTRY_POINT(WDGPet)
FAKE_ENTRY_POINT(WDGReadTemp)
FAKE_ENTRY_POINT(WDGReadStatus)
FAKE_ENTRY_POINT(WDGStart)
FAKE_ENTRY_POINT(WDGStop)
FAKE_ENTRY_POINT(EmergencyReboot)
FAKE_ENTRY_POINT(InPortB)
FAKE_ENTRY_POINT(OutPortB)
FAKE_ENTRY_POINT(InPort)
FAKE_ENTRY_POINT(OutPort)
FAKE_ENTRY_POINT(InPortL)
FAKE_ENTRY_POINT(OutPortL)
FAKE_ENTRY_POINT(InPortDWord)
FAKE_ENTRY_POINT(OutPortDWord)
FAKE_ENTRY_POINT(RelInPortB)
FAKE_ENTRY_POINT(RelOutPortB)
FAKE_ENTRY_POINT(RelInPort)
FAKE_ENTRY_POINT(RelOutPort)
FAKE_ENTRY_POINT(RelInPortL)
FAKE_ENTRY_POINT(RelOutPortL)
FAKE_ENTRY_POINT(RelInPortDWord)
#ifndef FAKE_WITHOUT_RELOUTPORTDWORD
FAKE_ENTRY_POINT(RelOutPortDWord)
#endif
}
