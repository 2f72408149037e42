// MeshSwapper through its guest entries: part selection by fraction, the single hide of the
// current part, the reset and enable paths, the index failures, and the fixed call sites of
// MeshSwapSet's three stub calls.
#include <cmath>
#include <limits>

#include "behaviour_fixture.h"
#include "engine_stubs.h"
#include "looks/mesh_swapper.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Drives a MeshSwapper through its script entries and reads the outcome from the renderers'
// enabled flags and currentIndex. MakeSwapper builds the state the tests share: parts_[i],
// renderers_[i] and element i of the script array belong to the same part. Set hides the current
// part, shows the one picked by the fraction and stores its index last, so a failure in between
// leaves a part hidden and the old index in place. Reset and Enable ignore the enabled flag. The
// last tests record the engine stubs that Set calls.
class MeshSwapperTest : public BehaviourFixture {
 protected:
  // A swapper on an inactive model (no engine messages) with `n` parts, every renderer off.
  void MakeSwapper(int n) {
    // The object is inactive, so activation and frame steps send the swapper nothing until a test
    // activates it; what changes comes from the entries a test calls.
    model_ = MakeObject("model", false);
    swapper_ = gref<MeshSwapper>(AddBehaviour(model_, "MeshSwapper"));
    std::vector<uint32_t> parts;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* part = MakeObject("part" + std::to_string(i));
      engine::Renderer* r = AddRenderer(part);
      // Starting from all off means that a renderer found on later was switched on by the test or
      // by the entry under test.
      r->enabled = false;
      parts_.push_back(part->wrapper);
      renderers_.push_back(r);
    }
    // The array is built from the whole of parts_, not just the n new ones. A second MakeSwapper
    // in one test therefore needs parts_ and renderers_ cleared first, or four new parts would
    // give an array of eight and shift every fraction.
    swapper_->parts = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.GameObject", parts_));
  }
  // Reads the host renderers through raw pointers, so a test that destroys a part has to drop its
  // entry before calling this.
  std::vector<bool> Visible() {
    std::vector<bool> v;
    for (auto* r : renderers_) v.push_back(r->enabled);
    return v;
  }
  void Set(float fraction) { script().Call(fn::MeshSwapper_MeshSwapSet, swapper_, fraction); }
  void Reset() { script().Call(fn::MeshSwapper_MeshSwapReset, swapper_); }
  void Enable() { script().Call(fn::MeshSwapper_MeshSwapEnable, swapper_); }
  // Writes the flag directly instead of going through the scene's SetEnabled, so no OnDisable runs
  // and the visible parts stay as they were.
  void SetBehaviourEnabled(bool on) {
    eng().scene().FindAs<engine::Behaviour>(swapper_.address)->enabled = on;
  }

  engine::GameObject* model_ = nullptr;
  gref<MeshSwapper> swapper_;
  std::vector<uint32_t> parts_;
  std::vector<engine::Renderer*> renderers_;
};

TEST_F(MeshSwapperTest, ConstructorLeavesPartsNullAndIndexZero) {
  MakeSwapper(0);
  // A second swapper is needed because MakeSwapper assigns an array to its own, even for zero
  // parts.
  const gref<MeshSwapper> fresh(AddBehaviour(MakeObject("other", false), "MeshSwapper"));
  EXPECT_EQ(fresh->parts.get().address, 0u);
  EXPECT_EQ(fresh->currentIndex.get(), 0);
}

TEST_F(MeshSwapperTest, FractionSelectsPart) {
  struct Case {
    float fraction;
    int part;
  };
  // The index is the fraction times four parts, truncated: 1.25 / 4 gives 1.25 and part 1, 0.999
  // gives 3.996 and part 3. A fraction of 1 gives 4, one past the end, and is lowered to 3.
  const Case cases[] = {
      {0.0f, 0},          {1.0f, 3},           {0.25f / 4, 0}, {1.25f / 4, 1}, {0.5f, 2},
      {1.2f, 3},          // 4.8 parts: still below n + 1, lowered once
      {-0.2f, 0},         // -0.8 truncates toward zero
      {0.999f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    parts_.clear();
    renderers_.clear();
    MakeSwapper(4);
    // Puts part 0 on show with index 0, so that Set has a current part to hide and exactly one
    // part should remain visible.
    Reset();
    Set(c.fraction);
    std::vector<bool> expected(4, false);
    expected[c.part] = true;
    EXPECT_EQ(Visible(), expected);
    EXPECT_EQ(swapper_->currentIndex.get(), c.part);
  }
}

TEST_F(MeshSwapperTest, SetHidesOnlyTheCurrentPart) {
  MakeSwapper(4);
  renderers_[1]->enabled = true;  // not current: MeshSwapSet leaves it
  swapper_->currentIndex = 0;
  renderers_[0]->enabled = true;
  // 0.5 of four parts is part 2. Part 0 goes off as the current one, while part 1 stays on because
  // Set does not sweep the whole array.
  Set(0.5f);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, true, true, false}));
}

