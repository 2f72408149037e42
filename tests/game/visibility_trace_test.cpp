// The visibility trace: the wrappers over the mesh swapper's, the flip animation's and the player
// character's methods, the traces of the enabled-flag query and renderer setter stubs, and the
// input-update hook's test mesh switch and State lines. The switch is read once per process, so
// the traced cases run in child processes with ZANDREL_VISIBILITY_TRACE set; this process runs
// with it unset and sees no line.
#include <fmt/format.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "looks/flip_animation.h"
#include "looks/mesh_swapper.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "support/process.h"

namespace game_test {
namespace {

class VisibilityTraceTest : public BehaviourFixture {
 protected:
  // A swapper with `n` parts on an inactive model (no engine messages), every renderer off.
  gref<MeshSwapper> MakeSwapper(int n) {
    engine::GameObject* model = MakeObject("model", false);
    const gref<MeshSwapper> swapper(AddBehaviour(model, "MeshSwapper"));
    std::vector<uint32_t> parts;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* part = MakeObject("part" + std::to_string(i));
      engine::Renderer* r = AddRenderer(part);
      r->enabled = false;
      parts.push_back(part->wrapper);
      renderers_.push_back(r->wrapper);
    }
    swapper->parts =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", parts));
    return swapper;
  }
  void Set(gref<MeshSwapper> swapper, float fraction) {
    script().Call(fn::MeshSwapper_MeshSwapSet, swapper, fraction);
  }
  size_t Lines(const std::string& tag) { return script().logs().matching(tag + " ").size(); }

  std::vector<uint32_t> renderers_;
};

bool TraceOn() { return std::getenv("ZANDREL_VISIBILITY_TRACE") != nullptr; }

// --- Run in a child process with the switch on ---

TEST_F(VisibilityTraceTest, DISABLED_MeshSwapSetLinesWithinTheirCaps) {
  ASSERT_TRUE(TraceOn());
  const gref<MeshSwapper> swapper = MakeSwapper(2);
  swapper->currentIndex = 0;
  Set(swapper, 0.75f);  // part 0 off, part 1 on
  const std::vector<std::string> first = script().logs().matching("ZAND_VIS MeshSwapSet");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].find(fmt::format("object={:08X} ", swapper.address)), std::string::npos);
  EXPECT_NE(first[0].find(" f1=0.75 "), std::string::npos) << first[0];
  // Its first field words: the parts array at +16, the index shown at +20 (0 before the call).
  EXPECT_NE(
      first[0].find(fmt::format("fields16..40={:08X},00000000,", swapper->parts.get().address)),
      std::string::npos)
      << first[0];
  EXPECT_EQ(script().logs().matching("ZAND_ENABLED"),
            (std::vector<std::string>{
                fmt::format("ZAND_ENABLED object={:08X} value=1", swapper.address)}));
  const auto instance = [&](uint32_t renderer) { return script().Read<uint32_t>(renderer + 8); };
  EXPECT_EQ(script().logs().matching("ZAND_RENDERER"),
            (std::vector<std::string>{
                fmt::format("ZAND_RENDERER lr=8807C868 object={:08X} instance={:08X} "
                            "requested=0 actual=0",
                            renderers_[0], instance(renderers_[0])),
                fmt::format("ZAND_RENDERER lr=8807C8A8 object={:08X} instance={:08X} "
                            "requested=1 actual=1",
                            renderers_[1], instance(renderers_[1]))}));

  // 40 more calls, switching between the parts: 24 call lines and 12 query lines in all for the
  // swapper, 16 lines for each renderer (each is switched 41 times, off or on).
  for (int i = 0; i < 40; ++i) Set(swapper, i % 2 == 0 ? 0.25f : 0.75f);
  EXPECT_EQ(Lines("ZAND_VIS MeshSwapSet"), 24u);
  EXPECT_EQ(Lines("ZAND_ENABLED"), 12u);
  for (uint32_t r : renderers_) {
    EXPECT_EQ(
        script().logs().matching(fmt::format("ZAND_RENDERER lr=8807C8A8 object={:08X}", r)).size() +
            script()
                .logs()
                .matching(fmt::format("ZAND_RENDERER lr=8807C868 object={:08X}", r))
                .size(),
        16u);
  }
  EXPECT_EQ(swapper->currentIndex.get(), 1) << "the capped calls still run";

  // Another swapper writes its own lines; a disabled one answers 0 and switches nothing.
  const gref<MeshSwapper> other = MakeSwapper(2);
  eng().scene().FindAs<engine::Behaviour>(other.address)->enabled = false;
  Set(other, 0.75f);
  EXPECT_EQ(script().logs().matching(fmt::format("ZAND_VIS MeshSwapSet lr=")).size(), 25u);
  EXPECT_EQ(script()
                .logs()
                .matching(fmt::format("ZAND_ENABLED object={:08X} value=0", other.address))
                .size(),
            1u);
  EXPECT_EQ(Lines("ZAND_RENDERER"), 32u);
}

