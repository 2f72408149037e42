// The registry of component kinds: a kind registered in one place is made by AddComponent of its
// class, copied by Instantiate and told when it is destroyed.
#include <set>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

// A component of a kind of the test's own.
struct Gadget : engine::Component {
  // A copy starts from these defaults and the kind's copy function carries over this field alone,
  // so a copied charge beside a label still at "new" tells copying by the kind from copying the
  // whole record.
  int32_t charge = 5;
  std::string label = "new";
  bool initialised = false;
};

// Registers the Gadget kind around each test. The registry is reached through free functions
// rather than the engine, so what SetUp adds to it has to be taken out again in TearDown.
class ComponentKindTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal assertion returns only from the base's SetUp, so without this check the registration
    // would go on after a failed start. kind_ then stays null, which TearDown allows for.
    if (HasFatalFailure()) return;
    managed::ClassDesc gadget;
    gadget.name = "Test.Gadget";
    gadget.base_name = "UnityEngine.Component";
    gadget.instance_size = sizeof(engine::WrapperLayout);
    gadget_cls_ = managed::RegisterClass(gadget);
    // Copied from the first description with only the name and base changed. No kind names this
    // class, so finding one for it means going up to Test.Gadget.
    managed::ClassDesc big = gadget;
    big.name = "Test.BigGadget";
    big.base_name = "Test.Gadget";
    big_cls_ = managed::RegisterClass(big);
    // The destroy function captures this fixture, so the kind must not stay registered longer than
    // the fixture lives.
    kind_ = &engine::RegisterComponentKind<Gadget>({
        .name = "Gadget",
        .class_name = "Test.Gadget",
        .init = [](engine::Engine&, Gadget& g) { g.initialised = true; },
        .copy = [](const Gadget& from, Gadget& to) { to.charge = from.charge; },
        .destroy = [this](engine::Engine&, Gadget& g) { destroyed_.push_back(g.label); },
        .properties = {engine::Field("charge", &Gadget::charge)},
    });
  }
  void TearDown() override {
    // Null when SetUp stopped early. A kind left behind would hold a dead fixture and keep the
    // name "Gadget" taken for the next test.
    if (kind_) engine::UnregisterComponentKind(*kind_);
    EngineTest::TearDown();
  }

  managed::ClassHandle gadget_cls_ = 0, big_cls_ = 0;
  const engine::ComponentKind* kind_ = nullptr;
  // Labels in the order the kind's destroy function ran.
  Strings destroyed_;
};

TEST_F(ComponentKindTest, AddComponentOfTheClassOrADerivedOneMakesTheKind) {
  engine::GameObject* go = eng().scene().CreateGameObject("g");
  for (const managed::ClassHandle cls : {gadget_cls_, big_cls_}) {
    auto* g = dynamic_cast<Gadget*>(eng().scene().AddComponent(go, cls));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, kind_);
    EXPECT_TRUE(g->initialised);
    EXPECT_EQ(g->game_object, go);
    EXPECT_EQ(managed::ClassOf(g->wrapper), gadget_cls_) << "the wrapper is of the kind's class";
    EXPECT_EQ(eng().scene().FindAs<Gadget>(g->wrapper), g);
  }
  EXPECT_EQ(engine::ComponentKindForClass(big_cls_), kind_);
  EXPECT_EQ(engine::FindComponentKind("Gadget"), kind_);
  EXPECT_EQ(engine::ComponentKindOfType(typeid(Gadget)), kind_);
  // No class handle is given here, so the kind has to be found from the record type.
  EXPECT_EQ(eng().scene().Add<Gadget>(go)->kind, kind_);
  EXPECT_EQ(kind_->FindProperty("charge")->type, engine::PropertyType::kInt);
  // The label is a field of the record, but the registration lists only the charge as a property.
  EXPECT_EQ(kind_->FindProperty("label"), nullptr);
}

TEST_F(ComponentKindTest, InstantiateCopiesByTheKindAndTheCopyKeepsItsIdentity) {
  engine::GameObject* go = eng().scene().CreateGameObject("g");
  auto* g = eng().scene().Add<Gadget>(go);
  g->charge = 9;
  g->label = "original";
  const uint32_t copy_w = eng().scene().Instantiate(g->wrapper);
  auto* copy = eng().scene().FindAs<Gadget>(copy_w);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, g);
  EXPECT_NE(copy->id, g->id);
  // Only the component was passed to Instantiate, yet its copy sits on a new object, as that
  // object's last component.
  EXPECT_NE(copy->game_object, go);
  EXPECT_EQ(copy->game_object->components.back(), copy);
  EXPECT_EQ(copy->kind, kind_);
  EXPECT_EQ(copy->charge, 9) << "the kind copies the charge";
  EXPECT_EQ(copy->label, "new") << "and nothing else";
  EXPECT_FALSE(copy->initialised) << "a copy is not made anew";
  // The id is also kept in guest memory, 8 bytes into the wrapper, and must be the copy's own
  // there, not the original's.
  EXPECT_EQ(script().Read<int32_t>(copy_w + 8), copy->id);
}

TEST_F(ComponentKindTest, DestroyTellsTheKindOnceAtTheEndOfTheFrame) {
  engine::GameObject* go = eng().scene().CreateGameObject("g");
  eng().scene().Add<Gadget>(go, [](Gadget& g) { g.label = "alone"; });
  engine::GameObject* other = eng().scene().CreateGameObject("h");
  auto* with_object = eng().scene().Add<Gadget>(other);
  with_object->label = "with its object";
  eng().scene().Destroy(go->components.back()->wrapper);
  // This gadget is destroyed only through its object, and the kind must hear of it all the same.
  eng().scene().Destroy(other->wrapper);
  EXPECT_TRUE(destroyed_.empty());
  Step();
  EXPECT_EQ(destroyed_, (Strings{"alone", "with its object"}));
  // A second frame shows that the queue was emptied: no label is added twice.
  Step();
  EXPECT_EQ(destroyed_.size(), 2u);
}

TEST_F(ComponentKindTest, ANameIsRegisteredOnce) {
  engine::ComponentKind twin;
  twin.name = "Gadget";
  EXPECT_THROW(engine::RegisterComponentKind(std::move(twin)), std::invalid_argument);
}

TEST(ComponentKinds, TheEnginesKindsAreRegisteredWithTheirClasses) {
  std::set<std::string> names;
  for (const engine::ComponentKind* k : engine::ComponentKinds()) {
    names.insert(k->name + "=" + k->class_name);
    EXPECT_TRUE(k->make_record && k->copy) << k->name;
  }
  for (const char* expected :
       {"Camera=UnityEngine.Camera", "Renderer=UnityEngine.Renderer",
        "AudioSource=UnityEngine.AudioSource", "BoxCollider=UnityEngine.BoxCollider",
        "SphereCollider=UnityEngine.SphereCollider", "TextMesh=UnityEngine.TextMesh"}) {
    EXPECT_TRUE(names.count(expected)) << expected;
  }
  EXPECT_EQ(engine::ComponentKindOfType(typeid(engine::Collider)), nullptr)
      << "two kinds share the collider record";
}

}  // namespace
}  // namespace engine_test
