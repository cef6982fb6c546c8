// The binding keeps process-wide state and the loader reads its search path once, so each
// case runs in a process of its own, with its own folder on LD_LIBRARY_PATH (see
// CMakeLists.unit-driverlib.cmake). ORVANT_DRIVERLIB_CASE names the case a process is for.
#include "DriverLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

bool RunningCase(std::string_view name) {
    const char *running = std::getenv("ORVANT_DRIVERLIB_CASE");
    return running && name == running;
}

#define REQUIRE_CASE(name)                                                                         \
    if (!RunningCase(name)) GTEST_SKIP() << "runs only from ctest, in a process of its own"

std::vector<std::string> FilledSlots() {
    std::vector<std::string> names;
    ForEachDriverEntryPoint(DriverLibrary, [&](const char *name, auto slot) {
        if (slot) names.push_back(name);
    });
    return names;
}

std::vector<std::string> AllNamesBut(std::string_view missing) {
    std::vector<std::string> names;
    ForEachDriverEntryPoint(DriverLibrary, [&](const char *name, auto) {
        if (name != missing) names.push_back(name);
    });
    return names;
}

// The library as the binding loaded it; loading it again only counts one more user.
void *LoadedLibrary() {
    return dlopen(kDriverLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
}

void ExpectFreshState() {
    EXPECT_FALSE(DriverLibraryBound);
    EXPECT_TRUE(FilledSlots().empty());
}

} // namespace

TEST(DriverLibraryWithEveryEntryPoint, BindsEverySlotToItsOwnName) {
    REQUIRE_CASE("every-entry-point");
    ExpectFreshState();

    BindDriverLibrary();

    ASSERT_TRUE(DriverLibraryBound);
    void *library = LoadedLibrary();
    ASSERT_NE(library, nullptr);
    ForEachDriverEntryPoint(DriverLibrary, [&](const char *name, auto slot) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reinterpret_cast<void *>(slot), dlsym(library, name));
    });

    auto setNumCards = reinterpret_cast<void (*)(int32_t)>(dlsym(library, "FakeSetNumCards"));
    ASSERT_NE(setNumCards, nullptr);
    for (int32_t count : {0, 3, -1}) {
        SCOPED_TRACE(count);
        setNumCards(count);
        EXPECT_EQ(DriverLibrary.GetNumCards(), count);
    }
    dlclose(library);
}

TEST(DriverLibraryWithEveryEntryPoint, SecondCallLeavesTheBindingAlone) {
    REQUIRE_CASE("every-entry-point");
    BindDriverLibrary();
    ASSERT_TRUE(DriverLibraryBound);

    // A call that looked the names up again would refill this slot.
    DriverProc kept = DriverLibrary.QueryCardInfo;
    DriverLibrary.QueryCardInfo = nullptr;
    BindDriverLibrary();
    EXPECT_EQ(DriverLibrary.QueryCardInfo, nullptr);
    EXPECT_TRUE(DriverLibraryBound);
    DriverLibrary.QueryCardInfo = kept;
}

TEST(DriverLibraryMissingOneEntryPoint, StaysUnboundAndLooksUpAgainOnEveryCall) {
    REQUIRE_CASE("missing-one-entry-point");
    ExpectFreshState();

    BindDriverLibrary();
    EXPECT_FALSE(DriverLibraryBound);
    EXPECT_EQ(FilledSlots(), AllNamesBut("RelOutPortDWord"));
    EXPECT_EQ(DriverLibrary.RelOutPortDWord, nullptr);

    DriverLibrary = {};
    BindDriverLibrary();
    EXPECT_FALSE(DriverLibraryBound);
    EXPECT_EQ(FilledSlots(), AllNamesBut("RelOutPortDWord"));
}

TEST(DriverLibraryInstalledLater, BindsOnceTheLibraryAppears) {
    REQUIRE_CASE("installed-later");
    const char *folderName = std::getenv("ORVANT_DRIVERLIB_FOLDER");
    ASSERT_NE(folderName, nullptr);
    // The loader remembers path folders it found missing from the process's first search
    // (at start-up), but not missing files.
    const fs::path folder = folderName;
    ASSERT_TRUE(fs::is_directory(folder)) << folder << " must exist before the test starts";
    fs::remove(folder / kDriverLibraryFileName);
    ExpectFreshState();

    BindDriverLibrary();
    ExpectFreshState();

    fs::copy_file(FAKE_FULL_DRIVER_LIBRARY, folder / kDriverLibraryFileName);
    BindDriverLibrary();
    EXPECT_TRUE(DriverLibraryBound);
    EXPECT_EQ(FilledSlots().size(), size_t(kDriverEntryPointCount));
}
