// One headless frame of a match on the stand-in match level (data/scenes/Level6) with four
// computer-driven slots in play, beside the same frame presented to a window and a frame of an
// empty scene, all in a runtime booted as the game tests boot it; the plain indirect call of the
// baseline is measured in the same run. The match is set up through the central manager's
// entries (tests/game/match_level.h) and played until the start of play before the measured
// frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/match_level.h"
#include "player/engine/engine.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace {

struct MatchWorld {
  testing_support::ScriptRuntime script;
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<game_test::MatchLevel> match;
  bool ready = false;

  MatchWorld() {
    eng = testing_support::MakeTestEngine(script, 64, 36);
    match = std::make_unique<game_test::MatchLevel>(script, *eng);
    if (!match->SetUp(1, 0, 20231)) return;
    for (int i = 0; i < 200 && match->Manager()->gameState != 1; ++i) match->Step();
    ready = match->Manager()->gameState == 1;
  }
  ~MatchWorld() {
    match.reset();
    testing_support::DropTestEngine(eng);
  }
};

// The frame headless (nothing presented: no pixel is filled) or presented to a window (every
// frame drawn into the framebuffer).
void MatchFrame(benchmark::State& state, bool presented) {
  MatchWorld world;
  world.eng->render().set_presenting(presented);
  if (!world.ready) {
    state.SkipWithError("the match did not reach play");
    return;
  }
  for (auto _ : state) {
    // A round that ends is started again, so that every measured frame is a frame of play.
    if (world.match->Manager()->gameState != 1) {
      state.PauseTiming();
      world.match->Entry(fn::CentralManager_NextRound);
      world.match->Entry(fn::CentralManager_StartPlay);
      state.ResumeTiming();
    }
    world.match->Step();
  }
}
void BM_MatchFrame_FourComputerPlayers(benchmark::State& state) { MatchFrame(state, false); }
BENCHMARK(BM_MatchFrame_FourComputerPlayers)->Unit(benchmark::kMicrosecond);
void BM_MatchFrame_FourComputerPlayersPresented(benchmark::State& state) {
  MatchFrame(state, true);
}
BENCHMARK(BM_MatchFrame_FourComputerPlayersPresented)->Unit(benchmark::kMicrosecond);

void BM_MatchFrame_EmptyScene(benchmark::State& state) {
  testing_support::ScriptRuntime script;
  std::unique_ptr<engine::Engine> eng = testing_support::MakeTestEngine(script, 64, 36);
  for (auto _ : state) eng->Step(script.ctx(), game_test::MatchLevel::kFrame);
  testing_support::DropTestEngine(eng);
}
BENCHMARK(BM_MatchFrame_EmptyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
