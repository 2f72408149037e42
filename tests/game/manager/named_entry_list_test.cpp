// NamedEntryList: the slot set sorted into five slots by name, the entry set into the growable
// list with the special entry held apart, look-up by name, slot access and the release.
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "lists_fixture.h"
#include "manager/named_entry_list.h"

namespace game_test {
namespace {

const char* const kSlotNames[5] = {"RiderSpawn", "DropSpawn", "BoardSpawn", "RowSpawn",
                                   "VariantSpawn"};

class NamedEntryListTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    if (HasFatalFailure()) return;
    list_ = Construct<NamedEntryList>(kClassNamedEntryList, fn::NamedEntryList_ctor);
  }

  // A prefab under the given resource path with children of the given names.
  engine::GameObject* Prefab(const std::string& path, const std::vector<std::string>& children) {
    engine::GameObject* root = Make(path + "-prefab");
    for (const std::string& child : children) Make(child, root);
    AsResource(path, root);
    return root;
  }

  void LoadSlots(const std::string& name) {
    script().Call(fn::NamedEntryList_LoadSlots, list_, Str(name));
  }
  void LoadEntries(const std::string& name) {
    script().Call(fn::NamedEntryList_LoadEntries, list_, Str(name));
  }
  uint32_t GetSlot(int32_t index) {
    return script().Call<uint32_t>(fn::NamedEntryList_GetSlot, list_, index);
  }
  uint32_t Find(const std::string& name) {
    return script().Call<uint32_t>(fn::NamedEntryList_FindByName, list_, Str(name));
  }
  std::vector<std::string> EntryNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < managed::ListCount(list_->Entries); ++i) {
      names.push_back(NameOf(managed::ListGet(list_->Entries, i)));
    }
    return names;
  }
  // The game objects under the newest copy of a prefab, in child order.
  std::vector<uint32_t> CopyChildren(const std::string& prefab_root_name) {
    engine::GameObject* copy = nullptr;
    for (engine::GameObject* root : eng().scene().RootObjects()) {
      if (root->name == prefab_root_name + "(Clone)") copy = root;
    }
    std::vector<uint32_t> children;
    if (copy) {
      for (engine::Transform* t : copy->transform->children) {
        children.push_back(t->game_object->wrapper);
      }
    }
    return children;
  }

  gref<NamedEntryList> list_;
};