TEST_F(MeshSwapperTest, SameIndexStaysVisible) {
  MakeSwapper(3);
  Reset();
  // The old and the new part are both 0 here, so the result depends on hiding before showing; in
  // the reverse order the part would end up off.
  Set(0.0f);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
}

TEST_F(MeshSwapperTest, DisabledBehaviourIgnoresSet) {
  MakeSwapper(4);
  Reset();
  SetBehaviourEnabled(false);
  // With the flag on, this would hide part 0 and show part 3.
  Set(1.0f);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
  // Disabled, Set does not even reach the parts array.
  swapper_->parts = gref<ArrayOf<gref<Object>>>(0u);
  EXPECT_NO_THROW(Set(0.5f));
}

TEST_F(MeshSwapperTest, ResetAndEnableActWhateverTheFlag) {
  MakeSwapper(2);
  SetBehaviourEnabled(false);
  swapper_->currentIndex = 1;
  renderers_[1]->enabled = true;
  Reset();
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false}));
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
  // Switched off by hand, since Reset has just shown it and Enable would otherwise have no visible
  // effect.
  renderers_[0]->enabled = false;
  Enable();
  EXPECT_TRUE(renderers_[0]->enabled);
}

TEST_F(MeshSwapperTest, FractionAtOrAboveOnePartPastTheEndFailsAfterTheHide) {
  // Over four parts, 1.25 gives 5, which lowering by one cannot bring back into range, and -0.25
  // gives exactly -1. Not-a-number and 1e30 have no int32 value at all and must end as an index
  // failure too.
  const float fractions[] = {1.25f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
  for (float fraction : fractions) {
    SCOPED_TRACE(fraction);
    parts_.clear();
    renderers_.clear();
    MakeSwapper(4);
    Reset();
    Set(0.5f);  // part 2 current
    EXPECT_EQ(RaisedKind([&] { Set(fraction); }), ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(Visible(), (std::vector<bool>(4, false)));  // the current one was hidden
    // The index is stored only after the show succeeds, so it still names part 2 although that
    // part is now hidden.
    EXPECT_EQ(swapper_->currentIndex.get(), 2);
  }
}

TEST_F(MeshSwapperTest, CurrentIndexOutsideFailsBeforeAnyChange) {
  MakeSwapper(2);
  Reset();
  // The hide uses the stored index before anything else is switched. Index 5 of two parts fails
  // there, and part 0 stays on.
  swapper_->currentIndex = 5;
  EXPECT_EQ(RaisedKind([&] { Set(1.0f); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false}));
  swapper_->currentIndex = -1;
  EXPECT_EQ(RaisedKind([&] { Set(1.0f); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false}));
}

TEST_F(MeshSwapperTest, EmptyParts) {
  MakeSwapper(0);
  // With no parts, Set already fails on hiding element 0.
  EXPECT_EQ(RaisedKind([&] { Set(0.5f); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
  EXPECT_EQ(RaisedKind([&] { Enable(); }), ExceptionKind::kIndexOutOfRange);
  swapper_->currentIndex = 3;
  // The hiding walk has nothing to visit, so Reset gets as far as writing index 0 and fails on
  // showing part 0.
  EXPECT_EQ(RaisedKind([&] { Reset(); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(swapper_->currentIndex.get(), 0);  // set before the failing show
}

TEST_F(MeshSwapperTest, NullPartsIsAMissingObject) {
  MakeSwapper(0);
  swapper_->parts = gref<ArrayOf<gref<Object>>>(0u);
  // A non-zero index reveals the order inside Reset: its hiding walk fails on the null array
  // before the index is set to 0, so 2 must survive.
  swapper_->currentIndex = 2;
  for (uint32_t entry :
       {fn::MeshSwapper_MeshSwapEnable, fn::MeshSwapper_MeshSwapReset, fn::MeshSwapper_HideAll}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(RaisedKind([&] { script().Call(entry, swapper_); }), ExceptionKind::kNullReference);
  }
  EXPECT_EQ(RaisedKind([&] { Set(0.5f); }), ExceptionKind::kNullReference);
  EXPECT_EQ(swapper_->currentIndex.get(), 2);
}

TEST_F(MeshSwapperTest, ResetSkipsADestroyedPart) {
  MakeSwapper(4);
  for (auto* r : renderers_) r->enabled = true;
  eng().scene().Destroy(parts_[2]);
  // After the erase, position 2 of renderers_ stands for part 3, and Visible() no longer touches
  // the destroyed renderer.
  renderers_.erase(renderers_.begin() + 2);  // its renderer goes with it
  Step();
  swapper_->currentIndex = 3;
  EXPECT_NO_THROW(Reset());
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));  // parts 0, 1, 3
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
}

// Reset tests each part before hiding it, but the show in Set does not. A fraction of 1 over two
// parts gives 2, lowered to 1, which is the destroyed part.
TEST_F(MeshSwapperTest, DestroyedPartFailsWhereNoTruthTestIsMade) {
  MakeSwapper(2);
  Reset();
  // The renderer of part 1 goes too, so the checks below read renderers_[0] alone and do not use
  // Visible().
  eng().scene().Destroy(parts_[1]);
  Step();
  EXPECT_EQ(RaisedKind([&] { Set(1.0f); }), ExceptionKind::kNullReference);
  EXPECT_FALSE(renderers_[0]->enabled);  // hidden before the failing show
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
}

TEST_F(MeshSwapperTest, PartWithoutRendererFails) {
  MakeSwapper(0);
  // The array holds a live object whose renderer look-up finds nothing; the failure comes from
  // using that null result, not from the part itself.
  parts_ = {MakeObject("bare")->wrapper};
  swapper_->parts = gref<ArrayOf<gref<Object>>>(
      script().NewReferenceArray("UnityEngine.GameObject", parts_));
  EXPECT_EQ(RaisedKind([&] { Enable(); }), ExceptionKind::kNullReference);
}

TEST_F(MeshSwapperTest, EnableAfterLastPartLeavesTwoVisibleUntilReset) {
  MakeSwapper(4);
  Reset();
  Set(1.0f);
  // Enable shows part 0 without hiding part 3 or changing the index. The next Set then hides only
  // part 3, so part 0 stays on beside part 2 until Reset hides all parts.
  Enable();
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(swapper_->currentIndex.get(), 3);
  Set(0.5f);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, true, false}));
  Reset();
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(MeshSwapperTest, HideAllHidesEveryPresentPartAndKeepsTheIndex) {
  MakeSwapper(3);
  for (auto* r : renderers_) r->enabled = true;
  swapper_->currentIndex = 2;
  script().Call(fn::MeshSwapper_HideAll, swapper_);
  EXPECT_EQ(Visible(), (std::vector<bool>(3, false)));
  EXPECT_EQ(swapper_->currentIndex.get(), 2);
}

TEST_F(MeshSwapperTest, TwinEntriesRunTheSameSteps) {
  MakeSwapper(3);
  renderers_[2]->enabled = true;
  swapper_->currentIndex = 2;
  script().Call(fn::MeshSwapper_MeshSwapReset_Twin, swapper_);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
  renderers_[0]->enabled = false;
  script().Call(fn::MeshSwapper_MeshSwapEnable_Twin, swapper_);
  EXPECT_TRUE(renderers_[0]->enabled);
}

TEST_F(MeshSwapperTest, EngineMessagesShowHideAndReset) {
  MakeSwapper(3);
  renderers_[2]->enabled = true;
  // Index 2 with its renderer on imitates a swapper left mid-way, which makes the effects of
  // OnEnable and Start distinguishable.
  swapper_->currentIndex = 2;
  eng().scene().SetActive(model_, true);  // OnEnable: part 0 shown as well
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, true}));
  Step();  // Start: reset
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(swapper_->currentIndex.get(), 0);
  // Uses the scene's own switch with the script context, so that OnDisable is delivered; writing
  // the flag alone would leave the parts visible.
  eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(swapper_.address), false,
                           &script().ctx());  // OnDisable: all hidden
  EXPECT_EQ(Visible(), (std::vector<bool>(3, false)));
}

