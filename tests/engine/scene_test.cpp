// The scene: deferred destroy and the truth test, and Instantiate.
#include "engine_fixture.h"
#include "player/managed/array.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

// One Destroy on the parent has to take the whole tree with it, but only when Step finishes the
// frame. Until then each wrapper counts as alive, so scripts running later in the same frame can
// still use the objects.
TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
  const auto cls = RecorderClass("T.X", {"Update", "OnDisable", "OnDestroy"});
  engine::GameObject* parent = eng().scene().CreateGameObject("parent");
  engine::GameObject* child = eng().scene().CreateGameObject("child");
  eng().scene().SetParent(child->transform, parent->transform);
  // Wrappers are kept as plain numbers because the checks after Step must not go through parent or
  // child, whose records are destroyed by then.
  const uint32_t parent_w = parent->wrapper, child_w = child->wrapper;
  const uint32_t behaviour_w = eng().scene().AddScript(child, cls)->wrapper;
  const uint32_t transform_w = child->transform->wrapper;
  const uint32_t truth = Function("UnityEngine.Object::op_Implicit");

  eng().scene().Destroy(parent_w);
  for (uint32_t w : {parent_w, child_w, behaviour_w, transform_w}) {
    EXPECT_TRUE(eng().scene().IsAlive(w)) << "alive until the frame ends";
  }
  // The doomed behaviour still gets its Update, since the queue is worked after the frame's
  // messages. OnDisable then comes before OnDestroy.
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.X.Update", "T.X.OnDisable", "T.X.OnDestroy"}));
  for (uint32_t w : {parent_w, child_w, behaviour_w, transform_w}) {
    EXPECT_FALSE(eng().scene().IsAlive(w));
    EXPECT_FALSE(script().Call<bool>(truth, w)) << "the truth test fails for a destroyed object";
    EXPECT_NE(managed::ClassOf(w), 0u) << "the wrapper stays in guest memory";
  }
  // Address 0 is the null reference, which must fail the truth test just as a destroyed object
  // does.
  EXPECT_FALSE(script().Call<bool>(truth, 0u));
  engine::GameObject* live = eng().scene().CreateGameObject("live");
  EXPECT_TRUE(script().Call<bool>(truth, live->wrapper));
  // With live as the sole root, the destroyed parent has left the root list and its child was not
  // moved up to take its place.
  EXPECT_TRUE(eng().scene().RootObjects().size() == 1 && eng().scene().RootObjects()[0] == live);
  Step();
  // The call log was not cleared, so the 1 is the Update of the first Step and the second Step
  // added none.
  EXPECT_EQ(CountOf("T.X.Update"), 1u) << "a destroyed behaviour gets no more messages";
}

TEST_F(EngineTest, DestroyingOneComponentKeepsItsObject) {
  const auto cls = RecorderClass("T.Y", {"OnDestroy"});
  engine::GameObject* go = eng().scene().CreateGameObject("y");
  engine::ScriptBehaviour* b = eng().scene().AddScript(go, cls);
  const uint32_t bw = b->wrapper;
  eng().scene().Destroy(go->transform->wrapper);  // refused: a transform goes with its object
  eng().scene().Destroy(bw);
  Step();
  EXPECT_FALSE(eng().scene().IsAlive(bw));
  EXPECT_TRUE(eng().scene().IsAlive(go->wrapper));
  EXPECT_TRUE(eng().scene().IsAlive(go->transform->wrapper));
  // The object's own component list must drop the behaviour too, not just the look-up by wrapper.
  EXPECT_EQ(eng().scene().GetComponent(go, cls), nullptr);
  EXPECT_EQ(Calls(), (Strings{"T.Y.OnDestroy"}));
}

