// RayQueryHelpers against the engine's physics: each member's layer mask and distance, the
// reversed and fixed-distance members, the proximity test, and the debug ray behind the debug
// switch. One test replaces the engine's ray cast with a recording double to see exactly what a
// member hands to the engine.
#include <cmath>
#include <vector>

#include "behaviour_fixture.h"
#include "engine_stubs.h"
#include "utility/ray_query_helpers.h"

namespace game_test {
namespace {

// Places boxes in an engine scene, calls the ray helpers from the script side and checks the
// boolean that comes back. A box is one unit wide, so its faces lie half a unit from its centre,
// and the distances in the tests are chosen just short of or just past a face. Reaches and colours
// that belong to the helpers are read from their slots instead of being repeated here. The test of
// the engine arguments binds a recording double over the ray cast and so needs no boxes, while the
// debug test compares the lines the renderer has collected.
class RayQueryTest : public BehaviourFixture {
 protected:
  // A unit box on a layer, centred at the point.
  engine::GameObject* Box(int32_t layer, engine::Vec3 at) {
    engine::GameObject* go = MakeObject("box");
    go->layer = layer;
    go->transform->local_position = at;
    eng().physics().AddBoxCollider(go);
    return go;
  }
  // Fits only the members that take a distance. The reversed, fixed-distance and proximity members
  // have other parameters, so their tests go through script().Call directly.
  bool Ray(uint32_t member, Vector3 origin, Vector3 direction, float distance) {
    return script().Call<bool>(member, origin, direction, distance);
  }
};

// The members with a distance argument: each sees its own layer only.
TEST_F(RayQueryTest, EachMemberSeesOnlyItsOwnLayer) {
  struct Case {
    uint32_t member;
    int32_t layer;
  };
  // The hexadecimal number in a member's name is the mask with the bit of its layer set: 0x8000 is
  // 1 << 15, 0x10 is 1 << 4.
  const Case cases[] = {
      {fn::RayQueryHelpers_RaycastMask8000, 15},  {fn::RayQueryHelpers_RaycastMask4000, 14},
      {fn::RayQueryHelpers_RaycastMask10000, 16}, {fn::RayQueryHelpers_RaycastMask1000, 12},
      {fn::RayQueryHelpers_RaycastMask4, 2},      {fn::RayQueryHelpers_RaycastMask10, 4}};
  for (const Case& c : cases) {
    // The two neighbours would expose a mask shifted by one bit, and layer 0 a cast that ignores
    // the mask.
    for (int32_t layer : {c.layer, c.layer - 1, c.layer + 1, 0}) {
      engine::GameObject* box = Box(layer, {0, 0, 3});
      EXPECT_EQ(Ray(c.member, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 5.0f), layer == c.layer)
          << std::hex << c.member << " layer " << std::dec << layer;
      // Without the destroy and the frame after it, the box on the matching layer from the first
      // pass would still be hit in the later ones.
      eng().scene().Destroy(box->wrapper);
      Step();
    }
  }
}

TEST_F(RayQueryTest, TheDistanceArgumentLimitsTheRay) {
  Box(14, {0, 0, 3});  // its near face at 2.5
  // The box spans z 2.5 to 3.5, so 2.4 ends 0.1 before the near face and 2.6 ends inside the box.
  EXPECT_FALSE(Ray(fn::RayQueryHelpers_RaycastMask4000, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 2.4f));
  EXPECT_TRUE(Ray(fn::RayQueryHelpers_RaycastMask4000, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 2.6f));
  EXPECT_FALSE(Ray(fn::RayQueryHelpers_RaycastMask4000, {0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, 10.0f))
      << "behind";
  // From x = 5 the ray runs parallel to the box, which covers only x -0.5 to 0.5.
  EXPECT_FALSE(Ray(fn::RayQueryHelpers_RaycastMask4000, {5.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 10.0f))
      << "beside";
}

TEST_F(RayQueryTest, TheReversedMemberCastsAgainstItsVector) {
  const float reach = SlotFloatValue(kRqReverseDistance);
  engine::GameObject* box = Box(15, {0, 0, -(reach - 0.25f)});  // within reach behind the origin
  EXPECT_TRUE(script().Call<bool>(fn::RayQueryHelpers_RaycastReverseMask8000,
                                  Vector3{0.f, 0.f, 0.f}, Vector3{0.f, 0.f, 1.f}));
  // The vector now points at the box, so the cast goes the other way and must miss.
  EXPECT_FALSE(script().Call<bool>(fn::RayQueryHelpers_RaycastReverseMask8000,
                                   Vector3{0.f, 0.f, 0.f}, Vector3{0.f, 0.f, -1.f}));
  // The near face is now half a unit beyond the reach; before the move it was 0.75 inside it.
  box->transform->local_position = {0, 0, -(reach + 1.0f)};  // out of its reach
  EXPECT_FALSE(script().Call<bool>(fn::RayQueryHelpers_RaycastReverseMask8000,
                                   Vector3{0.f, 0.f, 0.f}, Vector3{0.f, 0.f, 1.f}));
}

TEST_F(RayQueryTest, TheFixedMemberUsesItsOwnDistance) {
  const float reach = SlotFloatValue(kRqFixedDistance);
  // The near face lies at reach - 0.25 here and at reach + 0.5 after the move below, so the pair
  // brackets the member's own distance.
  engine::GameObject* box = Box(14, {0, 0, reach + 0.25f});
  EXPECT_TRUE(script().Call<bool>(fn::RayQueryHelpers_RaycastFixedMask4000, Vector3{0.f, 0.f, 0.f},
                                  Vector3{0.f, 0.f, 1.f}));
  box->transform->local_position = {0, 0, reach + 1.0f};
  EXPECT_FALSE(script().Call<bool>(fn::RayQueryHelpers_RaycastFixedMask4000, Vector3{0.f, 0.f, 0.f},
                                   Vector3{0.f, 0.f, 1.f}));
}

// What reaches the engine: origin and direction unchanged (the reversed member's negated), a
// zeroed 44-byte record, the distance and the member's mask.
TEST_F(RayQueryTest, TheEngineGetsTheArgumentsAndAZeroedRecord) {
  // Holds copies of the values, because the double receives addresses whose contents may change
  // once the call is over.
  struct Seen {
    Vector3 origin, direction;
    std::vector<uint32_t> record;
    float distance;
    int32_t mask;
  };
  std::vector<Seen> seen;
  const uint32_t fake = script().AddTypedDouble<bool(uint32_t, uint32_t, uint32_t, float, int32_t)>(
      [&](uint32_t origin, uint32_t direction, uint32_t hit, float distance, int32_t mask) {
        // Reads a vector as three consecutive floats, at offsets 0, 4 and 8 from its address.
        auto vector = [&](uint32_t at) {
          return Vector3{script().Read<float>(at), script().Read<float>(at + 4),
                         script().Read<float>(at + 8)};
        };
        Seen s{vector(origin), vector(direction), {}, distance, mask};
        // Each word is saved before it is overwritten; 44 bytes make 11 words.
        for (uint32_t i = 0; i < sizeof(RaycastHit); i += 4) {
          s.record.push_back(script().Read<uint32_t>(hit + i));
          script().Write<uint32_t>(hit + i, 0xDEADBEEFu);  // the next call must clear it again
        }
        seen.push_back(s);
        return true;
      });
  // From here on the members reach the double, which answers true whatever the scene holds.
  script().BindSlot(kModule, stub::Physics_Raycast.slot, fake);

  EXPECT_TRUE(Ray(fn::RayQueryHelpers_RaycastMask1000, {1.f, 2.f, 3.f}, {0.f, 2.f, 0.f}, 7.5f));
  EXPECT_TRUE(script().Call<bool>(fn::RayQueryHelpers_RaycastReverseMask8000,
                                  Vector3{1.f, 1.f, 1.f}, Vector3{0.f, 0.f, 1.f}));
  // Negating zero may give -0.0f, which compares equal to 0.0f, so the checks below accept either
  // sign.
  EXPECT_TRUE(script().Call<bool>(fn::RayQueryHelpers_RaycastReverseMask8000,
                                  Vector3{1.f, 1.f, 1.f}, Vector3{0.f, 0.f, 0.f}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].origin.y, 2.0f);
  EXPECT_EQ(seen[0].direction.y, 2.0f) << "not normalised";
  EXPECT_EQ(seen[0].distance, 7.5f);
  EXPECT_EQ(seen[0].mask, 0x1000);
  EXPECT_EQ(seen[1].direction.z, -1.0f);
  EXPECT_EQ(seen[1].distance, SlotFloatValue(kRqReverseDistance));
  EXPECT_EQ(seen[1].mask, 0x8000);
  EXPECT_EQ(seen[2].direction.x, 0.0f);
  EXPECT_EQ(seen[2].direction.z, 0.0f) << "the zero vector stays zero";
  for (const Seen& s : seen) {
    // The double left 0xDEADBEEF in the record after each call, so a member that did not clear its
    // record could show that value here.
    EXPECT_EQ(s.record, std::vector<uint32_t>(sizeof(RaycastHit) / 4, 0u));
  }
}

TEST_F(RayQueryTest, TheProximityTestAsksAroundThePoint) {
  engine::GameObject* box = Box(12, {2, 0, 0});  // its near face at x = 1.5
  // The box centre is 2 away, outside the radius of 1.6, so a hit shows that the collider's extent
  // counts and not its centre.
  EXPECT_TRUE(script().Call<bool>(fn::RayQueryHelpers_QueryMask1000, Vector3{0.f, 0.f, 0.f}, 1.6f));
  EXPECT_FALSE(
      script().Call<bool>(fn::RayQueryHelpers_QueryMask1000, Vector3{0.f, 0.f, 0.f}, 1.4f));
  // Same box and a radius that has just hit, so only the layer can cause the miss.
  box->layer = 13;
  EXPECT_FALSE(
      script().Call<bool>(fn::RayQueryHelpers_QueryMask1000, Vector3{0.f, 0.f, 0.f}, 1.6f));
}

TEST_F(RayQueryTest, TheDebugRayIsDrawnOnlyBehindTheSwitch) {
  Box(4, {0, 0, 3});
  // The switched-off case runs first, while the line list is still empty; the single line counted
  // later then belongs to the second call.
  eng().set_debug_build(false);
  EXPECT_TRUE(Ray(fn::RayQueryHelpers_RaycastMask10, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 5.0f));
  EXPECT_TRUE(eng().render().debug_lines().empty());

  eng().set_debug_build(true);
  // The direction has length 2 and points away from the box: 1.5 x -2 puts the end of the line at
  // z = -3.
  EXPECT_FALSE(Ray(fn::RayQueryHelpers_RaycastMask10, {0.f, 1.f, 0.f}, {0.f, 0.f, -2.f}, 1.5f))
      << "nothing there";
  ASSERT_EQ(eng().render().debug_lines().size(), 1u) << "drawn on a miss as well";
  const engine::DebugLine& line = eng().render().debug_lines()[0];
  EXPECT_EQ(line.start, (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(line.end, (engine::Vec3{0, 1, -3})) << "distance x |direction| long";
  // The colour occupies four consecutive slots, starting at kRqDebugColour.
  EXPECT_EQ(line.color, (engine::Color{SlotFloatValue(kRqDebugColour), SlotFloatValue(kRqDebugColour + 1),
                                       SlotFloatValue(kRqDebugColour + 2),
                                       SlotFloatValue(kRqDebugColour + 3)}));
}

TEST_F(RayQueryTest, TheBehaviourItselfDoesNothing) {
  engine::GameObject* go = MakeObject("helpers");
  const uint32_t helpers = AddBehaviour(go, "RayQueryHelpers");
  ASSERT_NE(helpers, 0u);
  Step();
  Step();
  EXPECT_TRUE(eng().scene().IsAlive(helpers));
  EXPECT_FALSE(script().logs().contains("RayQueryHelpers.")) << "no message of it failed";
}

}  // namespace
}  // namespace game_test
