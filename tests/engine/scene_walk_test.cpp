// The scene's walk by record type: creation order, derived types, objects made or removed while a
// walk is under way, and the look-up of objects by class.
#include "engine_fixture.h"

namespace engine_test {
namespace {

using Wrappers = std::vector<uint32_t>;
using Strings = std::vector<std::string>;

// Collects wrappers instead of record pointers, so a result can still be compared after the
// objects in it are destroyed.
template <typename T>
Wrappers Walk(const engine::Scene& scene) {
  Wrappers out;
  scene.ForEachObject<T>([&](T* o) { out.push_back(o->wrapper); });
  return out;
}

TEST_F(EngineTest, AWalkByTypeGoesInCreationOrderOverTheTypeAndTheTypesDerivedFromIt) {
  const auto cls = RecorderClass("T.Walk", {});
  engine::Scene& scene = eng().scene();
  engine::GameObject* a = scene.CreateGameObject("a");
  const uint32_t a_script = scene.AddScript(a, cls)->wrapper;
  const uint32_t a_box = eng().physics().AddBoxCollider(a, {}, {1, 1, 1})->wrapper;
  engine::GameObject* b = scene.CreateGameObject("b");
  const uint32_t b_script = scene.AddScript(b, cls)->wrapper;

  // Each object's transform is made along with it and so comes before its scripts and colliders.
  // The game objects themselves are not components and do not appear.
  EXPECT_EQ(Walk<engine::Component>(scene),
            (Wrappers{a->transform->wrapper, a_script, a_box, b->transform->wrapper, b_script}));
  EXPECT_EQ(Walk<engine::ScriptBehaviour>(scene), (Wrappers{a_script, b_script}));
  // A const type must select the same records as the plain one.
  EXPECT_EQ(Walk<const engine::ScriptBehaviour>(scene), (Wrappers{a_script, b_script}));
  EXPECT_EQ(Walk<engine::Collider>(scene), (Wrappers{a_box}));

  // Types walked before see what is made after.
  engine::GameObject* c = scene.CreateGameObject("c");
  const uint32_t c_script = scene.AddScript(c, cls)->wrapper;
  EXPECT_EQ(Walk<engine::ScriptBehaviour>(scene), (Wrappers{a_script, b_script, c_script}));
  EXPECT_EQ(Walk<engine::GameObject>(scene), (Wrappers{a->wrapper, b->wrapper, c->wrapper}));
  // Making c and its script must not disturb the result for a type that neither of them belongs
  // to.
  EXPECT_EQ(Walk<engine::Collider>(scene), (Wrappers{a_box}));
}

TEST_F(EngineTest, AnObjectMadeDuringAWalkIsVisitedByLaterWalksOnly) {
  engine::Scene& scene = eng().scene();
  engine::GameObject* a = scene.CreateGameObject("a");
  engine::GameObject* b = scene.CreateGameObject("b");
  uint32_t made = 0;
  Wrappers visited, nested;
  // The callback adds a record of the very type being walked. The walk has to cope with that
  // growth and still stop at the last object that existed when it began.
  scene.ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    visited.push_back(go->wrapper);
    // Only the visit to a makes an object, so the nested walk and the final one have a single new
    // object to account for.
    if (go != a) return;
    engine::GameObject* c = scene.CreateGameObject("c");
    made = c->wrapper;
    eng().physics().AddSphereCollider(c, {}, 1.0f);
    // A walk of a type not walked before, begun inside another walk, sees what there is.
    nested = Walk<engine::Collider>(scene);
  });
  // The new object was made while b was still ahead, yet it is not visited after b.
  EXPECT_EQ(visited, (Wrappers{a->wrapper, b->wrapper}));
  ASSERT_EQ(nested.size(), 1u);
  // Given a collider's wrapper, FindGameObject returns the object that holds it.
  EXPECT_EQ(scene.FindGameObject(nested[0])->wrapper, made);
  EXPECT_EQ(Walk<engine::GameObject>(scene), (Wrappers{a->wrapper, b->wrapper, made}));
}