TEST_F(NamedEntryListTest, ConstructorMakesAnEmptyListAndFiveEmptySlots) {
  ASSERT_TRUE(list_->Entries.get());
  EXPECT_EQ(managed::ListCount(list_->Entries), 0);
  const Array<gref<Object>> slots = list_->Slots;
  ASSERT_EQ(slots->length(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(slots->at(i).address, 0u);
  EXPECT_EQ(list_->SpecialEntry.get().address, 0u);
}

TEST_F(NamedEntryListTest, LoadSlotsSortsTheCopysChildrenBySlotName) {
  // Children out of slot order, with one that matches no slot name and a case variant.
  Prefab("LevelSlots/Forest", {kSlotNames[4], "Lamp", kSlotNames[0], "dropspawn", kSlotNames[2],
                               kSlotNames[1], kSlotNames[3]});
  LoadSlots("Forest");
  const std::vector<uint32_t> copies = CopyChildren("LevelSlots/Forest-prefab");
  ASSERT_EQ(copies.size(), 7u);
  EXPECT_EQ(GetSlot(0), copies[2]);
  EXPECT_EQ(GetSlot(1), copies[5]);
  EXPECT_EQ(GetSlot(2), copies[4]);
  EXPECT_EQ(GetSlot(3), copies[6]);
  EXPECT_EQ(GetSlot(4), copies[0]);
  // The slots hold the copies, not the prefab's own children.
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(NameOf(GetSlot(k)), kSlotNames[k]);
    EXPECT_NE(eng().scene().FindGameObject(GetSlot(k))->transform->parent->game_object->name,
              "LevelSlots/Forest-prefab");
  }
}

TEST_F(NamedEntryListTest, MissingSlotChildKeepsWhatTheSlotHeldAndALaterNamesakeWins) {
  Prefab("LevelSlots/A", {kSlotNames[0], kSlotNames[1], kSlotNames[2], kSlotNames[3],
                          kSlotNames[4]});
  Prefab("LevelSlots/B", {kSlotNames[0], kSlotNames[1], kSlotNames[0], kSlotNames[2],
                          kSlotNames[4]});
  LoadSlots("A");
  const uint32_t slot3 = GetSlot(3);
  ASSERT_NE(slot3, 0u);
  LoadSlots("B");
  const std::vector<uint32_t> b = CopyChildren("LevelSlots/B-prefab");
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(GetSlot(0), b[2]) << "the later child of slot 0's name";
  EXPECT_EQ(GetSlot(3), slot3) << "B has no child for slot 3";

  // On a fresh list, a slot no child fills stays empty.
  list_ = Construct<NamedEntryList>(kClassNamedEntryList, fn::NamedEntryList_ctor);
  LoadSlots("B");
  EXPECT_EQ(GetSlot(3), 0u);
}

TEST_F(NamedEntryListTest, GetSlotOutsideTheFiveRaisesIndexOutOfRange) {
  for (int32_t index : {-1, 5, 6, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
    EXPECT_EQ(RaisedKind([&] { GetSlot(index); }), managed::ExceptionKind::kIndexOutOfRange)
        << index;
  }
}

TEST_F(NamedEntryListTest, LoadersRequireAGameObject) {
  // A material is an engine object but not a game object: invalid cast, nothing kept.
  engine::Material* material = eng().render().CreateMaterial("NotAPrefab");
  eng().scenes().RegisterResource("LevelSlots/Bad", material->wrapper);
  eng().scenes().RegisterResource("LevelEntries/Bad", material->wrapper);
  EXPECT_EQ(RaisedKind([&] { LoadSlots("Bad"); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_EQ(RaisedKind([&] { LoadEntries("Bad"); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_EQ(managed::ListCount(list_->Entries), 0);
  // A missing resource instantiates to nothing: the first use of the copy fails.
  EXPECT_EQ(RaisedKind([&] { LoadEntries("Missing"); }), managed::ExceptionKind::kNullReference);
}

TEST_F(NamedEntryListTest, LoadEntriesAppendsInOrderAndHoldsTheSpecialEntryApart) {
  Prefab("LevelEntries/Mode1", {"Crate", "Special", "Barrel", "Crate"});
  LoadEntries("Mode1");
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Crate", "Barrel", "Crate"}));
  const std::vector<uint32_t> first = CopyChildren("LevelEntries/Mode1-prefab");
  EXPECT_EQ(list_->SpecialEntry.get().address, first[1]);

  // A second load accumulates, the first call's children first; a later special replaces.
  Prefab("LevelEntries/Mode2", {"Special", "Lamp"});
  LoadEntries("Mode2");
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Crate", "Barrel", "Crate", "Lamp"}));
  EXPECT_EQ(list_->SpecialEntry.get().address, CopyChildren("LevelEntries/Mode2-prefab")[0]);
}

TEST_F(NamedEntryListTest, FindByNameReturnsTheFirstOfItsNameOrNull) {
  Prefab("LevelEntries/Mode1", {"Crate", "Barrel", "Crate", "Special"});
  LoadEntries("Mode1");
  const std::vector<uint32_t> copies = CopyChildren("LevelEntries/Mode1-prefab");
  EXPECT_EQ(Find("Crate"), copies[0]);
  EXPECT_EQ(Find("Barrel"), copies[1]);
  EXPECT_EQ(Find("crate"), 0u) << "case-sensitive";
  EXPECT_EQ(Find("Special"), 0u) << "the special entry is not an entry";
  EXPECT_EQ(Find("Nothing"), 0u);
}

TEST_F(NamedEntryListTest, ReleaseAllDestroysSlotsAndSpecialButOnlyForgetsEntries) {
  Prefab("LevelSlots/A", {kSlotNames[0], kSlotNames[1], kSlotNames[2], kSlotNames[3],
                          kSlotNames[4]});
  Prefab("LevelEntries/Mode1", {"Crate", "Special"});
  LoadSlots("A");
  LoadEntries("Mode1");
  const uint32_t crate = Find("Crate");
  const uint32_t special = list_->SpecialEntry.get().address;
  std::vector<uint32_t> slots;
  for (int32_t k = 0; k < 5; ++k) slots.push_back(GetSlot(k));

  script().Call(fn::NamedEntryList_ReleaseAll, list_);
  EXPECT_EQ(managed::ListCount(list_->Entries), 0);
  for (uint32_t slot : slots) EXPECT_TRUE(Destroyed(slot));
  EXPECT_TRUE(Destroyed(special));
  EXPECT_FALSE(Destroyed(crate));
  // The references stay until a later load overwrites them.
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(GetSlot(k), slots[k]);
  EXPECT_EQ(list_->SpecialEntry.get().address, special);
  EXPECT_EQ(Find("Crate"), 0u) << "nothing is found until the next LoadEntries";
  LoadEntries("Mode1");
  EXPECT_NE(Find("Crate"), 0u);
}

TEST_F(NamedEntryListTest, ReleaseAllOnAFreshListHandsEmptyReferencesToDestroy) {
  std::vector<uint32_t> destroyed;
  script().BindStub(stub::Object_Destroy, [&](uint32_t o) { destroyed.push_back(o); });
  script().Call(fn::NamedEntryList_ReleaseAll, list_);
  EXPECT_EQ(destroyed, std::vector<uint32_t>(6, 0u));
  EXPECT_EQ(managed::ListCount(list_->Entries), 0);
}

}  // namespace
}  // namespace game_test
