// The order in which the library's objects come into being. The loader calls
// the entries of the loaded .init_array from first to last, and each source's
// entry builds that source's objects in declaration order (and registers
// each for destruction, so unloading runs the reverse). The test reads the
// array as the loader relocated it and names each entry by the library's
// symbol table.
#include <gtest/gtest.h>

#include <set>

#include "elf_file.h"
#include "plugin_fixture.h"

namespace {

using namespace camtest;

// The construction entries of the camera sources, in the order the loader calls them.
std::vector<std::string> CameraConstructionOrder(const ElfFile &library, uintptr_t base)
{
    static const std::set<std::string> kCameraSources = {
        "_GLOBAL__sub_I_r264kvn_param.cpp",
        "_GLOBAL__sub_I_r264kvn_spec.cpp",
        "_GLOBAL__sub_I_SensorSpecification.cpp",
    };
    std::vector<std::string> order;
    const auto address = library.SectionAddress(".init_array");
    const auto section = library.Section(".init_array");
    if (!address || !section) {
        return order;
    }
    const auto *entries = reinterpret_cast<const uintptr_t *>(base + *address);
    for (size_t i = 0; i < section->size() / sizeof(uintptr_t); ++i) {
        auto name = library.FunctionAt(entries[i] - base);
        if (name && kCameraSources.count(*name) != 0) {
            order.push_back(*name);
        }
    }
    return order;
}

using LoadOrder = PluginTest;

TEST_F(LoadOrder, ImagingParametersThenModuleThenSharedConstants)
{
    ElfFile library(CAM_PLUGIN_PATH);
    ASSERT_TRUE(library.Valid());
    const auto linkedAt = library.FunctionAddress("GetSpec");
    ASSERT_TRUE(linkedAt.has_value());
    const uintptr_t base = reinterpret_cast<uintptr_t>(Entry<void *>("GetSpec")) - *linkedAt;

    EXPECT_EQ(CameraConstructionOrder(library, base),
              (std::vector<std::string>{"_GLOBAL__sub_I_r264kvn_param.cpp", "_GLOBAL__sub_I_r264kvn_spec.cpp",
                                        "_GLOBAL__sub_I_SensorSpecification.cpp"}));
}

} // namespace