TEST_F(VisibilityTraceTest, DISABLED_OtherCallSitesAndTwinsWriteNothing) {
  ASSERT_TRUE(TraceOn());
  // The flip animation switches renderers through the same setter stub, from its own call sites.
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* b = MakeObject("b");
  AddRenderer(a);
  AddRenderer(b);
  const gref<FlipAnimation> flip(AddBehaviour(MakeObject("flip", false), "FlipAnimation"));
  flip->firstObject = gref<Object>(a->wrapper);
  flip->secondObject = gref<Object>(b->wrapper);
  flip->running = true;
  flip->interval = -1.0f;
  script().Call(fn::FlipAnimation_AnimationUpdate, flip);
  EXPECT_EQ(flip->phase.get(), 1);
  EXPECT_EQ(Lines("ZAND_VIS AnimationUpdate"), 1u);
  EXPECT_EQ(Lines("ZAND_RENDERER"), 0u);
  // The twin entries run the methods untraced.
  const gref<MeshSwapper> swapper = MakeSwapper(2);
  script().Call(fn::MeshSwapper_MeshSwapReset_Twin, swapper);
  EXPECT_TRUE(eng().scene().FindAs<engine::Renderer>(renderers_[0])->enabled);
  EXPECT_EQ(Lines("ZAND_VIS MeshSwapReset"), 0u);
  script().Call(fn::MeshSwapper_MeshSwapReset, swapper);
  EXPECT_EQ(Lines("ZAND_VIS MeshSwapReset"), 1u);
  EXPECT_EQ(Lines("ZAND_RENDERER"), 0u) << "the reset's switches are not MeshSwapSet's";
}

TEST_F(VisibilityTraceTest, DISABLED_StateLinesOfACharacterAndItsModel) {
  ASSERT_TRUE(TraceOn());
  engine::GameObject* player = MakeObject("Player", false);
  engine::GameObject* pivot = MakeObject("Pivot");
  eng().scene().SetWorldPosition(pivot->transform, {1.5f, 0, -2});
  pivot->transform->local_scale = {2, 2, 2};
  engine::GameObject* model = MakeObject("Model");
  eng().scene().SetWorldPosition(model->transform, {0, 0.25f, 0});
  const gref<PlayerCharacter> pc(AddBehaviour(player, "PlayerCharacter"));
  const gref<PlayerInputController> pic(AddBehaviour(player, "PlayerInputController"));
  pc->playerIndex = 2;
  // The model reset's colour step belongs to the manager's records, which are not made here.
  script().BindStub(stub::CentralManager_RestorePlayerColours, [](uint32_t, int32_t) {});

  // No pivot: no line after the call line. A pivot but no controller: the state line only.
  script().Call(fn::PlayerCharacter_ResetModel, pc);
  EXPECT_EQ(Lines("ZAND_VIS ResetModel"), 1u);
  EXPECT_EQ(Lines("ZAND_STATE"), 0u);
  pc->pivot = gref<Object>(pivot->transform->wrapper);
  script().Call(fn::PlayerCharacter_ResetModel, pc);
  EXPECT_EQ(script().logs().matching("ZAND_STATE"),
            (std::vector<std::string>{fmt::format(
                "ZAND_STATE ResetModel object={:08X} id104=2 pivot={:08X} position=1.5,0,-2 "
                "scale=2,2,2",
                pc.address, pivot->transform->wrapper)}));
  EXPECT_EQ(Lines("ZAND_MODEL"), 0u);
  // With the controller and its model: the model line too, at every call (no cap).
  pc->inputController = pic;
  pic->model = gref<Object>(model->wrapper);
  script().Call(fn::PlayerCharacter_ResetModel, pc);
  script().Call(fn::PlayerCharacter_ResetModel, pc);
  EXPECT_EQ(script().logs().matching("ZAND_MODEL").back(),
            fmt::format("ZAND_MODEL ResetModel id=2 model={:08X} transform={:08X} "
                        "position=0,0.25,0 scale=1,1,1",
                        model->wrapper, model->transform->wrapper));
  EXPECT_EQ(Lines("ZAND_MODEL"), 2u);
  EXPECT_EQ(Lines("ZAND_STATE"), 3u);
}

