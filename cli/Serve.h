#pragma once
// settings-card serve: the GUI's port requests, one line each way on standard input and
// output, until the GUI closes its end. A signal that would end the process waits from a
// sequence's begin to its end, as it does during the tool's own write.

#include "card/CardSession.h"

// The child holds raw port access, and whoever started it may have left descriptors open
// for it (files, sockets, the GUI's own): it closes every one but standard input, output
// and error before it reaches a port.
void CloseInheritedDescriptors();

int RunServe(LocalCardSession &card);
