// CarryIndicator on engine objects, fitted with its effect, level and extra emitters, materials,
// level colours and rates (carry_indicator_parts.h). Start by game mode; Activate, AddOne and
// RemoveOne with their emission and colours; Deactivate; the steal cases of HandleContact,
// called as the engine calls it and through a trigger contact in a frame; the vector helpers and
// the ahead test; the tints; the index and null-reference failures.
#include <cmath>
#include <limits>
#include <vector>

#include "character/carry_indicator.h"
#include "carry_indicator_parts.h"
#include "manager/central_manager.h"
#include "level_behaviour_fixture.h"
#include "player/engine/effects.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

bool Same(const engine::Color& a, const Colour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The fitted indicator with its own object and box collider.
struct Parts : CarryIndicatorParts {
  engine::GameObject* holder = nullptr;
  engine::Collider* box = nullptr;
};

class CarryIndicatorTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    Manager()->mode = 3;
  }
  Parts MakeIndicator(const std::string& name, bool active = false) {
    engine::GameObject* holder = MakeObject(name, active);
    engine::Collider* box = eng().physics().AddBoxCollider(holder);
    box->is_trigger = true;
    Parts p;
    static_cast<CarryIndicatorParts&>(p) = FitCarryIndicator(
        eng(), script(), gref<CarryIndicator>(AddBehaviour(holder, "CarryIndicator")), name);
    p.holder = holder;
    p.box = box;
    return p;
  }
  void Call(const script::Fn<void(gref<CarryIndicator>)>& op, const Parts& p) {
    script().Call(op, p.indicator);
  }
  // The colour animation's entries that are not the clear colour, by index.
  std::vector<uint32_t> Coloured(const Parts& p) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < p.animator->color_animation.size(); ++i) {
      const engine::Color& c = p.animator->color_animation[i];
      if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0) out.push_back(i);
    }
    return out;
  }
  void Contact(const Parts& self, const Parts& other) {
    script().Call(fn::CarryIndicator_HandleContact, self.indicator, other.box->wrapper);
  }
};

TEST_F(CarryIndicatorTest, TheConstructorSetsItsDefaults) {
  const Parts p = MakeIndicator("a");
  const gref<CarryIndicator> c = p.indicator;
  EXPECT_EQ(c->EmissionFactor.get(), SlotFloatValue(kCiEmissionFactor));
  EXPECT_EQ(c->Count.get(), 0);
  EXPECT_FALSE(c->StealEnabled);
  const gref<CarryIndicator> fresh(AddBehaviour(MakeObject("fresh", false), "CarryIndicator"));
  EXPECT_EQ(fresh->LevelColours.get()->length(), 5u);
  EXPECT_EQ(fresh->LevelEmissionRates.get()->length(), 3u);
}

TEST_F(CarryIndicatorTest, StartSilencesTheExtrasAndSetsTheColliderByTheMode) {
  for (int32_t mode : {3, 2, 6}) {
    Manager()->mode = mode;
    Parts p = MakeIndicator("a");
    p.indicator->Count = 2;
    p.indicator->StealEnabled = true;
    p.animator->size_grow = 9.0f;
    Call(fn::CarryIndicator_Start, p);
    EXPECT_EQ(p.box->enabled, mode == 3) << mode;
    EXPECT_EQ(p.indicator->Count.get(), 0);
    EXPECT_FALSE(p.indicator->StealEnabled);
    EXPECT_EQ(p.animator->size_grow, SlotFloatValue(kCiStartAnimatorValue));
    for (const engine::ParticleEmitter* e : p.extras) EXPECT_FALSE(e->emit);
  }
}

