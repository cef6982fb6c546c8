#include "DriverLibrary.h"

#include <type_traits>

#include <dlfcn.h>

DriverLibrarySlots DriverLibrary;
bool DriverLibraryBound = false;

void BindDriverLibrary() {
    if (DriverLibraryBound) return;

    // Resolved now, as the library's own loader would, and kept to itself so that its
    // InPortB and friends never stand in for anyone else's. The handle is dropped on
    // purpose: the library stays loaded for good.
    void *library = dlopen(kDriverLibraryFileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return;

    int found = 0;
    ForEachDriverEntryPoint(DriverLibrary, [&](const char *name, auto &slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (slot) ++found;
    });
    DriverLibraryBound = found == kDriverEntryPointCount;
}
