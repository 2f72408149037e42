// The engine's look-ups by tag and by component class over an object tree, a renderer's
// material list and the two fixed colours, through their guest addresses.
#include <vector>

#include "engine_fixture.h"
#include "player/managed/array.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// Each test builds a small set of objects through the engine's own calls, runs guest code at one
// of these addresses and compares the result with the host-side state. Objects cross that border
// as 32-bit handles, so expectations are written with the wrapper field of the host objects. Array
// results go through Elements first, which makes order and length part of the comparison. Object
// creation order is often set against tree order, so that a look-up walking the wrong way gives a
// different list.
constexpr uint32_t kFindWithTag = 0x89144000;
constexpr uint32_t kComponentsInChildren = 0x89144010;
constexpr uint32_t kComponentInChildrenOne = 0x89250010;
constexpr uint32_t kRendererMaterials = 0x89145000;
constexpr uint32_t kWhite = 0x89146000;
constexpr uint32_t kBlack = 0x89146010;

using ColourValue = unity::Colour;

class SceneLookupTest : public EngineTest {
 protected:
  // Copies the handles out in index order. An empty slot comes through as 0 and still takes its
  // place, and a length of 0 gives an empty vector.
  std::vector<uint32_t> Elements(uint32_t array) {
    std::vector<uint32_t> out;
    const uint32_t length = managed::ArrayLength(array);
    for (uint32_t i = 0; i < length; ++i) {
      out.push_back(script::Load<uint32_t>(managed::ArrayElementAddress(array, i)));
    }
    return out;
  }
  engine::GameObject* Tagged(const char* name, const char* tag) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->tag = tag;
    return go;
  }
};

TEST_F(SceneLookupTest, FindGameObjectsWithTagGivesTheActiveOnesInCreationOrder) {
  engine::GameObject* a = Tagged("a", "Player");
  Tagged("b", "Enemy");
  engine::GameObject* c = Tagged("c", "Player");
  engine::GameObject* hidden = Tagged("hidden", "Player");
  // The tag still matches, so only the inactive state can keep this object out of the result.
  eng().scene().SetActive(hidden, false);
  engine::GameObject* parent = Tagged("parent", "Untagged");
  engine::GameObject* child = Tagged("child", "Player");
  eng().scene().SetParent(child->transform, parent->transform);
  engine::GameObject* gone = Tagged("gone", "Player");
  // Destroyed before the look-up runs, so its handle must be missing although its tag matched.
  eng().scene().Destroy(gone->wrapper);
  const uint32_t found = script().Call<uint32_t>(kFindWithTag, script().NewString("Player"));
  EXPECT_EQ(managed::ArrayElementClass(found), engine::ManagedClass<engine::GameObject>());
  EXPECT_EQ(Elements(found), (std::vector<uint32_t>{a->wrapper, c->wrapper, child->wrapper}));
  eng().scene().SetActive(parent, false);  // inactive in the hierarchy
  // Only the parent was switched off, and its own tag never matched; the child drops out because
  // of its ancestor, leaving two of the three handles.
  EXPECT_EQ(Elements(script().Call<uint32_t>(kFindWithTag, script().NewString("Player"))),
            (std::vector<uint32_t>{a->wrapper, c->wrapper}));
  EXPECT_EQ(Elements(script().Call<uint32_t>(kFindWithTag, script().NewString("None"))),
            std::vector<uint32_t>{});
}

TEST_F(SceneLookupTest, ComponentsInChildrenWalkTheWholeTree) {
  engine::GameObject* root = eng().scene().CreateGameObject("root");
  engine::GameObject* child = eng().scene().CreateGameObject("child");
  engine::GameObject* grandchild = eng().scene().CreateGameObject("grandchild");
  eng().scene().SetParent(child->transform, root->transform);
  eng().scene().SetParent(grandchild->transform, child->transform);
  eng().scene().SetActive(child, false);  // inactive children count too
  engine::Renderer* r1 = eng().render().AddRenderer(root);
  // The grandchild gets its renderer before the child, so creation order is r1, r2, r3 while the
  // walk down the tree must give r1, r3, r2.
  engine::Renderer* r2 = eng().render().AddRenderer(grandchild);
  engine::Renderer* r3 = eng().render().AddRenderer(child);
  const managed::ClassHandle renderer = engine::ManagedClass<engine::Renderer>();
  const uint32_t found = script().Call<uint32_t>(kComponentsInChildren, root->wrapper, renderer);
  EXPECT_EQ(managed::ArrayElementClass(found), renderer);
  EXPECT_EQ(Elements(found), (std::vector<uint32_t>{r1->wrapper, r3->wrapper, r2->wrapper}));
  // Starting at the leaf, the object itself counts and its ancestors do not.
  EXPECT_EQ(Elements(script().Call<uint32_t>(kComponentsInChildren, grandchild->wrapper, renderer)),
            std::vector<uint32_t>{r2->wrapper});
}