TEST_F(CarryIndicatorTest, ActivateShowsTheEffectAndAddsOnePickup) {
  const Parts p = MakeIndicator("a");
  Call(fn::CarryIndicator_Activate, p);
  EXPECT_TRUE(p.level_object->active_self);
  EXPECT_TRUE(p.level_renderer->enabled);
  EXPECT_TRUE(p.renderer->enabled);
  for (const engine::ParticleEmitter* e : p.extras) EXPECT_TRUE(e->game_object->active_self);
  EXPECT_EQ(p.indicator->Count.get(), 1);
  EXPECT_EQ(p.emitter->min_emission, 20.0f);  // 10 x the factor 2
  EXPECT_EQ(p.emitter->max_emission, 20.0f);
  EXPECT_EQ(p.level->min_emission, 5.0f);  // rate 0 for a count of 1
  EXPECT_EQ(p.level->max_emission, 5.0f);
  EXPECT_EQ(Coloured(p), (std::vector<uint32_t>{0}));  // level 1: entry 0 only
  EXPECT_TRUE(Same(p.animator->color_animation[0], p.indicator->LevelColours.get()->at(0)));
}

TEST_F(CarryIndicatorTest, EachLevelHasItsRateAndColoursAndThreeIsTheLimit) {
  const Parts p = MakeIndicator("a");
  const std::vector<std::vector<uint32_t>> colours = {{0}, {1, 2}, {2, 3}};
  for (int32_t n = 1; n <= 3; ++n) {
    Call(fn::CarryIndicator_AddOne, p);
    EXPECT_EQ(p.indicator->Count.get(), n);
    EXPECT_EQ(p.level->max_emission, static_cast<float>(5 + 10 * (n - 1)));
    EXPECT_EQ(Coloured(p), colours[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(p.emitter->min_emission, 10.0f * std::pow(2.0f, static_cast<float>(n)));
  }
  const std::vector<engine::Color> before = p.animator->color_animation;
  Call(fn::CarryIndicator_AddOne, p);  // at 3: nothing changes
  EXPECT_EQ(p.indicator->Count.get(), 3);
  EXPECT_EQ(p.emitter->min_emission, 80.0f);
  EXPECT_EQ(p.level->max_emission, 25.0f);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(p.animator->color_animation[i].r, before[i].r);
  }
}

TEST_F(CarryIndicatorTest, RemoveOneDividesTheEmissionAndShowsNoLevel) {
  const Parts p = MakeIndicator("a");
  Call(fn::CarryIndicator_AddOne, p);
  Call(fn::CarryIndicator_AddOne, p);
  script().Call(fn::CarryIndicator_SetMaterial, p.indicator, 1);
  Call(fn::CarryIndicator_RemoveOne, p);
  EXPECT_EQ(p.indicator->Count.get(), 1);
  EXPECT_EQ(p.emitter->min_emission, 20.0f);
  EXPECT_EQ(p.emitter->max_emission, 20.0f);
  EXPECT_TRUE(Coloured(p).empty());  // the clear colour only
  EXPECT_EQ(LookOf(p.renderer), p.materials[0]);  // the look reset to the first material
  EXPECT_EQ(p.animator->size_grow, SlotFloatValue(kCiResetAnimatorValue));
}

TEST_F(CarryIndicatorTest, RemoveOneAtZeroFailsInTheColoursAfterTheEmission) {
  const Parts p = MakeIndicator("a");
  EXPECT_THROW(Call(fn::CarryIndicator_RemoveOne, p), managed::ManagedException);
  EXPECT_EQ(p.indicator->Count.get(), 0);
  EXPECT_EQ(p.emitter->min_emission, 5.0f);  // divided before the failure
  EXPECT_EQ(p.emitter->max_emission, 5.0f);
}

TEST_F(CarryIndicatorTest, DeactivateHidesTheEffectAndEmptiesTheCount) {
  const Parts p = MakeIndicator("a");
  Call(fn::CarryIndicator_Activate, p);
  Call(fn::CarryIndicator_AddOne, p);
  Call(fn::CarryIndicator_Deactivate, p);
  EXPECT_EQ(p.indicator->Count.get(), 0);
  EXPECT_FALSE(p.level_object->active_self);
  EXPECT_EQ(p.level->min_emission, 5.0f);  // rate 0
  EXPECT_EQ(p.level->max_emission, 5.0f);
  EXPECT_EQ(p.emitter->min_emission, SlotFloatValue(kCiBaseMinEmission));
  EXPECT_EQ(p.emitter->max_emission, SlotFloatValue(kCiBaseMaxEmission));
  EXPECT_FALSE(p.renderer->enabled);
}

TEST_F(CarryIndicatorTest, DeactivateWithoutLevelEmitterOrEffectObject) {
  Parts p = MakeIndicator("a");
  p.indicator->LevelEmitter = gref<Object>(0u);
  p.indicator->Count = 2;
  Call(fn::CarryIndicator_Deactivate, p);
  EXPECT_EQ(p.indicator->Count.get(), 0);
  p.indicator->EffectObject = gref<Object>(0u);
  p.indicator->Count = 2;
  EXPECT_THROW(Call(fn::CarryIndicator_Deactivate, p), managed::ManagedException);
  EXPECT_EQ(p.indicator->Count.get(), 2);  // ended at its first step
}

// The steal cases, called as the engine calls the contact with the other's collider.
TEST_F(CarryIndicatorTest, AStealerTakesOnePickupFromItsPeer) {
  struct Case {
    bool self_steals, peer_steals;
    int32_t self_count, peer_count;
    int32_t self_after, peer_after;
    bool peer_deactivated, self_deactivated;
  };
  const Case cases[] = {
      {true, false, 1, 2, 2, 1, false, false},   // this one steals
      {true, false, 0, 1, 1, 0, true, false},    // the peer robbed down to 0 is deactivated
      {true, false, 1, 0, 1, 0, false, false},   // nothing to take
      {true, false, 3, 2, 3, 2, false, false},   // a full stealer does nothing
      {false, true, 2, 0, 1, 1, false, false},   // the peer steals: a plain increment
      {false, true, 1, 3, 0, 4, false, true},    // ... beyond 3; this one is deactivated
      {false, true, 0, 1, 0, 1, false, false},   // nothing to give
      {false, false, 2, 2, 2, 2, false, false},  // nobody steals
      {true, true, 1, 1, 2, 0, true, false},     // both: this one's flag decides
  };
  for (const Case& c : cases) {
    const Parts self = MakeIndicator("self");
    const Parts peer = MakeIndicator("peer");
    for (int i = 0; i < c.self_count; ++i) Call(fn::CarryIndicator_AddOne, self);
    for (int i = 0; i < c.peer_count; ++i) Call(fn::CarryIndicator_AddOne, peer);
    self.indicator->StealEnabled = c.self_steals;
    peer.indicator->StealEnabled = c.peer_steals;
    self.renderer->enabled = false;
    peer.renderer->enabled = false;
    const float peer_emission = peer.emitter->min_emission;
    const std::vector<uint32_t> peer_colours = Coloured(peer);
    Contact(self, peer);
    const std::string at = std::to_string(c.self_count) + "/" + std::to_string(c.peer_count);
    EXPECT_EQ(self.indicator->Count.get(), c.self_after) << at;
    EXPECT_EQ(peer.indicator->Count.get(), c.peer_after) << at;
    if (c.peer_deactivated) {
      EXPECT_FALSE(peer.level_object->active_self) << at;
      EXPECT_EQ(peer.emitter->min_emission, SlotFloatValue(kCiBaseMinEmission)) << at;
      EXPECT_FALSE(peer.renderer->enabled) << at;
    }
    if (c.self_deactivated) {
      EXPECT_EQ(self.emitter->min_emission, 10.0f) << at;
    }
    if (!c.self_steals && c.peer_steals && c.peer_after > c.peer_count) {
      EXPECT_TRUE(peer.renderer->enabled) << at;               // shown
      EXPECT_EQ(peer.emitter->min_emission, peer_emission) << at;  // no AddOne
      EXPECT_EQ(Coloured(peer), peer_colours) << at;
    }
    if (c.self_steals && c.self_after > c.self_count) {
      EXPECT_TRUE(self.renderer->enabled) << at;
    }
  }
}

TEST_F(CarryIndicatorTest, AContactWithoutAnIndicatorDoesNothing) {
  const Parts self = MakeIndicator("self");
  self.indicator->StealEnabled = true;
  engine::Collider* stranger = eng().physics().AddBoxCollider(MakeObject("stranger"));
  script().Call(fn::CarryIndicator_HandleContact, self.indicator, stranger->wrapper);
  EXPECT_EQ(self.indicator->Count.get(), 0);
}

// Both sides hear the contact, and each message moves one pickup to the stealer: the stealer's
// own (its AddOne) and the robbed one's (a plain increment of the stealer's count). So a touch
// takes up to two pickups, in either order of the messages, and nothing is lost on the way; a
// robbed indicator left with none is deactivated.
TEST_F(CarryIndicatorTest, TwoIndicatorsMeetingInAFrameHandAPickupOverPerMessage) {
  struct Case {
    int32_t robbed_before, stealer_after, robbed_after;
  };
  for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 2, 1}}) {
    SCOPED_TRACE(c.robbed_before);
    Parts a = MakeIndicator("a", true);
    Parts b = MakeIndicator("b", true);
    b.holder->transform->local_position = {20, 0, 0};
    Step();  // both start; the colliders are on in mode 3
    ASSERT_TRUE(a.box->enabled);
    script().Call(fn::CarryIndicator_SetStealEnabled, a.indicator, true);
    for (int i = 0; i < c.robbed_before; ++i) Call(fn::CarryIndicator_AddOne, b);
    b.holder->transform->local_position = {0.5f, 0, 0};
    Step();
    EXPECT_EQ(a.indicator->Count.get(), c.stealer_after);
    EXPECT_EQ(b.indicator->Count.get(), c.robbed_after);
    EXPECT_TRUE(a.renderer->enabled);
    if (c.robbed_after == 0) {
      EXPECT_FALSE(b.renderer->enabled);
      EXPECT_FALSE(b.level_object->active_self);
    }
    // The two move apart for the next case.
    a.holder->transform->local_position = {-40, 0, 0};
    b.holder->transform->local_position = {40, 0, 0};
    Step();
  }
}

