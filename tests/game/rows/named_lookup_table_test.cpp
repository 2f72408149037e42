// NamedLookupTable through its guest entries: the single instance, loads by name, clones with
// their log line, and the preload's seventeen loads.
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "engine_stubs.h"
#include "rows/named_lookup_table.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

// Calls the table's functions through the script runtime and judges them by returned addresses,
// log lines and raised exceptions. Each test reaches the table through Table(), and Spawn() wraps
// a plain string as a managed one and returns the clone's address, 0 when nothing was made. Tests
// that need a stored object register its wrapper under a resource path first, and a path left
// unregistered serves as the missing case.
class NamedLookupTableTest : public BehaviourFixture {
 protected:
  gref<NamedLookupTable> Table() {
    return script().Call<gref<NamedLookupTable>>(fn::NamedLookupTable_get_Instance);
  }
  uint32_t Spawn(const std::string& name) {
    return script().Call<uint32_t>(fn::NamedLookupTable_Spawn, Table(),
                                   StringRef(script().NewString(name)));
  }
};

TEST_F(NamedLookupTableTest, TheInstanceIsOneAndStays) {
  const gref<NamedLookupTable> first = Table();
  ASSERT_TRUE(first);
  EXPECT_EQ(Table().address, first.address);
}

TEST_F(NamedLookupTableTest, SpawnClonesTheStoredObjectWithOneLogLine) {
  engine::GameObject* prefab = MakeObject("Crate", false);
  eng().scenes().RegisterResource("Props/Crate", prefab->wrapper);
  // Dropping what the set-up logged makes the count below stand for the two spawns alone.
  script().logs().clear();
  const uint32_t a = Spawn("Props/Crate");
  const uint32_t b = Spawn("Props/Crate");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // A clone must differ from the stored object as well as from the other clone, so neither the
  // prefab nor an earlier copy is handed out again.
  EXPECT_NE(a, prefab->wrapper);
  EXPECT_EQ(script().logs().matching("Props/Crate" + SlotText(kNltLogText)).size(), 2u);
}

TEST_F(NamedLookupTableTest, AMissingNameLogsAndSpawnsNothing) {
  script().logs().clear();
  EXPECT_EQ(Spawn("Props/Nothing"), 0u);
  // The line is logged even when nothing is found, so its presence does not prove a spawn. The
  // count is read before the direct Load below, which therefore cannot affect it.
  EXPECT_EQ(script().logs().matching("Props/Nothing" + SlotText(kNltLogText)).size(), 1u);
  EXPECT_EQ(script().Call<uint32_t>(fn::NamedLookupTable_Load, Table(),
                                    StringRef(script().NewString("Props/Nothing"))),
            0u);
}

TEST_F(NamedLookupTableTest, SpawnAtPlacesTheClone) {
  engine::GameObject* prefab = MakeObject("Crate", false);
  eng().scenes().RegisterResource("Props/Crate", prefab->wrapper);
  const uint32_t copy = script().Call<uint32_t>(
      fn::NamedLookupTable_SpawnAt, Table(), StringRef(script().NewString("Props/Crate")),
      Vector3{1, 2, 3}, Quaternion{0, 0, 0, 1});
  engine::GameObject* go = eng().scene().FindGameObject(copy);
  ASSERT_TRUE(go);
  EXPECT_EQ(eng().scene().WorldPosition(go->transform).y, 2.0f);
}

TEST_F(NamedLookupTableTest, AStoredObjectThatIsNoGameObjectRaisesInvalidCast) {
  engine::GameObject* holder = MakeObject("Holder", false);
  // The path resolves to a transform's wrapper, so the lookup succeeds and it is the cast to a
  // game object that fails, with an exception instead of the 0 of a missing name.
  eng().scenes().RegisterResource("Props/Transform", holder->transform->wrapper);
  EXPECT_EQ(RaisedKind([&] { Spawn("Props/Transform"); }), managed::ExceptionKind::kInvalidCast);
}

TEST_F(NamedLookupTableTest, PreloadLoadsSeventeenNamesTheFirstTwice) {
  std::vector<std::string> loads;
  // The stub answers 0 to each load, so the preload must also carry on past names that yield
  // nothing to reach seventeen.
  script().BindStub(stub::Resources_Load, [&](uint32_t name) {
    loads.push_back(script().ReadString(name));
    return 0u;
  });
  script().Call(fn::NamedLookupTable_Preload, Table());
  ASSERT_EQ(loads.size(), 17u);
  EXPECT_EQ(loads[0], SlotText(kNltPreloadNames));
  // The twelfth load repeats the first name, so seventeen loads cover at most sixteen different
  // names.
  EXPECT_EQ(loads[11], loads[0]);
}

}  // namespace
}  // namespace game_test
