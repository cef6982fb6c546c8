#pragma once
// settings-card serve: the port requests of Settings or of settings-card itself, one line
// each way on standard input and output, until the asker closes its end. A signal that
// would end the process waits from a sequence's begin to its end, as it does during the
// tool's own write. For the real card the serving is the port helper's (settings-card-io),
// the one program that holds raw port access; settings-card serve becomes it.

#include "card/CardSession.h"

#include <string>

// The port helper holds raw port access, and whoever started it may have left descriptors
// open for it (files, sockets, the GUI's own): it closes every one but standard input,
// output and error before it reaches a port.
void CloseInheritedDescriptors();

// Loader, locale and allocator settings change how the libraries behave, and the program
// holding raw port access takes none of them from its caller.
void ClearInheritedSettings();

// "started:", "raised:" and "lowered:", each with the capability lines of /proc/self/status
// at that point: for checking the packaging.
void ReportCapabilities();

int RunServe(LocalCardSession &card);

// settings-card-io beside this program (a build folder), or else where the package puts it.
std::string PortHelperPath();
// Becomes the port helper, serving standard input and output; when it cannot be started,
// serves the reason instead, so that the asker can tell the user (who may not be in the
// group that may run it).
int ServeThroughPortHelper();