TEST_F(CarryIndicatorTest, TheVectorHelpers) {
  const Parts p = MakeIndicator("a");
  const auto leading = [&](Vector3 v) {
    return script().Call<float>(fn::CarryIndicator_LeadingComponent, p.indicator, v);
  };
  EXPECT_EQ(leading({0.5f, 0, -0.25f}), -0.25f);
  EXPECT_EQ(leading({0, -1.5f, 3}), -1.5f);
  EXPECT_EQ(leading({2, 5, 7}), 2.0f);
  EXPECT_TRUE(std::isnan(leading({std::numeric_limits<float>::quiet_NaN(), 5, 7})));
  const Vector3 a =
      script().Call<Vector3>(fn::CarryIndicator_AbsComponents, p.indicator, Vector3{-1, 2, -3});
  EXPECT_EQ(a.x, 1.0f);
  EXPECT_EQ(a.y, 2.0f);
  EXPECT_EQ(a.z, 3.0f);
  const Vector3 s = script().Call<Vector3>(fn::CarryIndicator_ScaleComponents, p.indicator,
                                           Vector3{1, 2, 3}, Vector3{-2, 0.5f, 4});
  EXPECT_EQ(s.x, -2.0f);
  EXPECT_EQ(s.y, 1.0f);
  EXPECT_EQ(s.z, 12.0f);
  EXPECT_EQ(script().Call<int32_t>(fn::CarryIndicator_GetCount, p.indicator), 0);
}

