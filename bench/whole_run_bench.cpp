// A whole headless run of the game as the program runs it, in a runtime booted as the game tests
// boot it, with the program's player services over a user folder of its own: the road's first
// scene, then frame after frame at the console's frame size (1280x720, each frame drawn as the
// program draws it for its presenter) with the pad words the road presses, until the road's last
// scene is loaded or its frames are used up. It reports the run's frames per second and its
// slowest frame, and a presented 1280x720 frame of the match in play, each beside the baseline
// measured in the same run and as a share of the console's frame of 16.7 ms (1.0: the whole
// frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "player/console_services.h"
#include "player/engine/engine.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kConsoleFrameSeconds = 1.0 / 60.0;  // the console's 16.7 ms
// The match level that plays from its own set-up as a first scene.
constexpr const char* kMatchScene = "MatchLevel";

// A step of the road: a pad word held for a few frames and released for longer (as a person
// presses a button), a wait until a scene is loaded or an object is active, or a wait of frames.
struct Step {
  enum Kind { kPress, kScene, kActive, kFrames } kind;
  std::string what;  // kPress: the pad word (hexadecimal); kScene, kActive: the name
  uint32_t frames = 0;  // kPress: frames released after the hold; the others: frames after
};
constexpr uint32_t kHoldFrames = 6;
constexpr uint32_t kReleaseFrames = 30;

// The road the run takes: its first scene and its steps; it ends after its last step, or after
// `max_frames` when a step is never done.
struct Road {
  std::string first_scene;
  std::vector<Step> steps;
  uint32_t max_frames = 0;
};

// The road: the stand-in match level as the first scene, its match played by its own set-up for
// a minute of game time.
Road TheRoad() {
  return {.first_scene = kMatchScene, .steps = {{Step::kFrames, "", 3600}}, .max_frames = 3700};
}

// The runtime, the engine at the console's frame size and the player services of a run.
struct RunWorld {
  fs::path user = fs::temp_directory_path() / ("zandrel-whole-run-" + std::to_string(getpid()));
  testing_support::ScriptRuntime script;
  std::unique_ptr<player::ConsoleServices> services;
  std::unique_ptr<engine::Engine> eng;

  explicit RunWorld(const std::string& first_scene) {
    fs::remove_all(user);
    services = std::make_unique<player::ConsoleServices>(user);
    eng = testing_support::MakeTestEngine(script, kWidth, kHeight);
    eng->render().set_presenting(true);
    eng->scenes().LoadSceneNow(first_scene, &script.ctx());
  }
  ~RunWorld() {
    testing_support::DropTestEngine(eng);
    services.reset();
    std::error_code ec;
    fs::remove_all(user, ec);
  }
  // One frame as the program's loop runs it; its time.
  double Frame(uint16_t buttons) {
    const auto start = Clock::now();
    eng->input().SetPad(0, {.connected = true, .buttons = buttons});
    player::ConsoleServices::PumpCompletions(script.ctx(), script.base());
    eng->Step(script.ctx(), kFrame);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  bool Done(const Step& step) {
    if (step.kind == Step::kScene) return eng->scenes().scene_name() == step.what;
    if (step.kind == Step::kActive) {
      const engine::GameObject* go = eng->scene().FindByName(step.what);
      return go && eng->scene().ActiveInHierarchy(go);
    }
    return true;
  }
};

struct RunResult {
  std::vector<double> frames;  // each frame's seconds
  std::string error;
};

// The road's whole run, once per program run.
const RunResult& WholeRun() {
  static const RunResult result = [] {
    RunResult r;
    const Road road = TheRoad();
    RunWorld world(road.first_scene);
    if (!world.script.error().empty()) {
      r.error = world.script.error();
      return r;
    }
    auto run = [&](uint16_t buttons, uint32_t frames) {
      for (uint32_t i = 0; i < frames && r.frames.size() < road.max_frames; ++i) {
        r.frames.push_back(world.Frame(buttons));
      }
    };
    for (const Step& step : road.steps) {
      if (step.kind == Step::kPress) {
        run(static_cast<uint16_t>(std::stoul(step.what, nullptr, 16)), kHoldFrames);
      } else {
        while (!world.Done(step) && r.frames.size() < road.max_frames) run(0, 1);
      }
      run(0, step.frames);
      if (r.frames.size() >= road.max_frames) break;
    }
    if (r.frames.size() >= road.max_frames) r.error = "the run did not reach its end";
    return r;
  }();
  return result;
}

void ConsoleShare(benchmark::State& state, double seconds) {
  state.counters["of_console_frame"] = seconds / kConsoleFrameSeconds;
}

// The run's mean frame: its time is the mean frame's; fps the run's frames per second.
void BM_WholeRun_MeanFrame(benchmark::State& state) {
  const RunResult& run = WholeRun();
  if (!run.error.empty() || run.frames.empty()) {
    state.SkipWithError(run.error.empty() ? "no frame ran" : run.error.c_str());
    return;
  }
  const double total = std::accumulate(run.frames.begin(), run.frames.end(), 0.0);
  const double mean = total / static_cast<double>(run.frames.size());
  for (auto _ : state) state.SetIterationTime(mean);
  state.counters["fps"] = static_cast<double>(run.frames.size()) / total;
  state.counters["frames"] = static_cast<double>(run.frames.size());
  ConsoleShare(state, mean);
}
BENCHMARK(BM_WholeRun_MeanFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The run's slowest frame.
void BM_WholeRun_SlowestFrame(benchmark::State& state) {
  const RunResult& run = WholeRun();
  if (!run.error.empty() || run.frames.empty()) {
    state.SkipWithError(run.error.empty() ? "no frame ran" : run.error.c_str());
    return;
  }
  const double slowest = *std::max_element(run.frames.begin(), run.frames.end());
  for (auto _ : state) state.SetIterationTime(slowest);
  ConsoleShare(state, slowest);
}
BENCHMARK(BM_WholeRun_SlowestFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A presented 1280x720 frame of the match level in play: the level's start-up and count-in run
// first (the frames before `kPlayFrames`), then every frame is measured.
constexpr uint32_t kPlayFrames = 600;
void BM_PresentedMatchFrame_1280x720(benchmark::State& state) {
  RunWorld world(kMatchScene);
  if (!world.script.error().empty() || world.eng->scenes().scene_name() != kMatchScene) {
    state.SkipWithError("the match level did not load");
    return;
  }
  for (uint32_t i = 0; i < kPlayFrames; ++i) world.Frame(0);
  double total = 0;
  for (auto _ : state) {
    const double seconds = world.Frame(0);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  ConsoleShare(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PresentedMatchFrame_1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