// MeshSwapSet's stub calls, in order, from the record of stub calls over the real engine: the
// enabled query and the two renderer switches return to their fixed sites, each switch after the
// look-up of its part's renderer.
TEST_F(MeshSwapperTest, SetCallsTheStubsFromTheFixedSites) {
  MakeSwapper(4);
  Reset();
  const ClassHandle renderer_class = Slot(kClassRenderer);
  // Recording starts after Reset, whose own stub calls would otherwise come first and shift the
  // positions checked below.
  scripting::StartStubCallRecord();
  Set(0.5f);
  std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();

  // One enabled query, then a look-up and a switch for each of two parts: 1 + 2 * 2 = 5. The
  // assertion stops the test before a shorter list is indexed.
  ASSERT_EQ(calls.size(), 5u);
  for (const auto& c : calls) {
    EXPECT_EQ(c.module, "assembly-csharp.dll.xex");
    EXPECT_TRUE(c.returned) << c.symbol;
  }
  const scripting::StubCall& query = calls[0];
  EXPECT_EQ(query.slot, stub::Behaviour_get_enabled.slot);
  EXPECT_EQ(query.symbol, "UnityEngine.Behaviour::get_enabled");
  EXPECT_EQ(query.return_address, kMeshSwapEnabledReturn);
  ASSERT_EQ(query.arguments.size(), 1u);
  EXPECT_EQ(query.arguments[0].word(), swapper_.address);
  EXPECT_EQ(query.result.word(), 1u);
  // The part shown before (0) is switched off, then the part at half the parts (2) on.
  const struct {
    // Position of the renderer look-up in the record; the matching set_enabled call is the next
    // one.
    size_t call;
    uint32_t part;
    uint32_t return_address;
    bool on;
  } switches[] = {{1, 0, kMeshSwapHideReturn, false}, {3, 2, kMeshSwapShowReturn, true}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.part);
    const scripting::StubCall& lookup = calls[s.call];
    EXPECT_EQ(lookup.symbol, "UnityEngine.GameObject::GetComponent(Type)");
    ASSERT_EQ(lookup.arguments.size(), 2u);
    EXPECT_EQ(lookup.arguments[0].word(), parts_[s.part]);
    EXPECT_EQ(lookup.arguments[1].word(), renderer_class);
    EXPECT_EQ(lookup.result.word(), renderers_[s.part]->wrapper);
    const scripting::StubCall& set = calls[s.call + 1];
    EXPECT_EQ(set.slot, stub::Renderer_set_enabled.slot);
    EXPECT_EQ(set.symbol, "UnityEngine.Renderer::set_enabled");
    EXPECT_EQ(set.return_address, s.return_address);
    ASSERT_EQ(set.arguments.size(), 2u);
    EXPECT_EQ(set.arguments[0].word(), renderers_[s.part]->wrapper);
    EXPECT_EQ(set.arguments[1].word(), s.on ? 1u : 0u);
    EXPECT_FALSE(set.has_result);
  }
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true, false}));

  // A disabled behaviour: the query answers 0 and the call ends after it.
  SetBehaviourEnabled(false);
  scripting::StartStubCallRecord();
  Set(1.0f);
  calls = scripting::StopStubCallRecord();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].symbol, "UnityEngine.Behaviour::get_enabled");
  EXPECT_EQ(calls[0].return_address, kMeshSwapEnabledReturn);
  EXPECT_EQ(calls[0].result.word(), 0u);
  EXPECT_EQ(swapper_->currentIndex.get(), 2);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true, false}));
}

// The library's two fixed stubs reach the engine's operations they stand for.
TEST_F(MeshSwapperTest, FixedStubsAreBoundToTheEngine) {
  EXPECT_EQ(Slot(stub::Behaviour_get_enabled.slot),
            scripting::FindFunction("UnityEngine.Behaviour::get_enabled"));
  EXPECT_EQ(Slot(stub::Renderer_set_enabled.slot),
            scripting::FindFunction("UnityEngine.Renderer::set_enabled"));
  // The equalities above would also hold if the slot and the look-up were both 0, so the bindings
  // are checked to be non-zero as well.
  EXPECT_NE(Slot(stub::Behaviour_get_enabled.slot), 0u);
  EXPECT_NE(Slot(stub::Renderer_set_enabled.slot), 0u);
}

}  // namespace
}  // namespace game_test