TEST_F(CarryIndicatorTest, TheAheadTestComparesAlongTheFacingAxis) {
  const Parts p = MakeIndicator("a");
  engine::GameObject* other = MakeObject("other");
  const uint32_t other_box = eng().physics().AddBoxCollider(other)->wrapper;
  // This one at the origin; the margins are +0.5 forward and -0.5 backward.
  ASSERT_EQ(SlotFloatValue(kCiForwardMargin), 0.5f);
  ASSERT_EQ(SlotFloatValue(kCiBackwardMargin), -0.5f);
  struct Case {
    float yaw;  // the facing: 0 is +z, 90 is +x, 180 is -z
    engine::Vec3 other;
    bool ahead;
  };
  const Case cases[] = {
      {90, {2, 0, 0}, true},  // +x: a < b + 0.5
      {90, {-2, 0, 0}, false},
      {90, {-0.7f, 0, 0}, true},  // x below 1 in magnitude: z (0) leads
      {0, {0, 0, -0.4f}, true},
      {0, {0, 0, -2}, false},
      {180, {0, 0, -2}, true},  // -z: the backward branch, a > b - 0.5
      {180, {0, 0, 2}, false},
      {150, {0, 0, 2}, true},  // facing z of -0.87 truncates to 0: the forward branch
  };
  for (const Case& c : cases) {
    // Half a turn exactly, so that the facing z is -1 and not just above it.
    p.holder->transform->local_rotation =
        c.yaw == 180 ? engine::Quat{0, 1, 0, 0} : engine::Quat::Euler(0, c.yaw, 0);
    other->transform->local_position = c.other;
    EXPECT_EQ(script().Call<bool>(fn::CarryIndicator_IsOtherAhead, p.indicator, other_box),
              c.ahead)
        << c.yaw << " " << c.other.x << " " << c.other.z;
  }
}

