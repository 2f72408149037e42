// Loading user modules through the kernel: the built stand-in data and module libraries.
#include <gtest/gtest.h>

#include <filesystem>

#include "rex/filesystem.h"
#include "rex/memory.h"
#include "rex/runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/system/kernel_state.h"

namespace {

namespace fs = std::filesystem;

// A runtime set up with a console image that binds nothing, on a game data root.
std::unique_ptr<rex::Runtime> SetUpRuntime(const fs::path& game_data_root) {
  // The one entry is the zero terminator. The array is static because the image info holds a
  // pointer to it, which must stay valid after this function returns.
  static const PPCFuncMapping kEmptyTable[1] = {{0, 0, nullptr}};
  rex::PathConfig paths;
  paths.game_data_root = game_data_root;
  auto runtime = std::make_unique<rex::Runtime>(paths);
  rex::PPCImageInfo image{};
  image.code_base = 0x821F0000;
  image.code_size = 0x1000;
  image.image_base = 0x82000000;
  image.image_size = 0x10000;
  image.function_table = kEmptyTable;
  // A failed set-up comes back as null, so callers assert on the result before they touch the
  // kernel.
  if (runtime->Setup(image, {}) != rex::X_STATUS_SUCCESS) return nullptr;
  return runtime;
}

class KernelModules : public ::testing::Test {
 protected:
  void SetUp() override {
    rex::filesystem::SetExecutableFolderOverride(ZANDREL_BIN_DIR);
    runtime = SetUpRuntime(ZANDREL_ASSETS_DIR);
    ASSERT_TRUE(runtime);
    kernel = runtime->kernel_state();
  }
  // Reverse order of SetUp: the runtime goes first, while the folder override it was built under
  // still holds.
  void TearDown() override {
    runtime.reset();
    rex::filesystem::SetExecutableFolderOverride({});
  }
  std::unique_ptr<rex::Runtime> runtime;
  // Raw pointer obtained from runtime, so it must not be used after the reset in TearDown.
  rex::system::KernelState* kernel = nullptr;
};

TEST_F(KernelModules, LoadsARegisteredModuleWithItsLibraryAndHandle) {
  kernel->RegisterRecompiledModule("mscorlib.dll.xex", "media/managed/mscorlib.dll.xex",
                                   "ZandrelRecomp_mscorlib_dll");
  // Starts at a value other than success, so the check after the load proves that the call wrote
  // the status.
  rex::X_STATUS status = 1;
  auto module = kernel->LoadUserModule("game:\\media\\managed\\mscorlib.dll.xex", &status);
  ASSERT_TRUE(module) << std::hex << status;
  EXPECT_EQ(status, rex::X_STATUS_SUCCESS);
  EXPECT_EQ(module->module_type(), rex::system::XModule::ModuleType::kUserModule);
  EXPECT_EQ(module->name(), "mscorlib.dll.xex");
  EXPECT_EQ(module->image_base(), 0x882C0000u);
  EXPECT_EQ(module->code_base(), 0x882D0000u);
  // The library's code range is now resolvable (its table was initialised).
  auto tables = runtime->function_dispatcher()->tables();
  EXPECT_TRUE(std::any_of(tables.begin(), tables.end(),
                          [](const auto& t) { return t.code_base == 0x882D0000u; }));

  // The handle maps back to the module, as a counted reference.
  const void* host_handle = runtime->memory()->TranslateVirtual(module->hmodule_ptr());
  rex::system::XModule* again = rex::system::XModule::GetFromHModule(kernel, host_handle);
  ASSERT_EQ(again, module.get());
  // A raw pointer does not give its reference back by itself; without this call the module's count
  // would stay one too high.
  again->Release();
  // Forward slashes, no device prefix and capital letters still lead to the same object, so a
  // module that is already loaded is found again instead of being loaded twice.
  EXPECT_EQ(kernel->LoadUserModule("media/managed/MSCORLIB.DLL.XEX").get(), module.get());
}

TEST_F(KernelModules, ReportsMissingFilesAndLibraries) {
  rex::X_STATUS status = 0;
  EXPECT_FALSE(kernel->LoadUserModule("game:\\media\\managed\\absent.dll.xex", &status));
  EXPECT_EQ(status, rex::X_STATUS_OBJECT_NAME_NOT_FOUND);
  // This registration names a library that cannot be found, which gives another status than the
  // missing file above.
  kernel->RegisterRecompiledModule("system.dll.xex", "media/managed/system.dll.xex",
                                   "ZandrelRecomp_No_Such_Library");
  EXPECT_FALSE(kernel->LoadUserModule("media/managed/system.dll.xex", &status));
  EXPECT_EQ(status, rex::X_STATUS_DLL_NOT_FOUND);
  EXPECT_EQ(rex::system::XModule::GetFromHModule(kernel, nullptr), nullptr);
}

TEST(KernelModuleFiles, AFolderWhereAnImageShouldBeCannotBeRead) {
  // The process id keeps the folders of test runs that go on at the same time apart.
  const fs::path root = fs::temp_directory_path() / ("kernel-module-files-" + std::to_string(getpid()));
  // The image's path exists here but is a folder, so an existence check alone would accept it. The
  // expected status is the one a missing file gives.
  fs::create_directories(root / "media" / "managed" / "system.dll.xex");
  fs::create_directories(root / "default.xex");
  auto runtime = SetUpRuntime(root);
  ASSERT_TRUE(runtime);
  rex::X_STATUS status = 0;
  EXPECT_FALSE(runtime->kernel_state()->LoadUserModule("media/managed/system.dll.xex", &status));
  EXPECT_EQ(status, rex::X_STATUS_OBJECT_NAME_NOT_FOUND);
  EXPECT_EQ(runtime->LoadXexImage("game:\\default.xex"), rex::X_STATUS_OBJECT_NAME_NOT_FOUND);
  // The runtime is destroyed before its data root is removed. Passing ec keeps a failed clean-up
  // from throwing.
  runtime.reset();
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