TEST_F(EngineTest, AnObjectRemovedDuringAWalkIsNotVisitedOnceRemoved) {
  engine::Scene& scene = eng().scene();
  engine::GameObject* a = scene.CreateGameObject("a");
  engine::GameObject* b = scene.CreateGameObject("b");
  engine::GameObject* c = scene.CreateGameObject("c");
  // The wrappers are read now because b and its transform are gone once the queue is worked, and
  // the checks below still need their numbers.
  const uint32_t aw = a->wrapper, bw = b->wrapper, cw = c->wrapper;
  const uint32_t b_transform = b->transform->wrapper;

  scene.Destroy(bw);
  EXPECT_EQ(Walk<engine::GameObject>(scene), (Wrappers{aw, bw, cw}))
      << "an object whose destruction is only queued is still visited";

  Wrappers visited, nested;
  scene.ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    visited.push_back(go->wrapper);
    if (go->wrapper != aw) return;
    // Works the queue at once, in the middle of the outer walk, instead of leaving it to the end
    // of a frame. At this point b is the next object the walk would reach.
    EXPECT_TRUE(scene.DestroyQueued(&script().ctx()));
    nested = Walk<engine::Transform>(scene);
  });
  // The removed b is passed over without losing the place, so c is still reached.
  EXPECT_EQ(visited, (Wrappers{aw, cw}));
  EXPECT_EQ(nested, (Wrappers{a->transform->wrapper, c->transform->wrapper}));
  EXPECT_FALSE(scene.IsAlive(bw));
  EXPECT_FALSE(scene.IsAlive(b_transform));
  EXPECT_EQ(Walk<engine::GameObject>(scene), (Wrappers{aw, cw}));
  Wrappers records;  // every record since the first object (the engine keeps its own before)
  scene.ForEachObject<engine::SceneObject>([&](engine::SceneObject* o) {
    // Ids grow in creation order, so comparing with a's id leaves out what the engine made
    // earlier.
    if (o->id >= a->id) records.push_back(o->wrapper);
  });
  // The walk of the base type must have lost both of b's records, the object and its transform.
  EXPECT_EQ(records, (Wrappers{aw, a->transform->wrapper, cw, c->transform->wrapper}));
}

TEST_F(EngineTest, AFrameMessageThatClearsTheSceneEndsTheMessagesOfTheClearedBehaviours) {
  const auto late = RecorderClass("T.Late", {"Start", "Update", "OnDestroy"});
  // The first behaviour's Update clears the scene and makes a new object with a behaviour.
  managed::ClassDesc desc;
  desc.name = "T.Clearer";
  desc.base_name = "UnityEngine.MonoBehaviour";
  desc.instance_size = sizeof(RecorderLayout);
  desc.messages.push_back({"Update", script().AddDouble([this, late](PPCContext& ctx, uint8_t*) {
                             calls_.push_back("T.Clearer.Update");
                             // Clear removes the object whose Update is running. What follows
                             // therefore uses only the engine and the captured values, nothing of
                             // the old behaviour.
                             eng().scene().Clear(&ctx);
                             engine::GameObject* fresh = eng().scene().CreateGameObject("fresh");
                             eng().scene().AddScript(fresh, late, &ctx);
                           })});
  const auto clearer = managed::RegisterClass(desc);
  engine::Scene& scene = eng().scene();
  // The clearing behaviour is added first so that its Update runs before the second one's, which
  // is then still due when the scene is cleared.
  scene.AddScript(scene.CreateGameObject("first"), clearer);
  scene.AddScript(scene.CreateGameObject("second"), late);
  Step();  // Start for both; the clear in Update
  // T.Clearer defines no Start, so the log opens with the second behaviour's. The clear then sends
  // that behaviour OnDestroy from inside the Update.
  EXPECT_EQ(Calls(), (Strings{"T.Late.Start", "T.Clearer.Update", "T.Late.OnDestroy"}))
      << "the cleared behaviour hears no Update, the new one is not started in the frame";
  ASSERT_EQ(scene.RootObjects().size(), 1u);
  EXPECT_EQ(scene.RootObjects()[0]->name, "fresh");
  Clear();
  Step();
  // The fresh behaviour gets its Start in the first full frame after it was made, ahead of its
  // first Update.
  EXPECT_EQ(Calls(), (Strings{"T.Late.Start", "T.Late.Update"}));
}

TEST_F(EngineTest, ObjectsOfAClassAreThoseOfItAndItsDerivedClassesInCreationOrder) {
  const auto base = RecorderClass("T.Base", {});
  managed::ClassDesc desc;
  desc.name = "T.Derived";
  desc.base_name = "T.Base";
  desc.instance_size = sizeof(RecorderLayout);
  const auto derived = managed::RegisterClass(desc);
  engine::Scene& scene = eng().scene();
  engine::GameObject* a = scene.CreateGameObject("a");
  // Object a gets the derived script first and b gets the base script first. The expected order
  // d1, b1, b2, d2 thus fits creation order and no grouping by class.
  const uint32_t d1 = scene.AddScript(a, derived)->wrapper;
  const uint32_t b1 = scene.AddScript(a, base)->wrapper;
  engine::GameObject* asset = scene.CreateGameObject("asset");
  // An object marked as an asset is left out of the look-up, and so is the script on it. Neither
  // shows up in the lists below.
  asset->asset = true;
  scene.AddScript(asset, derived, nullptr, false);
  engine::GameObject* b = scene.CreateGameObject("b");
  const uint32_t b2 = scene.AddScript(b, base)->wrapper;
  const uint32_t d2 = scene.AddScript(b, derived)->wrapper;

  EXPECT_EQ(scene.ObjectsOfClass(base), (Wrappers{d1, b1, b2, d2}));
  EXPECT_EQ(scene.ObjectsOfClass(derived), (Wrappers{d1, d2}));
  EXPECT_EQ(scene.ObjectsOfClass(engine::ManagedClass<engine::GameObject>()),
            (Wrappers{a->wrapper, b->wrapper}));
  // Handle 0 names no class and must match nothing, not everything.
  EXPECT_TRUE(scene.ObjectsOfClass(0).empty());
}

}  // namespace
}  // namespace engine_test
