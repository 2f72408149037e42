// Script fields that hold plain records and generic lists, read from a scene file: a record (or
// an array of records) is a table of the record class's fields, made as a new object whose
// constructor runs before the file's values are written; a generic list is a list of references
// to engine objects of the file or to prefabs, or, with its element type named, of values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "player/engine/scene_data.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "script/guest.h"

namespace {

namespace fs = std::filesystem;
using script::be;

struct LegLayout {  // Test.Leg, a plain record
  uint8_t header[8];
  be<float> length;     // +0x08 System.Single
  be<int32_t> turns;    // +0x0C System.Int32
  be<uint32_t> marker;  // +0x10 UnityEngine.GameObject
};
struct RouteLayout {  // Test.Route, a behaviour
  uint8_t header[0x10];
  be<uint32_t> first;  // +0x10 Test.Leg
  be<uint32_t> legs;   // +0x14 Test.Leg[]
  be<uint32_t> stops;  // +0x18 System.Collections.Generic.List`1
  be<uint32_t> pace;     // +0x1C UnityEngine.AnimationCurve
  be<uint32_t> counts;   // +0x20 System.Collections.Generic.List`1[System.Int32]
  be<uint32_t> weights;  // +0x24 System.Collections.Generic.List`1[System.Single]
  be<uint32_t> marks;    // +0x28 System.Collections.Generic.List`1[System.Boolean]
};

class SceneRecordsTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    root_ = fs::temp_directory_path() / ("zandrel-scene-records-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    eng().scenes().set_data_folder(root_);

    managed::ClassDesc leg;
    leg.name = "Test.Leg";
    leg.instance_size = sizeof(LegLayout);
    leg.fields = {{"length", 0x08, "System.Single", 4, false},
                  {"turns", 0x0C, "System.Int32", 4, false},
                  {"marker", 0x10, "UnityEngine.GameObject", 4, false}};
    // The constructor's defaults, which the file's values override.
    leg.messages = {{".ctor", script().AddDouble([this](PPCContext& ctx, uint8_t*) {
                       auto l = script().Ref<LegLayout>(static_cast<uint32_t>(ctx.r3.u64));
                       l->length = 1.5f;
                       l->turns = 7;
                       ++constructed_;
                     })}};
    managed::RegisterClass(leg);

    managed::ClassDesc route;
    route.name = "Test.Route";
    route.base_name = "UnityEngine.MonoBehaviour";
    route.instance_size = sizeof(RouteLayout);
    route.fields = {{"first", 0x10, "Test.Leg", 4, false},
                    {"legs", 0x14, "Test.Leg[]", 4, false},
                    {"stops", 0x18, "System.Collections.Generic.List`1", 4, false},
                    {"pace", 0x1C, "UnityEngine.AnimationCurve", 4, false},
                    {"counts", 0x20, "System.Collections.Generic.List`1[System.Int32]", 4, false},
                    {"weights", 0x24, "System.Collections.Generic.List`1[System.Single]", 4, false},
                    {"marks", 0x28, "System.Collections.Generic.List`1[System.Boolean]", 4,
                     false}};
    route_ = managed::RegisterClass(route);
  }
  void TearDown() override {
    fs::remove_all(root_);
    EngineTest::TearDown();
  }
  void WriteFile(const std::string& relative, const std::string& text) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  script::gref<RouteLayout> Route(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    engine::Component* c = go ? eng().scene().GetComponent(go, route_) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return script::gref<RouteLayout>(c ? c->wrapper : 0);
  }
  script::gref<LegLayout> Leg(uint32_t address) { return script::gref<LegLayout>(address); }

  fs::path root_;
  managed::ClassHandle route_ = 0;
  int constructed_ = 0;
};

constexpr const char* kRoutes = R"([[object]]
id = "flag"
name = "Flag"