TEST_F(CarryIndicatorTest, TheTintsKeepEachEntrysAlpha) {
  const Parts p = MakeIndicator("a");
  for (size_t i = 0; i < 5; ++i) {
    p.animator->color_animation[i] = {0.1f, 0.1f, 0.1f, 0.2f * static_cast<float>(i)};
  }
  Call(fn::CarryIndicator_TintSecondHalf, p);
  EXPECT_EQ(p.animator->color_animation[1].r, 0.1f);  // 0 and 1 stay
  const auto tinted = [&](size_t i, uint32_t tint) {
    const engine::Color c = p.animator->color_animation[i];
    EXPECT_EQ(c.r, SlotFloatValue(tint)) << i;
    EXPECT_EQ(c.g, SlotFloatValue(tint + 1)) << i;
    EXPECT_EQ(c.b, SlotFloatValue(tint + 2)) << i;
    EXPECT_EQ(c.a, 0.2f * static_cast<float>(i)) << i;
  };
  for (size_t i = 2; i < 5; ++i) tinted(i, kCiHalfTint);
  Call(fn::CarryIndicator_TintAll, p);
  for (size_t i = 0; i < 5; ++i) tinted(i, kCiFullTint);
  Call(fn::CarryIndicator_ClearColours, p);
  EXPECT_TRUE(Coloured(p).empty());
  EXPECT_EQ(p.animator->color_animation.size(), 5u);
}

TEST_F(CarryIndicatorTest, IndexesOutsideTheirArraysRaise) {
  const Parts p = MakeIndicator("a");
  EXPECT_THROW(script().Call(fn::CarryIndicator_SetMaterial, p.indicator, 2),
               managed::ManagedException);
  EXPECT_THROW(script().Call(fn::CarryIndicator_ShowLevelColours, p.indicator, 5),
               managed::ManagedException);
  p.indicator->LevelEmissionRates = script().NewArray<int32_t>({});
  EXPECT_THROW(Call(fn::CarryIndicator_AddOne, p), managed::ManagedException);
  EXPECT_EQ(p.indicator->Count.get(), 1);  // counted before the rate was read
  EXPECT_THROW(Call(fn::CarryIndicator_Deactivate, p), managed::ManagedException);
  EXPECT_FALSE(p.level_object->active_self);
}

}  // namespace
}  // namespace game_test
