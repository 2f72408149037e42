// Runs the real module registration and loads each registered module with its library.
#include <gtest/gtest.h>

#include "app_icon.h"
#include "rex/filesystem.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"

namespace {

// Each module library describes the same ranges as its image; each is loaded in a runtime of its
// own, because without the host's table pool the packed images' default tables overlap.
TEST(ModuleLibraries, EveryRegisteredLibraryMatchesItsImage) {
  rex::filesystem::SetExecutableFolderOverride(ZANDREL_BIN_DIR);
  std::vector<rex::system::KernelState::RecompiledModule> modules;
  {
    rex::system::KernelState registry(nullptr);
    RegisterModules(&registry);
    modules = registry.recompiled_modules();
  }
  ASSERT_EQ(modules.size(), 13u);
  for (const auto& m : modules) {
    rex::PathConfig paths;
    paths.game_data_root = ZANDREL_ASSETS_DIR;
    rex::Runtime runtime(paths);
    PPCFuncMapping empty_table[1] = {{0, 0, nullptr}};
    rex::PPCImageInfo image{};
    image.code_base = 0x821F0000;
    image.code_size = 0x1000;
    image.image_base = 0x82000000;
    image.image_size = 0x10000;
    image.function_table = empty_table;
    ASSERT_EQ(runtime.Setup(image, {}), rex::X_STATUS_SUCCESS);
    runtime.kernel_state()->RegisterRecompiledModule(m.console_name, m.guest_path, m.library_name);
    rex::X_STATUS status = 0;
    auto module = runtime.kernel_state()->LoadUserModule("game:\\" + m.guest_path, &status);
    ASSERT_TRUE(module) << m.library_name << " " << std::hex << status;
    EXPECT_EQ(module->name(), m.console_name);
  }
  rex::filesystem::SetExecutableFolderOverride({});
}

}  // namespace