[[object]]
id = "route"
name = "Route"

  [[object.component]]
  script = "Test.Route"
  [object.component.fields]
  first = { length = 4, marker = "flag" }
  legs = [{ turns = 2 }, {}, { length = 0.5, turns = -1, marker = "" }]
  stops = ["flag", { prefab = "Signs/Stop" }, "", "route"]
  counts = [97, -3]
  weights = [0.5, 2]

[[object]]
name = "Bare"

  [[object.component]]
  script = "Test.Route"
)";

TEST_F(SceneRecordsTest, RecordsAndListsAreMadeFromTheFile) {
  WriteFile("Prefabs/Signs/Stop.prefab.toml", "[[object]]\nname = \"Stop\"\n");
  WriteFile("Scenes/Routes.scene.toml", kRoutes);
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Routes", &script().ctx()))
      << eng().scenes().last_error().Text();
  const auto route = Route("Route");
  ASSERT_TRUE(route);
  const uint32_t flag = eng().scene().FindByName("Flag")->wrapper;

  // One record, its constructor's default kept where the file gives nothing.
  const auto first = Leg(route->first);
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->length.get(), 4.0f);
  EXPECT_EQ(first->turns.get(), 7);
  EXPECT_EQ(first->marker.get(), flag);

  // An array of records: each its own object, constructed, then given the file's values.
  const uint32_t legs = route->legs;
  ASSERT_NE(legs, 0u);
  ASSERT_EQ(managed::ArrayLength(legs), 3u);
  std::vector<uint32_t> seen;
  for (uint32_t i = 0; i < 3; ++i) {
    seen.push_back(script::Load<uint32_t>(managed::ArrayElementAddress(legs, i)));
  }
  EXPECT_FLOAT_EQ(Leg(seen[0])->length.get(), 1.5f);
  EXPECT_EQ(Leg(seen[0])->turns.get(), 2);
  EXPECT_FLOAT_EQ(Leg(seen[1])->length.get(), 1.5f);
  EXPECT_EQ(Leg(seen[1])->turns.get(), 7);
  EXPECT_FLOAT_EQ(Leg(seen[2])->length.get(), 0.5f);
  EXPECT_EQ(Leg(seen[2])->turns.get(), -1);
  EXPECT_EQ(Leg(seen[2])->marker.get(), 0u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_EQ(constructed_, 4);

  // The list: the referenced objects in the file's order, the prefab's root, null, a component's
  // object given by its own id.
  const managed::ListRef stops(route->stops.get());
  ASSERT_TRUE(stops);
  ASSERT_EQ(managed::ListCount(stops), 4);
  EXPECT_EQ(managed::ListGet(stops, 0), flag);
  EXPECT_EQ(managed::ListGet(stops, 1), eng().scenes().LoadResource("Signs/Stop"));
  EXPECT_NE(managed::ListGet(stops, 1), 0u);
  EXPECT_EQ(managed::ListGet(stops, 2), 0u);
  EXPECT_EQ(managed::ListGet(stops, 3), eng().scene().FindByName("Route")->wrapper);

  // Lists of values: each a word of its element type, in the file's order.
  const managed::ListRef counts(route->counts.get());
  ASSERT_TRUE(counts);
  EXPECT_EQ(managed::ClassOf(counts.address),
            managed::ListClassOf(managed::FindClass("System.Int32")));
  ASSERT_EQ(managed::ListCount(counts), 2);
  EXPECT_EQ(static_cast<int32_t>(managed::ListGet(counts, 0)), 97);
  EXPECT_EQ(static_cast<int32_t>(managed::ListGet(counts, 1)), -3);
  const managed::ListRef weights(route->weights.get());
  ASSERT_TRUE(weights);
  ASSERT_EQ(managed::ListCount(weights), 2);
  EXPECT_EQ(std::bit_cast<float>(managed::ListGet(weights, 0)), 0.5f);
  EXPECT_EQ(std::bit_cast<float>(managed::ListGet(weights, 1)), 2.0f);

  // Fields the file leaves out stay as they were: no record, no list.
  const auto bare = Route("Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->first.get(), 0u);
  EXPECT_EQ(bare->legs.get(), 0u);
  EXPECT_EQ(bare->stops.get(), 0u);
}

// An animation curve is a record of its keys: each key a table of its time, value and tangents
// (tangents 0 when left out), in time order, as the curve's constructor would keep them.
TEST_F(SceneRecordsTest, ACurveFieldIsMadeFromItsKeys) {
  WriteFile("Scenes/Paces.scene.toml", R"([[object]]
name = "Route"

  [[object.component]]
  script = "Test.Route"
  [object.component.fields]
  pace = { keys = [{ time = 0.0, value = 1.0 }, { time = 2.0, value = 3.0, inTangent = 1.0 },
                   { time = 4.0, value = 5.0 }] }

[[object]]
name = "Flat"

  [[object.component]]
  script = "Test.Route"
  [object.component.fields]
  pace = { keys = [] }
)");
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Paces", &script().ctx()))
      << eng().scenes().last_error().Text();
  const uint32_t evaluate = Function("UnityEngine.AnimationCurve::Evaluate(float)");
  const uint32_t pace = Route("Route")->pace;
  ASSERT_NE(pace, 0u);
  EXPECT_EQ(managed::ClassInfoOf(managed::ClassOf(pace)).name, "UnityEngine.AnimationCurve");
  struct Case {
    float time, expected;
  };
  // Before the first key, the keys themselves, after the last.
  const Case cases[] = {{-1, 1}, {0, 1}, {2, 3}, {4, 5}, {9, 5}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(script().Call<float>(evaluate, pace, c.time), c.expected) << c.time;
  }
  // The first segment: flat out of the first key, sloped (1) into the second.
  const float middle = script().Call<float>(evaluate, pace, 1.0f);
  EXPECT_FLOAT_EQ(middle, 1.75f) << "0.5 * 1 + 0.5 * 3 - 0.125 * 2 * 1";
  const uint32_t flat = Route("Flat")->pace;
  ASSERT_NE(flat, 0u);
  EXPECT_EQ(script().Call<float>(evaluate, flat, 1.0f), 0.0f) << "no keys";
}

TEST_F(SceneRecordsTest, AFaultyRecordOrListLoadsNothing) {
  struct Case {
    const char* what;
    const char* fields;
    uint32_t line;
    const char* message;
  };
  const Case cases[] = {
      {"a record not given as a table", "first = 3", 6, "is a table of the fields of a Test.Leg"},
      {"a field the record lacks", "first = { colour = 1 }", 6, "Test.Leg has no field \"colour\""},
      {"a record field of the wrong type", "legs = [{ turns = \"many\" }]", 6,
       "is an integer, not a text"},
      {"a list not given as a list", "stops = \"flag\"", 6, "is a list, not"},
      {"a list element that is no reference", "stops = [3]", 6, ""},
      {"a list element of no id of the file", "stops = [\"nobody\"]", 6,
       "nothing in this file has the id \"nobody\""},
      {"a list element of the wrong value type", "counts = [1.5]", 6, "counts"},
      {"a list element outside its type's range", "counts = [4294967296]", 6, "counts"},
      {"a list of values that are not one word", "marks = [true]", 6, "one-word values"},
  };
  for (const Case& c : cases) {
    WriteFile("Scenes/Bad.scene.toml",
              std::string("[[object]]\nname = \"A\"\n  [[object.component]]\n"
                          "  script = \"Test.Route\"\n  [object.component.fields]\n  ") +
                  c.fields + "\n");
    EXPECT_FALSE(eng().scenes().LoadSceneNow("Bad", &script().ctx())) << c.what;
    const engine::SceneError& e = eng().scenes().last_error();
    EXPECT_EQ(e.line, c.line) << c.what << ": " << e.Text();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.Text();
    EXPECT_EQ(eng().scene().FindByName("A"), nullptr) << c.what << ": nothing made";
  }
  EXPECT_EQ(constructed_, 0);
}

}  // namespace
