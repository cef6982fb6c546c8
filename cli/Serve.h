#pragma once
// settings-card serve: the GUI's port requests, one line each way on standard input and
// output, until the GUI closes its end. A signal that would end the process waits from a
// sequence's begin to its end, as it does during the tool's own write.

#include "CardSequences.h"
#include "PortIO.h"

int RunServe(PortBackend &ports, const CardPlaces &places);
