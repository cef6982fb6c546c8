// The binding against the stand-in libraries, bound by their paths: to the loader each path
// is a library of its own, so the cases share one process. The case that binds by the bare
// file name needs a stand-in on LD_LIBRARY_PATH, which the loader reads once per process;
// ctest runs it in a process of its own (tests/unit/CMakeLists.txt).
#include "drivers/DriverLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FilledSlots(const DriverLibrarySlots &table) {
    std::vector<std::string> names;
    ForEachDriverEntryPoint(table, [&](const char *name, auto slot) {
        if (slot) names.push_back(name);
    });
    return names;
}

std::vector<std::string> AllNamesBut(std::string_view missing) {
    std::vector<std::string> names;
    const DriverLibrarySlots table;
    ForEachDriverEntryPoint(table, [&](const char *name, auto) {
        if (name != missing) names.push_back(name);
    });
    return names;
}

struct LibraryCloser {
    void operator()(void *library) const { dlclose(library); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// The library as the binding left it loaded; null when it is not loaded (any more).
LibraryHandle LoadedLibrary(const std::string &fileName) {
    return LibraryHandle(dlopen(fileName.c_str(), RTLD_NOW | RTLD_NOLOAD));
}

// Every slot holds exactly what the library exports under the slot's name.
void ExpectSlotsMatchExports(const DriverLibrarySlots &table, void *library) {
    ForEachDriverEntryPoint(table, [&](const char *name, auto slot) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reinterpret_cast<void *>(slot), dlsym(library, name));
    });
}

// An empty folder of the test's own, gone afterwards. A path the loader has not seen in
// this process, so nothing an earlier case loaded stands in for it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "driverlib-XXXXXX").string();
        if (mkdtemp(pattern.data())) FPath = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!FPath.empty()) fs::remove_all(FPath, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool Made() const { return !FPath.empty(); }
    std::string Library() const { return (FPath / kDriverLibraryFileName).string(); }

private:
    fs::path FPath;
};

struct StandIn {
    const char *name;
    const char *path;
    const char *missing; // the entry point it lacks, or ""
};

void PrintTo(const StandIn &standIn, std::ostream *os) {
    *os << standIn.name;
}

class DriverLibraryStandIn : public testing::TestWithParam<StandIn> {};

} // namespace

TEST_P(DriverLibraryStandIn, FillsWhatItExportsAndIsBoundOnlyWithEveryEntryPoint) {
    const StandIn &standIn = GetParam();
    const bool complete = *standIn.missing == '\0';

    const DriverLibraryBinding binding = BindDriverLibrary(standIn.path);

    EXPECT_EQ(binding.Bound, complete);
    EXPECT_EQ(FilledSlots(binding.Table), AllNamesBut(standIn.missing));
    // Still loaded once the binding has returned, so the filled slots stay valid.
    const LibraryHandle library = LoadedLibrary(standIn.path);
    ASSERT_NE(library, nullptr);
    ExpectSlotsMatchExports(binding.Table, library.get());

    // Binding again finds the same library, loaded already, and the same slots.
    const DriverLibraryBinding again = BindDriverLibrary(standIn.path);
    EXPECT_EQ(again.Bound, complete);
    ExpectSlotsMatchExports(again.Table, library.get());
}

INSTANTIATE_TEST_SUITE_P(Libraries, DriverLibraryStandIn,
                         testing::Values(StandIn{"EveryEntryPoint", FAKE_FULL_DRIVER_LIBRARY, ""},
                                         StandIn{"MissingOneEntryPoint",
                                                 FAKE_PARTIAL_DRIVER_LIBRARY, "RelOutPortDWord"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DriverLibraryWithEveryEntryPoint, GetNumCardsReportsTheLibrarysCount) {
    const DriverLibraryBinding binding = BindDriverLibrary(FAKE_FULL_DRIVER_LIBRARY);
    ASSERT_TRUE(binding.Bound);
    const LibraryHandle library = LoadedLibrary(FAKE_FULL_DRIVER_LIBRARY);
    ASSERT_NE(library, nullptr);
    auto setNumCards = reinterpret_cast<void (*)(int32_t)>(dlsym(library.get(), "FakeSetNumCards"));
    ASSERT_NE(setNumCards, nullptr);
    for (int32_t count : {0, 3, -1}) {
        SCOPED_TRACE(count);
        setNumCards(count);
        EXPECT_EQ(binding.Table.GetNumCards(), count);
    }
}

TEST(DriverLibraryInstalledLater, BindsOnceTheLibraryAppears) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());

    const DriverLibraryBinding before = BindDriverLibrary(folder.Library());
    EXPECT_FALSE(before.Bound);
    EXPECT_TRUE(FilledSlots(before.Table).empty());

    // The loader remembers no failed look-up of a file.
    fs::copy_file(FAKE_FULL_DRIVER_LIBRARY, folder.Library());
    const DriverLibraryBinding after = BindDriverLibrary(folder.Library());
    EXPECT_TRUE(after.Bound);
    EXPECT_EQ(FilledSlots(after.Table).size(), size_t(kDriverEntryPointCount));
}

// The program's own way: the bare file name through the system's search.
TEST(DriverLibraryOnLoaderPath, FoundByItsFileName) {
    const char *running = std::getenv("ORVANT_DRIVERLIB_CASE");
    if (!running || std::string_view(running) != "file-name-on-loader-path")
        GTEST_SKIP() << "runs only from ctest, in a process of its own";

    const DriverLibraryBinding binding = BindDriverLibrary(kDriverLibraryFileName);

    EXPECT_TRUE(binding.Bound);
    const LibraryHandle library = LoadedLibrary(kDriverLibraryFileName);
    ASSERT_NE(library, nullptr);
    ExpectSlotsMatchExports(binding.Table, library.get());
}
