// Frames per second of the harness stage (its data file), headless: the whole frame (start,
// fixed steps, updates, drawing into the CPU framebuffer, end of frame) at the console's frame
// size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "player/engine/engine.h"
#include "player/managed/managed.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"

namespace {

// The engine's classes as the UnityEngine module registers them.
void RegisterEngineClasses() {
  struct Entry {
    const char* name;
    const char* base;
  };
  // Each base stands above the classes that name it, so it is already registered when a derived
  // class refers to it by name; keep that order when adding entries.
  const Entry classes[] = {
      {"UnityEngine.Object", ""},
      {"UnityEngine.GameObject", "UnityEngine.Object"},
      {"UnityEngine.Component", "UnityEngine.Object"},
      {"UnityEngine.Transform", "UnityEngine.Component"},
      {"UnityEngine.Behaviour", "UnityEngine.Component"},
      {"UnityEngine.MonoBehaviour", "UnityEngine.Behaviour"},
      {"UnityEngine.Camera", "UnityEngine.Behaviour"},
      {"UnityEngine.Renderer", "UnityEngine.Component"},
      {"UnityEngine.Material", "UnityEngine.Object"},
  };
  for (const Entry& e : classes) {
    managed::ClassDesc desc;
    desc.name = e.name;
    desc.base_name = e.base;
    // All these classes share the wrapper's size, so none has room for fields of its own.
    desc.instance_size = sizeof(engine::WrapperLayout);
    desc.flags = managed::kClassFlagEngineObject;
    managed::RegisterClass(desc);
  }
}

struct World {
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
  PPCContext ctx{};
  std::unique_ptr<engine::Engine> scene;

  World() {
    memory.Initialize();
    rex::runtime::SetActiveDispatcher(&dispatcher);
    managed::Initialize(&memory);
    RegisterEngineClasses();
    // The guest stack grows downwards, so r1 starts near the top of the block: 0x40000 - 0x100 =
    // 0x3FF00, with 0x100 bytes left above it.
    ctx.r1.u64 = memory.SystemHeapAlloc(0x40000) + 0x3FF00;
    scene = std::make_unique<engine::Engine>(memory.virtual_membase(), 1280, 720);
    // Made current before the scene is loaded, so that code run by the load already finds this
    // engine.
    engine::SetCurrentEngine(scene.get());
    scene->scenes().set_data_folder(std::filesystem::path(ZANDREL_ASSETS_DIR) /
                                    engine::kMediaFolder);
    scene->scenes().LoadSceneNow("HarnessStage", &ctx);
  }
};

World& world() {
  // Built on first use and never deleted, so set-up stays outside the timed loop and no teardown
  // runs at exit.
  static World* w = new World();
  return *w;
}

void BM_StandInSceneFrame(benchmark::State& state) {
  World& w = world();
  // The stage is not reloaded between iterations: each step continues from the state the last one
  // left, 1/60 s further on.
  for (auto _ : state) {
    w.scene->Step(w.ctx, 1.0f / 60.0f);
    benchmark::DoNotOptimize(w.scene->render().framebuffer().pixels.data());
  }
  // kIsRate divides the count by the measured time: 300 frames in 2 s are reported as 150 fps.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandInSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