// The input-update hook after the controller's own update (here one that does nothing: its input
// is off). The first word of the command file "mesh0" or "mesh1" shows part 0 or 1 of player 0's
// mesh swapper when it has 2 to 16 parts; other words, other part counts and other players switch
// nothing. Every controller writes its character's State lines at its first traced update and not
// at the next one right after; a controller without a character writes none.
TEST_F(VisibilityTraceTest, DISABLED_InputUpdateHookSwitchesTheTestMeshAndWritesStateLines) {
  ASSERT_TRUE(TraceOn());
  const std::filesystem::path command =
      std::filesystem::temp_directory_path() / ("input_hook_" + std::to_string(getpid()) + ".txt");
  setenv("ZANDREL_TEST_INPUT", command.c_str(), 1);
  struct Case {
    const char* word;
    int parts;  // 0: no mesh swapper
    int32_t player;
    int shown;  // the part shown afterwards; -1: none switched on
  };
  const Case cases[] = {
      {"mesh0", 3, 0, 0}, {"mesh1", 3, 0, 1},  {"mesh1", 2, 0, 1},  {"mesh1", 16, 0, 1},
      {"mesh1", 1, 0, -1}, {"mesh1", 17, 0, -1}, {"mesh1", 3, 1, -1}, {"Mesh1", 3, 0, -1},
      {"mesh2", 3, 0, -1}, {"mesh1", 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " " << c.parts << " parts, player " << c.player);
    testing_support::WriteCommandWord(command, c.word);
    renderers_.clear();
    const gref<MeshSwapper> swapper = MakeSwapper(c.parts);
    engine::GameObject* player = MakeObject("Player", false);
    const gref<PlayerCharacter> pc(AddBehaviour(player, "PlayerCharacter"));
    const gref<PlayerInputController> pic(AddBehaviour(player, "PlayerInputController"));
    pic->playerCharacter = pc;
    if (c.parts > 0) pic->meshSwapper = swapper;
    pc->playerIndex = c.player;
    script().Call(fn::PlayerInputController_InputUpdate, pic);
    for (int k = 0; k < c.parts; ++k) {
      EXPECT_EQ(eng().scene().FindAs<engine::Renderer>(renderers_[static_cast<size_t>(k)])->enabled,
                k == c.shown)
          << k;
    }
  }

  // The State lines: a character with its pivot, and its controller's model.
  testing_support::WriteCommandWord(command, "none");
  engine::GameObject* pivot = MakeObject("Pivot");
  eng().scene().SetWorldPosition(pivot->transform, {1.5f, 0, -2});
  engine::GameObject* model = MakeObject("Model");
  const auto controller = [&](bool with_character) {
    engine::GameObject* player = MakeObject("Player", false);
    const gref<PlayerCharacter> pc(AddBehaviour(player, "PlayerCharacter"));
    const gref<PlayerInputController> pic(AddBehaviour(player, "PlayerInputController"));
    pc->pivot = gref<Object>(pivot->transform->wrapper);
    pc->inputController = pic;
    pic->model = gref<Object>(model->wrapper);
    if (with_character) pic->playerCharacter = pc;
    return std::make_pair(pic, pc);
  };
  const auto first = controller(true);
  const auto second = controller(true);
  const auto lone = controller(false);
  const size_t states = Lines("ZAND_STATE"), models = Lines("ZAND_MODEL");
  script().Call(fn::PlayerInputController_InputUpdate, first.first);
  EXPECT_EQ(script().logs().matching("ZAND_STATE").back(),
            fmt::format("ZAND_STATE InputUpdate object={:08X} id104=0 pivot={:08X} "
                        "position=1.5,0,-2 scale=1,1,1",
                        first.second.address, pivot->transform->wrapper));
  EXPECT_EQ(script().logs().matching("ZAND_MODEL").back().rfind("ZAND_MODEL InputUpdate id=0 ", 0),
            0u);
  script().Call(fn::PlayerInputController_InputUpdate, first.first);  // within 2 seconds
  EXPECT_EQ(Lines("ZAND_STATE"), states + 1);
  script().Call(fn::PlayerInputController_InputUpdate, second.first);  // its own first update
  EXPECT_EQ(Lines("ZAND_STATE"), states + 2);
  EXPECT_EQ(Lines("ZAND_MODEL"), models + 2);
  script().Call(fn::PlayerInputController_InputUpdate, lone.first);
  EXPECT_EQ(Lines("ZAND_STATE"), states + 2);
  std::filesystem::remove(command);
}

// --- This process: the switch is off ---

TEST_F(VisibilityTraceTest, SwitchedOffTheWrappersOnlyRunTheirMethods) {
  if (TraceOn()) GTEST_SKIP() << "the switch is on in this process";
  const gref<MeshSwapper> swapper = MakeSwapper(2);
  Set(swapper, 0.75f);
  EXPECT_TRUE(eng().scene().FindAs<engine::Renderer>(renderers_[1])->enabled);
  EXPECT_EQ(swapper->currentIndex.get(), 1);
  for (const char* tag : {"ZAND_VIS", "ZAND_ENABLED", "ZAND_RENDERER", "ZAND_STATE"}) {
    EXPECT_EQ(Lines(tag), 0u) << tag;
  }
}

TEST(VisibilityTrace, TracedCallsInAProcessWithTheSwitchOn) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  for (const char* test :
       {"DISABLED_MeshSwapSetLinesWithinTheirCaps", "DISABLED_OtherCallSitesAndTwinsWriteNothing",
        "DISABLED_StateLinesOfACharacterAndItsModel",
        "DISABLED_InputUpdateHookSwitchesTheTestMeshAndWritesStateLines"}) {
    SCOPED_TRACE(test);
    testing_support::ChildProcess child(self,
                                        {"--gtest_also_run_disabled_tests",
                                         std::string("--gtest_filter=VisibilityTraceTest.") + test},
                                        {{"ZANDREL_VISIBILITY_TRACE", ""}});
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.output();
    EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << child.output();
  }
}

}  // namespace
}  // namespace game_test