// References are remapped by what the class declares, not by what a word looks like. The same
// child address is put in a reference field, an integer field and an undeclared field, and only
// the first may change in the copy.
TEST_F(EngineTest, InstantiateCopiesTheTreeAndRemapsReferencesInsideIt) {
  const auto cls = RecorderClass("T.Copy", {"Awake"});
  engine::GameObject* root = eng().scene().CreateGameObject("Enemy");
  engine::GameObject* child = eng().scene().CreateGameObject("Gun");
  engine::GameObject* outside = eng().scene().CreateGameObject("Outside");
  eng().scene().SetParent(child->transform, root->transform);
  // The root has no parent, so the child's world position is {1, 2, 3} plus {0, 1, 0}, which gives
  // {1, 3, 3}. The copied child must come to the same sum under the copied root.
  root->transform->local_position = {1, 2, 3};
  child->transform->local_position = {0, 1, 0};
  root->tag = "Enemy";
  root->layer = 8;
  auto* rb = eng().scene().AddScript(root, cls);
  auto* cb = eng().scene().AddScript(child, cls);
  auto rl = script().Ref<RecorderLayout>(rb->wrapper);
  rl->target = child->wrapper;                 // inside the tree: remapped
  rl->other = outside->transform->wrapper;     // outside: kept
  rl->count = child->wrapper;                  // an integer that happens to look like one: kept
  rl->pad = child->wrapper;                    // a field the class list does not name: kept
  // This reference points up to the root while the root's target points down to the child.
  // Whichever object is copied first, one of the two needs a copy that does not exist yet, so
  // remapping has to wait until the whole tree is copied.
  script().Ref<RecorderLayout>(cb->wrapper)->target = root->wrapper;
  engine::Renderer* renderer = eng().render().AddRenderer(child);
  // Drops what the originals logged, so that the Awake calls counted at the end belong to the
  // copies.
  Clear();

  const uint32_t copy_w = eng().scene().Instantiate(rb->wrapper);  // through a component: its copy
  auto* copy_b = eng().scene().FindAs<engine::ScriptBehaviour>(copy_w);
  ASSERT_NE(copy_b, nullptr);
  engine::GameObject* copy = copy_b->game_object;
  // Only the root of the copy gets the "(Clone)" suffix; the child below keeps the plain name
  // "Gun".
  EXPECT_EQ(copy->name, "Enemy(Clone)");
  EXPECT_EQ(copy->tag, "Enemy");
  EXPECT_EQ(copy->layer, 8);
  EXPECT_EQ(copy->transform->parent, nullptr);
  EXPECT_EQ(eng().scene().WorldPosition(copy->transform), (engine::Vec3{1, 2, 3}));
  ASSERT_EQ(copy->transform->children.size(), 1u);
  engine::GameObject* copy_child = copy->transform->children[0]->game_object;
  EXPECT_EQ(copy_child->name, "Gun");
  EXPECT_EQ(eng().scene().WorldPosition(copy_child->transform), (engine::Vec3{1, 3, 3}));

  auto cl = script().Ref<RecorderLayout>(copy_w);
  EXPECT_EQ(cl->target, copy_child->wrapper);
  EXPECT_EQ(cl->other, outside->transform->wrapper);
  EXPECT_EQ(cl->count, child->wrapper);
  EXPECT_EQ(cl->pad, child->wrapper);
  // The script fields are carried over, but the instance id must be the copy's own, or two live
  // objects would share one identity.
  EXPECT_NE(cl->header.instanceId, rl->header.instanceId);
  auto* copy_cb = eng().scene().FindAs<engine::ScriptBehaviour>(
      eng().scene().GetComponent(copy_child, cls)->wrapper);
  EXPECT_EQ(script().Ref<RecorderLayout>(copy_cb->wrapper)->target, copy->wrapper);
  // The cast is unchecked and relies on GetComponent having been asked for the Renderer class. A
  // null result passes through it and is caught by the assertion below.
  auto* copy_r = static_cast<engine::Renderer*>(
      eng().scene().GetComponent(copy_child, engine::ManagedClass<engine::Renderer>()));
  ASSERT_NE(copy_r, nullptr);
  EXPECT_NE(copy_r, renderer);
  EXPECT_EQ(copy_r->materials, renderer->materials) << "materials are shared";
  // One Awake for the copied root's behaviour and one for the copied child's.
  EXPECT_EQ(Calls(), (Strings{"T.Copy.Awake", "T.Copy.Awake"}));
  // The original is untouched.
  EXPECT_EQ(rl->target, child->wrapper);
  // Null in gives null out, with no object made.
  EXPECT_EQ(eng().scene().Instantiate(0), 0u);
}

