// One decision of one computer player on the stand-in board level (data/scenes/BoardLevel): the
// decision step with its planner, and each planner alone, run through the script library's guest
// entries in a booted runtime, so that the cost of four computer players per frame is known. The
// character stands in the row before the level's shuttle hazard, so the planners weigh it (and the
// diving floater, a carrier of its own row); the level is taken only when the players' tables hold
// both. The plain indirect call of the baseline is measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "character/player_flag_component.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace {

struct Board {
  testing_support::ScriptRuntime script;
  std::unique_ptr<engine::Engine> eng;
  gref<AiInputSource> source;
  bool ready = false;

  Board() {
    eng = testing_support::MakeTestEngine(script, 64, 36);
    if (!eng->scenes().LoadSceneNow("BoardLevel", &script.ctx())) return;
    const gref<CentralManager> manager =
        script.Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
    manager->mode = 0;
    manager->gameState = 1;
    manager->playerCount = 4;
    engine::GameObject* go = eng->scene().CreateGameObject("character");
    eng->scene().SetActive(go, false);
    go->transform->local_position = {0.0f, 0.5f, 2.0f};  // the row before the shuttle's (z = 3)
    const managed::ClassHandle character_class = managed::FindClass("PlayerCharacter");
    const managed::ClassHandle flag_class = managed::FindClass("PlayerFlagComponent");
    if (!character_class || !flag_class) return;
    const gref<PlayerCharacter> c(
        eng->scene().AddScript(go, character_class, &script.ctx())->wrapper);
    c->playerIndex = 1;
    c->flagComponent = gref<Object>(eng->scene().AddScript(go, flag_class, &script.ctx())->wrapper);
    source = managed::New<AiInputSource>(managed::FindClass("AiInputSource"));
    script.Call(fn::AiInputSource_ctor, source, 1);
    script.Call(fn::AiInputSource_Init, source, c);
    source->actionTimer = 1000.0f;  // the action would play the character's sound: left out
    ready = Holds(source->rowHazards.get()) && Holds(source->rowCarriers.get());
  }
  // Whether some row of a table holds an object.
  static bool Holds(gref<ArrayOf<gref<managed::List>>> rows) {
    if (!rows) return false;
    for (uint32_t r = 0; r < rows->length(); ++r) {
      if (managed::ListCount(rows->at(r)) > 0) return true;
    }
    return false;
  }
  ~Board() { testing_support::DropTestEngine(eng); }
};

Board& TheBoard() {
  static Board board;
  return board;
}

template <typename M>
void RunDecision(benchmark::State& state, const M& method, bool carried = false) {
  Board& b = TheBoard();
  if (!b.ready) {
    state.SkipWithError("the board level did not load, or holds no hazard or carrier");
    return;
  }
  b.source->characterCarried = carried;
  for (auto _ : state) {
    b.script.Call(method, b.source);
    benchmark::DoNotOptimize(b.source->base.buttonState.buttons.get());
  }
}

void BM_AiDecision_ThinkFree(benchmark::State& state) {
  RunDecision(state, fn::AiInputSource_Think);
}
BENCHMARK(BM_AiDecision_ThinkFree);

void BM_AiDecision_ThinkCarried(benchmark::State& state) {
  RunDecision(state, fn::AiInputSource_Think, true);
}
BENCHMARK(BM_AiDecision_ThinkCarried);

void BM_AiDecision_PlanCheapestMove(benchmark::State& state) {
  RunDecision(state, fn::AiInputSource_PlanCheapestMove);
}
BENCHMARK(BM_AiDecision_PlanCheapestMove);

void BM_AiDecision_ChooseHopByCost(benchmark::State& state) {
  RunDecision(state, fn::AiInputSource_ChooseHopByCost);
}
BENCHMARK(BM_AiDecision_ChooseHopByCost);

void BM_AiDecision_DecideFirstSafeHop(benchmark::State& state) {
  RunDecision(state, fn::AiInputSource_DecideFirstSafeHop);
}
BENCHMARK(BM_AiDecision_DecideFirstSafeHop);

}  // namespace
