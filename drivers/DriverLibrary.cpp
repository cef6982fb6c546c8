#include "drivers/DriverLibrary.h"

#include <type_traits>

#include <dlfcn.h>

DriverLibraryBinding BindDriverLibrary(const std::string &fileName) {
    // Resolved now, as the library's own loader would, and kept to itself so that its
    // InPortB and friends never stand in for anyone else's. The handle is dropped on
    // purpose: the library stays loaded for good.
    void *library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return {};

    DriverLibraryBinding binding;
    int found = 0;
    ForEachDriverEntryPoint(binding.Table, [&](const char *name, auto &slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (slot) ++found;
    });
    binding.Bound = found == kDriverEntryPointCount;
    return binding;
}