TEST_F(SceneLookupTest, MaterialsInOrderAndTheFixedColours) {
  engine::GameObject* go = eng().scene().CreateGameObject("go");
  engine::Material* first = eng().render().CreateMaterial("first");
  engine::Renderer* r = eng().render().AddRenderer(go, first);
  engine::Material* second = eng().render().CreateMaterial("second");
  // Pushed straight into the host list, so slot 1 holds the shared material itself until the guest
  // call below.
  r->materials.push_back(second);
  r->materials.push_back(nullptr);  // a destroyed material's place
  const uint32_t materials = script().Call<uint32_t>(kRendererMaterials, r->wrapper);
  EXPECT_EQ(managed::ArrayElementClass(materials), engine::ManagedClass<engine::Material>());
  // The renderer's own copies of its materials, in order; a destroyed one's place stays empty.
  ASSERT_NE(r->materials[0], nullptr);
  // The slots are dereferenced next, so a null here has to end the test.
  ASSERT_NE(r->materials[1], nullptr);
  // The slots are read after the call, when they hold the copies whose handles the array must
  // carry.
  EXPECT_EQ(Elements(materials),
            (std::vector<uint32_t>{r->materials[0]->wrapper, r->materials[1]->wrapper, 0u}));
  EXPECT_NE(r->materials[0], first);
  EXPECT_NE(r->materials[1], second);
  EXPECT_EQ(r->materials[1]->colors, second->colors);
  // A game object's handle is no renderer, and the call must raise a managed exception.
  EXPECT_THROW(script().Call<uint32_t>(kRendererMaterials, go->wrapper), managed::ManagedException);

  const ColourValue white = script().Call<ColourValue>(kWhite);
  const ColourValue black = script().Call<ColourValue>(kBlack);
  // 1 + 1 + 1 + 1 is exactly 4 in floating point, so an exact comparison holds.
  EXPECT_EQ(white.r.get() + white.g.get() + white.b.get() + white.a.get(), 4.0f);
  EXPECT_EQ(black.r.get() + black.g.get() + black.b.get(), 0.0f);
  // Alpha is checked apart from the sum because black is opaque: 0, 0, 0, 1.
  EXPECT_EQ(black.a.get(), 1.0f);
}

TEST_F(SceneLookupTest, TheFirstComponentInTheObjectOrItsChildren) {
  engine::GameObject* root = eng().scene().CreateGameObject("root");
  engine::GameObject* first = eng().scene().CreateGameObject("first");
  engine::GameObject* deep = eng().scene().CreateGameObject("deep");
  engine::GameObject* second = eng().scene().CreateGameObject("second");
  eng().scene().SetParent(first->transform, root->transform);
  eng().scene().SetParent(deep->transform, first->transform);
  eng().scene().SetParent(second->transform, root->transform);
  eng().scene().SetActive(first, false);  // inactive children count
  // Added before the one on deep, so a search in creation order would return this one; depth first
  // goes root, first, deep and finds in_deep.
  engine::TextMesh* in_second = eng().text().Add(second);
  engine::TextMesh* in_deep = eng().text().Add(deep);
  const managed::ClassHandle text = engine::ManagedClass<engine::TextMesh>();
  // This look-up is started from a transform's handle, not a game object's.
  const uint32_t from = root->transform->wrapper;
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildrenOne, from, text), in_deep->wrapper)
      << "depth first";
  engine::TextMesh* own = eng().text().Add(root);
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildrenOne, from, text), own->wrapper)
      << "the own object first";
  // From second, the text on root lies above the starting point and must not be picked.
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildrenOne, second->transform->wrapper, text),
            in_second->wrapper);
  // No renderer exists in this tree, and the miss comes back as a zero handle.
  EXPECT_EQ(script().Call<uint32_t>(kComponentInChildrenOne, from,
                                    engine::ManagedClass<engine::Renderer>()),
            0u);
}

}  // namespace
}  // namespace engine_test
