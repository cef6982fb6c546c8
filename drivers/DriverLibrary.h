#pragma once
// The maker's card-enumeration library, bound while the program runs rather than linked,
// so that the program starts and works where the library is not installed. Only the
// card search calls into it, and only through GetNumCards.
//
// The slots for InPortB and OutPortB are the library's own; the program's port I/O is
// PortIO.h and never goes through these.

#include <cstdint>
#include <string>

// The program looks for the library under this one name, through the system's standard
// search (LD_LIBRARY_PATH, then the system's library folders).
inline constexpr const char *kDriverLibraryFileName = "ORVANTWDM.dll";

// Returns the number of cards the library finds; 0 or less means none.
using GetNumCardsProc = int32_t (*)();
// Entry points the program never calls: they are bound only so that the set is complete,
// and their parameters are the library's business.
using DriverProc = void (*)();

// One slot per entry point, named after it; null until a binding finds it.
struct DriverLibrarySlots {
    GetNumCardsProc GetNumCards = nullptr;
    DriverProc QueryCardInfo = nullptr;
    DriverProc QueryBARBase = nullptr;
    DriverProc WaitForIRQ = nullptr;
    DriverProc COSWaitForIRQ = nullptr;
    DriverProc WDGHandleIRQ = nullptr;
    DriverProc AbortRequest = nullptr;
    DriverProc CloseCard = nullptr;
    DriverProc WDGInit = nullptr;
    DriverProc WDGSetTimeout = nullptr;
    DriverProc WDGSetResetDuration = nullptr;
    DriverProc WDGPet = nullptr;
    DriverProc WDGReadTemp = nullptr;
    DriverProc WDGReadStatus = nullptr;
    DriverProc WDGStart = nullptr;
    DriverProc WDGStop = nullptr;
    DriverProc EmergencyReboot = nullptr;
    DriverProc InPortB = nullptr;
    DriverProc OutPortB = nullptr;
    DriverProc InPort = nullptr;
    DriverProc OutPort = nullptr;
    DriverProc InPortL = nullptr;
    DriverProc OutPortL = nullptr;
    DriverProc InPortDWord = nullptr;
    DriverProc OutPortDWord = nullptr;
    DriverProc RelInPortB = nullptr;
    DriverProc RelOutPortB = nullptr;
    DriverProc RelInPort = nullptr;
    DriverProc RelOutPort = nullptr;
    DriverProc RelInPortL = nullptr;
    DriverProc RelOutPortL = nullptr;
    DriverProc RelInPortDWord = nullptr;
    DriverProc RelOutPortDWord = nullptr;
};

inline constexpr int kDriverEntryPointCount = 33;

// Calls visit(name, slot) for every slot with the exact name the library exports, in the
// order the binding looks them up.
template <typename Slots, typename Visit>
void ForEachDriverEntryPoint(Slots &table, Visit &&visit) {
    visit("GetNumCards", table.GetNumCards);
    visit("QueryCardInfo", table.QueryCardInfo);
    visit("QueryBARBase", table.QueryBARBase);
    visit("WaitForIRQ", table.WaitForIRQ);
    visit("COSWaitForIRQ", table.COSWaitForIRQ);
    visit("WDGHandleIRQ", table.WDGHandleIRQ);
    visit("AbortRequest", table.AbortRequest);
    visit("CloseCard", table.CloseCard);
    visit("WDGInit", table.WDGInit);
    visit("WDGSetTimeout", table.WDGSetTimeout);
    visit("WDGSetResetDuration", table.WDGSetResetDuration);
    visit("WDGPet", table.WDGPet);
    visit("WDGReadTemp", table.WDGReadTemp);
    visit("WDGReadStatus", table.WDGReadStatus);
    visit("WDGStart", table.WDGStart);
    visit("WDGStop", table.WDGStop);
    visit("EmergencyReboot", table.EmergencyReboot);
    visit("InPortB", table.InPortB);
    visit("OutPortB", table.OutPortB);
    visit("InPort", table.InPort);
    visit("OutPort", table.OutPort);
    visit("InPortL", table.InPortL);
    visit("OutPortL", table.OutPortL);
    visit("InPortDWord", table.InPortDWord);
    visit("OutPortDWord", table.OutPortDWord);
    visit("RelInPortB", table.RelInPortB);
    visit("RelOutPortB", table.RelOutPortB);
    visit("RelInPort", table.RelInPort);
    visit("RelOutPort", table.RelOutPort);
    visit("RelInPortL", table.RelInPortL);
    visit("RelOutPortL", table.RelOutPortL);
    visit("RelInPortDWord", table.RelInPortDWord);
    visit("RelOutPortDWord", table.RelOutPortDWord);
}

// What one binding found. Use the table only when Bound.
struct DriverLibraryBinding {
    DriverLibrarySlots Table;
    // Every entry point was found.
    bool Bound = false;
};

// Loads the library and looks up every slot. A fileName without a slash goes through the
// system's search; one with a slash is the library's path. A missing library gives an
// empty, unbound binding; a library without some entry point gives a table with null for
// the missing ones, unbound. The library is never unloaded, so a filled slot stays valid.
// Silent on every failure.
DriverLibraryBinding BindDriverLibrary(const std::string &fileName);