// An array of references in a copied behaviour: one with elements inside the tree becomes the
// copy's own array, element for element, pointing at the copies (and at what lies outside as
// before); one with no element inside the tree stays shared.
TEST_F(EngineTest, InstantiateGivesTheCopyItsOwnArrayOfReferencesIntoTheTree) {
  managed::ClassDesc desc;
  desc.name = "T.Parts";
  desc.base_name = "UnityEngine.MonoBehaviour";
  desc.instance_size = sizeof(RecorderLayout);
  // The class has no layout struct of its own. Its two fields at 0x10 and 0x14 are reached below
  // through RecorderLayout's target and other.
  desc.fields = {{"parts", 0x10, "UnityEngine.GameObject[]", 4, false},
                 {"others", 0x14, "UnityEngine.GameObject[]", 4, false}};
  const managed::ClassHandle cls = managed::RegisterClass(desc);
  engine::GameObject* root = eng().scene().CreateGameObject("Model");
  engine::GameObject* part = eng().scene().CreateGameObject("Part");
  engine::GameObject* outside = eng().scene().CreateGameObject("Outside");
  eng().scene().SetParent(part->transform, root->transform);
  auto* b = eng().scene().AddScript(root, cls);
  // One array covers the three kinds of element: inside the tree, outside it, and null.
  const uint32_t parts = script().NewReferenceArray("UnityEngine.GameObject",
                                                     {part->wrapper, outside->wrapper, 0u});
  const uint32_t others = script().NewReferenceArray("UnityEngine.GameObject", {outside->wrapper});
  auto layout = script().Ref<RecorderLayout>(b->wrapper);
  layout->target = parts;
  layout->other = others;

  const uint32_t copy_w = eng().scene().Instantiate(root->wrapper);
  engine::GameObject* copy = eng().scene().FindGameObject(copy_w);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->transform->children.size(), 1u);
  const uint32_t copy_part = copy->transform->children[0]->game_object->wrapper;
  auto copy_layout = script().Ref<RecorderLayout>(eng().scene().GetComponent(copy, cls)->wrapper);
  const uint32_t copied = copy_layout->target;
  // The copy needs a separate array here, because writing remapped elements into a shared one
  // would make the original point at the copy's parts.
  ASSERT_NE(copied, parts);
  EXPECT_EQ(managed::ArrayElementClass(copied), managed::ArrayElementClass(parts));
  ASSERT_EQ(managed::ArrayLength(copied), 3u);
  const auto element = [&](uint32_t array, uint32_t i) {
    return script().Read<uint32_t>(managed::ArrayElementAddress(array, i));
  };
  EXPECT_EQ(element(copied, 0), copy_part);
  EXPECT_EQ(element(copied, 1), outside->wrapper);
  EXPECT_EQ(element(copied, 2), 0u);
  EXPECT_EQ(element(parts, 0), part->wrapper) << "the original's array is untouched";
  // This compares array addresses, not contents: the copy holds the very same array.
  EXPECT_EQ(copy_layout->other, others) << "an array with nothing of the tree is shared";
}

// The second switch sets the object's own flag and that of every object below it.
TEST_F(EngineTest, SetActiveRecursivelySetsTheWholeTree) {
  engine::GameObject* parent = eng().scene().CreateGameObject("parent");
  engine::GameObject* child = eng().scene().CreateGameObject("child");
  engine::GameObject* grandchild = eng().scene().CreateGameObject("grandchild");
  eng().scene().SetParent(child->transform, parent->transform);
  eng().scene().SetParent(grandchild->transform, child->transform);
  // The grandchild is switched off by itself first. Switching the parent on alone would leave this
  // flag false, so finding it true later proves that the call wrote to every level.
  eng().scene().SetActive(grandchild, false);
  const uint32_t recursive = Function("UnityEngine.GameObject::SetActiveRecursively(bool)");
  script().Call(recursive, parent->wrapper, false);
  EXPECT_FALSE(parent->active_self);
  EXPECT_FALSE(child->active_self);
  script().Call(recursive, parent->wrapper, true);
  EXPECT_TRUE(child->active_self);
  EXPECT_TRUE(grandchild->active_self);
  // Being active in the hierarchy also needs the flags of child and parent, so this covers the
  // whole chain.
  EXPECT_TRUE(eng().scene().ActiveInHierarchy(grandchild));
}

}  // namespace
}  // namespace engine_test
