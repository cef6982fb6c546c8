#pragma once
// settings-card serve: the GUI's port requests, one line each way on standard input and
// output, until the GUI closes its end.

#include "CardSequences.h"
#include "PortIO.h"

int RunServe(PortBackend &ports, const CardPlaces &places);
