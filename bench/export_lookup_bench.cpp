// Cost of one export lookup by ordinal through the export resolver: a data symbol (lookup, name
// probe, raw address), an export that is not a data symbol (lookup and probe), and the console's
// lookup alone for comparison. Logging is off, so the replacement's log line is not made.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mono_exports.h"
#include "player/console_functions.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/module.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBase = 0x88000000;

// A runtime with one user module (a code export at ordinal 1, a data export with its thunk at
// ordinal 3) and its definition file, in a scratch folder that stands for the installed game.
struct Setup {
  fs::path root;
  std::vector<rex::PPCFuncMapping> table;
  std::unique_ptr<rex::Runtime> runtime;
  uint32_t handle = 0;

  Setup() {
    rex::LogConfig logs;
    logs.level = "warning";
    rex::InitLogging(logs);
    char pattern[] = "/tmp/export-lookup-bench-XXXXXX";
    root = mkdtemp(pattern);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "game");
    fs::create_directories(root / "assets" / "Media" / "Managed");
    rex::filesystem::SetExecutableFolderOverride(root / "bin");
    std::ofstream(root / "assets" / "Media" / "Managed" / "bench.dll.def")
        << "EXPORTS\n    aot_module_init @1\n    mono_aot_file_info @3 DATA\n";

    rex::xex_writer::ImageDescription d;
    d.image_base = kBase;
    d.image_size = 0x8000;
    d.code_base = kBase + 0x4000;
    d.code_size = 0x2000;
    d.exports = {{1, kBase + 0x4100}, {3, kBase + 0x100}};
    d.data_exports = {3};
    d.export_thunks = kBase + 0x5F00;
    const auto file = rex::xex_writer::SerializeImage(rex::xex_writer::BuildImage(d));
    std::ofstream(root / "game" / "bench.dll.xex", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    table = rex::BuildFunctionTable(ExportResolverHooks());
    rex::PPCImageInfo image{};
    image.code_base = 0x82700000;
    image.code_size = 0x20000;
    image.image_base = 0x82700000;
    image.image_size = 0x20000;
    image.function_table = table.data();
    rex::PathConfig paths;
    paths.game_data_root = root / "game";
    runtime = std::make_unique<rex::Runtime>(paths);
    if (runtime->Setup(image, {}) != rex::X_STATUS_SUCCESS) {
      std::fputs("runtime set-up failed\n", stderr);
      return;
    }
    auto module = runtime->kernel_state()->LoadUserModule("game:\\bench.dll.xex");
    if (module) handle = module->hmodule_ptr();
    // The first lookup reads the definition file and dumps the module; the runs measure the rest.
    PPCContext ctx{};
    ctx.r3.u64 = handle;
    ctx.r4.u64 = 3;
    AotExportResolver(ctx, runtime->virtual_membase());
  }
  ~Setup() {
    runtime.reset();
    rex::filesystem::SetExecutableFolderOverride({});
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Run(benchmark::State& state, PPCFunc* lookup, uint32_t ordinal) {
  Setup& s = Shared();
  if (!s.handle) {
    state.SkipWithError("no module");
    return;
  }
  uint8_t* base = s.runtime->virtual_membase();
  PPCContext ctx{};
  for (auto _ : state) {
    ctx.r3.u64 = s.handle;
    ctx.r4.u64 = ordinal;
    lookup(ctx, base);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
}

void BM_ResolverDataSymbol(benchmark::State& state) { Run(state, &AotExportResolver, 3); }
BENCHMARK(BM_ResolverDataSymbol);

void BM_ResolverCodeExport(benchmark::State& state) { Run(state, &AotExportResolver, 1); }
BENCHMARK(BM_ResolverCodeExport);

void BM_ConsoleLookupAlone(benchmark::State& state) { Run(state, &__imp__sub_827115A0, 3); }
BENCHMARK(BM_ConsoleLookupAlone);

}  // namespace
