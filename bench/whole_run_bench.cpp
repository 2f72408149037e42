// A whole headless run of the game as the program runs it, from the title through the menus and a
// match to its results and back to the menu, in a runtime booted as the game tests boot it, with
// the program's player services over a user folder of its own: the title, then frame after frame
// at the console's frame size (1280x720, each frame drawn as the program draws it for its
// presenter) with the pad words the road presses, until the road's last step is done or its
// frames are used up. It reports the run's frames per second and its slowest frame, and a
// presented 1280x720 frame of the road's match in play, each beside the baseline measured in the
// same run and as a share of the console's frame of 16.7 ms (1.0: the whole frame).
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

#include "player/engine/engine.h"
#include "support/program_world.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr double kConsoleFrameSeconds = 1.0 / 60.0;  // the console's 16.7 ms
// The level the road's match plays on.
constexpr const char* kMatchScene = "Level6";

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

Step PressOf(const char* word) { return {Step::kPress, word, kReleaseFrames}; }

// The road from the title: start, the main menu, the sound settings (the music level one step
// down, saved on closing), the mode screen's Classic with its rules' Multiplayer (one human,
// three computer players), stage 6 (Level6), the match played to its results, and their entry
// back to the menu.
Road TheRoad() {
  Road road{.first_scene = "Title", .steps = {}, .max_frames = 20000};
  road.steps.push_back({Step::kFrames, "", 60});
  road.steps.push_back(PressOf("10"));
  road.steps.push_back({Step::kScene, "MainMenu", 60});
  for (const char* word : {"2", "1000", "8", "2000", "1", "1000", "1000", "1000", "1000", "2", "2",
                           "2", "2", "2", "1000", "1000"}) {
    road.steps.push_back(PressOf(word));
  }
  road.steps.push_back({Step::kScene, kMatchScene, 0});
  road.steps.push_back({Step::kActive, "ResultsPanel", 30});
  road.steps.push_back(PressOf("1000"));
  road.steps.push_back({Step::kScene, "MainMenu", 0});
  return road;
}

// The program's world of a run at the console's frame size, over a user folder of its own.
struct RunWorld {
  fs::path user = fs::temp_directory_path() / ("zandrel-whole-run-" + std::to_string(getpid()));
  std::unique_ptr<testing_support::ProgramWorld> world;

  explicit RunWorld(const std::string& first_scene) {
    fs::remove_all(user);
    world = std::make_unique<testing_support::ProgramWorld>(user, first_scene, kWidth, kHeight,
                                                            true);
  }
  ~RunWorld() {
    world.reset();
    std::error_code ec;
    fs::remove_all(user, ec);
  }
  const std::string& error() { return world->script().error(); }
  // One frame as the program's loop runs it; its time.
  double Frame(uint16_t buttons) {
    const auto start = Clock::now();
    world->Frame(buttons);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  bool Done(const Step& step) {
    engine::Engine& eng = world->eng();
    if (step.kind == Step::kScene) return eng.scenes().scene_name() == step.what;
    if (step.kind == Step::kActive) {
      const engine::GameObject* go = eng.scene().FindByName(step.what);
      return go && eng.scene().ActiveInHierarchy(go);
    }
    return true;
  }
};

struct RunResult {
  std::vector<double> frames;  // each frame's seconds
  std::string error;
};

// Runs the steps on the world, each frame's seconds into `frames`; false when `max_frames` ran out
// before the last step was done.
bool RunSteps(RunWorld& world, const std::vector<Step>& steps, uint32_t max_frames,
              std::vector<double>* frames) {
  auto run = [&](uint16_t buttons, uint32_t count) {
    for (uint32_t i = 0; i < count && frames->size() < max_frames; ++i) {
      frames->push_back(world.Frame(buttons));
    }
  };
  for (const Step& step : steps) {
    if (step.kind == Step::kPress) {
      run(static_cast<uint16_t>(std::stoul(step.what, nullptr, 16)), kHoldFrames);
    } else {
      while (!world.Done(step) && frames->size() < max_frames) run(0, 1);
    }
    run(0, step.frames);
    if (frames->size() >= max_frames) return false;
  }
  return true;
}

// The road's whole run, once per program run.
const RunResult& WholeRun() {
  static const RunResult result = [] {
    RunResult r;
    const Road road = TheRoad();
    RunWorld world(road.first_scene);
    if (!world.error().empty()) {
      r.error = world.error();
    } else if (!RunSteps(world, road.steps, road.max_frames, &r.frames)) {
      r.error = "the run did not reach its end";
    }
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

// A presented 1280x720 frame of the road's match in play: the road up to the level's load, its
// start-up and count-in (the frames before `kPlayFrames`), then every frame is measured.
constexpr uint32_t kPlayFrames = 600;
void BM_PresentedMatchFrame_1280x720(benchmark::State& state) {
  const Road road = TheRoad();
  std::vector<Step> to_match;
  for (const Step& step : road.steps) {
    to_match.push_back(step);
    if (step.kind == Step::kScene && step.what == kMatchScene) break;
  }
  to_match.push_back({Step::kFrames, "", kPlayFrames});
  RunWorld world(road.first_scene);
  std::vector<double> frames;
  if (!world.error().empty() || !RunSteps(world, to_match, road.max_frames, &frames)) {
    state.SkipWithError("the road did not reach its match");
    return;
  }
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
