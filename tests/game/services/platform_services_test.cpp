// PlatformServices, its storage side: the instance made by the static constructor, the
// constructor's defaults, the one-time set-up that makes the two kept game objects and the
// storage behaviour, and the storage preparation.
#include <cstring>
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "services/platform_services.h"
#include "save/save_storage.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

// Follows the one PlatformServices object from its constructor through Initialize to the storage
// it sets up. Initialize fills the fields that the constructor leaves null, and PrepareStorage
// passes its call on to the storage behaviour made there, so it can only work afterwards. The
// checks compare the object's references with what the engine's scene holds under the same
// addresses.
class PlatformServicesTest : public StorageFixture {};

TEST_F(PlatformServicesTest, InstanceIsMadeOnceByTheStaticConstructor) {
  const gref<PlatformServices> first = Services();
  ASSERT_TRUE(first);
  EXPECT_EQ(managed::ClassOf(first.address), Slot(kClassPlatformServices));
  EXPECT_EQ(Services().address, first.address);
  // Reads the class's static field directly, to show that the accessor hands out the object stored
  // there and not one of its own.
  const auto statics =
      gref<PlatformServicesStatics>(managed::StaticFields(Slot(kClassPlatformServices)));
  EXPECT_EQ(statics->instance.get().address, first.address);
}

TEST_F(PlatformServicesTest, ConstructorDefaults) {
  const PlatformServices& p = *Services();
  const managed::Array<RankingRow> rows = p.rankingRows;
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->length(), 80u);
  EXPECT_EQ(managed::ArrayElementClass(rows.address), Slot(kClassRankingRow));
  // The rows are held inline, 28 bytes apart, all zero.
  EXPECT_EQ(managed::ArrayElementAddress(rows.address, 1) -
                managed::ArrayElementAddress(rows.address, 0),
            28u);
  // The names are null at this point; Initialize later puts the empty string in their place, and
  // the test of Initialize checks that.
  for (uint32_t i = 0; i < 80; ++i) {
    const RankingRow row = rows->at(i);
    EXPECT_EQ(row.name.get().address, 0u);
    EXPECT_EQ(row.rank.get(), 0);
  }
  EXPECT_EQ(p.storage.get().address, 0u);
  EXPECT_EQ(p.hostObject.get().address, 0u);
  EXPECT_EQ(p.storageObject.get().address, 0u);
  EXPECT_EQ(p.rowCount.get(), 0);
  EXPECT_FALSE(p.rowsReady);
  EXPECT_FALSE(p.initialized);
  EXPECT_EQ(p.idController.get(), 0);
  EXPECT_FALSE(p.hasPlayerId);
  EXPECT_EQ(p.playerId.get(), 0u);
  // The own rank starts at 1, not 0, and that is what a caller gets until a read brings another.
  EXPECT_EQ(p.ownRank.get(), 1);
  EXPECT_EQ(p.ownRankingRow.get(), 0);
  EXPECT_EQ(p.rankingView.get(), 0);
}

TEST_F(PlatformServicesTest, InitializeMakesTheKeptObjectsAndTheStorage) {
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_Initialize, p);
  EXPECT_TRUE(p->initialized);

  const uint32_t host = p->hostObject.get().address;
  const uint32_t carrier = p->storageObject.get().address;
  // Looks the managed address up in the scene. A null result would mean that the field refers to
  // something the engine does not know as a game object.
  engine::GameObject* host_object = eng().scene().FindAs<engine::GameObject>(host);
  engine::GameObject* carrier_object = eng().scene().FindAs<engine::GameObject>(carrier);
  ASSERT_NE(host_object, nullptr);
  ASSERT_NE(carrier_object, nullptr);
  EXPECT_NE(host, carrier);
  EXPECT_TRUE(host_object->dont_destroy_on_load);
  EXPECT_TRUE(carrier_object->dont_destroy_on_load);

  const uint32_t storage = p->storage.get().address;
  auto* behaviour = eng().scene().FindAs<engine::ScriptBehaviour>(storage);
  ASSERT_NE(behaviour, nullptr);
  // The two kept objects have different parts: the storage behaviour sits on the second, and the
  // first keeps nothing but its transform.
  EXPECT_EQ(behaviour->game_object, carrier_object);
  EXPECT_EQ(managed::ClassOf(storage), Slot(kClassSaveStorage));
  EXPECT_EQ(host_object->components.size(), 1u);  // its transform only
  // The added behaviour was made with its constructor.
  const gref<SaveStorage> made(storage);
  // These values come from the behaviour's own constructor, so they show that adding the component
  // also ran it. The buffer's length has to agree with recordSize.
  EXPECT_EQ(made->recordSize.get(), 21);
  EXPECT_EQ(made->state.get(), 11);
  ASSERT_TRUE(made->recordBuffer);
  EXPECT_EQ(made->recordBuffer->length(), 21u);

  const managed::Array<RankingRow> rows = p->rankingRows;
  for (uint32_t i = 0; i < 80; ++i) {
    // Compared by address, not by text: every row refers to the one shared empty string.
    EXPECT_EQ(rows->at(i).name.get().address, managed::EmptyString().address) << i;
  }

  // SaveData reaches the storage through the field and the engine's truth test.
  EXPECT_TRUE(script().Call<bool>(scripting::FindFunction("UnityEngine.Object::op_Implicit"),
                                  storage));
}

// The root object count would reveal a second pair of kept objects, and the byte comparison any
// field that was written again with something else.
TEST_F(PlatformServicesTest, SecondInitializeChangesNothing) {
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_Initialize, p);
  const PlatformServices before = *p;
  const size_t objects = eng().scene().RootObjects().size();
  script().Call(fn::PlatformServices_Initialize, p);
  EXPECT_EQ(eng().scene().RootObjects().size(), objects);
  const PlatformServices after = *p;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(PlatformServices)), 0);
}

TEST_F(PlatformServicesTest, StorageSurvivesASceneChange) {
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_Initialize, p);
  // The new scene is empty, so whatever is alive after the load was carried over and not built
  // again.
  eng().scenes().RegisterScene("Next", [](engine::Engine&) {});
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Next", &script().ctx()));
  EXPECT_TRUE(eng().scene().IsAlive(p->storage.get().address));
  EXPECT_TRUE(eng().scene().IsAlive(p->hostObject.get().address));
}

TEST_F(PlatformServicesTest, PrepareStorage) {
  std::vector<uint32_t> prepared;
  // Replaces the real preparation and records the object it was called on, so the test sees both
  // whether the call was made and on which storage.
  script().BindStub(stub::SaveStorage_Prepare, [&](uint32_t self) { prepared.push_back(self); });
  const gref<PlatformServices> p = Services();
  // Before Initialize there is no storage behaviour to prepare.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PlatformServices_PrepareStorage, p); }),
            managed::ExceptionKind::kNullReference);
  // The error comes before the call is made, so the stub has recorded nothing yet.
  EXPECT_TRUE(prepared.empty());
  script().Call(fn::PlatformServices_Initialize, p);
  script().Call(fn::PlatformServices_PrepareStorage, p);
  EXPECT_EQ(prepared, (std::vector<uint32_t>{p->storage.get().address}));
}

}  // namespace
}  // namespace game_test
