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

// A press of the road: once `scene` is loaded and `wait` frames have passed, the pad word is held
// for `hold` frames and released for as many.
struct Press {
  std::string scene;
  uint32_t wait = 0;
  uint16_t buttons = 0;
  uint32_t hold = 6;
};

// The road the run takes: its first scene, its presses in order, the scene that ends it (empty:
// none) and the most frames it runs.
struct Road {
  std::string first_scene;
  std::vector<Press> presses;
  std::string last_scene;
  uint32_t max_frames = 0;
};

// The road: the stand-in match level as the first scene, its match played by its own set-up for
// a minute of game time.
Road TheRoad() {
  return {.first_scene = "MatchLevel", .presses = {}, .last_scene = "", .max_frames = 3600};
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
};

struct RunResult {
  std::vector<double> frames;  // each frame's seconds
  bool reached_end = false;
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
    size_t next = 0;
    uint32_t since = 0, held = 0;
    std::string scene = world.eng->scenes().scene_name();
    while (r.frames.size() < road.max_frames) {
      uint16_t buttons = 0;
      if (next < road.presses.size() && scene == road.presses[next].scene) {
        const Press& press = road.presses[next];
        if (since >= press.wait && held < press.hold) {
          buttons = press.buttons;
          ++held;
        } else if (held >= press.hold && since >= press.wait + 2 * press.hold) {
          ++next;
          since = 0;
          held = 0;
        }
      }
      r.frames.push_back(world.Frame(buttons));
      ++since;
      if (world.eng->scenes().scene_name() != scene) {
        scene = world.eng->scenes().scene_name();
        if (next < road.presses.size() && road.presses[next].scene != scene) since = 0;
        if (scene == road.last_scene) {
          r.reached_end = true;
          break;
        }
      }
    }
    if (!road.last_scene.empty() && !r.reached_end) r.error = "the run did not reach its end";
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
