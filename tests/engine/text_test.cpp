// The engine's text component and renderer bounds, through the UnityEngine module's guest
// functions: the text's properties, a game object's renderer, world bounds of a mesh box and of
// a text block, Bounds' size, the unit vector, and copies made by Instantiate.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "player/engine/text.h"
#include "script/abi.h"
#include "script/guest.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using GuestVector3 = unity::Vector3;
using GuestBounds = unity::Bounds;
using GuestColor = unity::Colour;

// Calls guest functions by their UnityEngine names and checks the results against the engine's own
// objects. A guest reference is a uint32_t wrapper address: tests get one from AddText or an
// object's wrapper field, pass it to script().Call, and use scene().FindAs or FindGameObject to
// reach the native object behind it. Native fields are often set directly and then read back
// through the guest, so the two sides must share one state. The helpers here add texts, list
// renderers, fetch bounds and convert guest vectors.
class TextTest : public EngineTest {
 protected:
  uint32_t TextClass() { return managed::FindClass(engine::class_name::kTextMesh); }

  // Goes through the guest's AddComponent, so whatever the engine does when a script adds a text,
  // such as bringing a renderer, happens here too. Returns the new component's wrapper, which
  // callers pass on as the target of property calls.
  uint32_t AddText(engine::GameObject* go) {
    return script().Call<uint32_t>(Function("UnityEngine.GameObject::AddComponent(Type)"),
                                   go->wrapper, TextClass());
  }
  // The object's renderers.
  std::vector<engine::Renderer*> Renderers(engine::GameObject* go) {
    // Keeps the order of the object's component list, and stays empty when no component is a
    // renderer, so callers check the size or use at(0) before relying on an element.
    std::vector<engine::Renderer*> found;
    for (engine::Component* c : go->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) found.push_back(r);
    }
    return found;
  }
  GuestBounds Bounds(uint32_t renderer) {
    return script().Call<GuestBounds>(Function("UnityEngine.Renderer::get_bounds"), renderer);
  }
  engine::Vec3 Size(const GuestBounds& b) {
    // get_size is an instance method of a value type and takes the address of its Bounds, not the
    // value. The box is therefore first written into guest memory.
    const uint32_t at = script().Alloc(sizeof(GuestBounds));
    script::abi::WriteValue(at, b);
    const GuestVector3 v = script().Call<GuestVector3>(Function("UnityEngine.Bounds::get_size"), at);
    return {v.x, v.y, v.z};
  }
  static engine::Vec3 V(const GuestVector3& v) { return {v.x, v.y, v.z}; }
};

// Compares with a small absolute tolerance, because products such as 5 * 0.6 are not exact in
// floating point.
void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

TEST_F(TextTest, AddComponentMakesATextWithItsProperties) {
  engine::GameObject* go = eng().scene().CreateGameObject("Label");
  const uint32_t text = AddText(go);
  ASSERT_NE(text, 0u);
  EXPECT_TRUE(managed::IsInstanceOf(text, TextClass()));
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.GameObject::GetComponent(Type)"),
                                    go->wrapper, TextClass()),
            text);

  script().Call(Function("UnityEngine.TextMesh::set_text"), text, script().NewString("Ready"));
  EXPECT_EQ(script().ReadString(
                script().Call<uint32_t>(Function("UnityEngine.TextMesh::get_text"), text)),
            "Ready");
  // A null string reference is accepted and stored as an empty native string, so code that reads
  // the text needs no null case.
  script().Call(Function("UnityEngine.TextMesh::set_text"), text, 0u);
  EXPECT_EQ(eng().scene().FindAs<engine::TextMesh>(text)->text, "") << "null shows no text";

  // 0.5 and 0.25 have exact binary forms, so the values read back can be compared for equality.
  script().Call(Function("UnityEngine.TextMesh::set_color"), text, GuestColor{0.5f, 0.25f, 1, 1});
  const GuestColor c = script().Call<GuestColor>(Function("UnityEngine.TextMesh::get_color"), text);
  EXPECT_EQ(c.r.get(), 0.5f);
  EXPECT_EQ(c.g.get(), 0.25f);

  script().Call(Function("UnityEngine.TextMesh::set_fontSize"), text, 26);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.TextMesh::get_fontSize"), text), 26);
  script().Call(Function("UnityEngine.TextMesh::set_characterSize"), text, 0.25f);
  EXPECT_EQ(script().Call<float>(Function("UnityEngine.TextMesh::get_characterSize"), text), 0.25f);
  script().Call(Function("UnityEngine.TextMesh::set_lineSpacing"), text, 1.5f);
  EXPECT_EQ(script().Call<float>(Function("UnityEngine.TextMesh::get_lineSpacing"), text), 1.5f);
  // A material's wrapper serves as the font here: the property must hand back the very reference
  // it was given.
  const uint32_t font = eng().render().CreateMaterial("font-stand-in")->wrapper;
  script().Call(Function("UnityEngine.TextMesh::set_font"), text, font);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.TextMesh::get_font"), text), font);
}

TEST_F(TextTest, AnchorKeepsTheNineKnownValues) {
  const uint32_t text = AddText(eng().scene().CreateGameObject("Label"));
  for (int32_t anchor : {4, 8, 0}) {
    script().Call(Function("UnityEngine.TextMesh::set_anchor"), text, anchor);
    EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.TextMesh::get_anchor"), text), anchor);
  }
  // These are the nearest values outside the range 0 to 8. After either one the property reads 0,
  // so an out-of-range number never reaches the layout.
  for (int32_t unknown : {-1, 9}) {
    script().Call(Function("UnityEngine.TextMesh::set_anchor"), text, unknown);
    EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.TextMesh::get_anchor"), text), 0);
  }
}

TEST_F(TextTest, TextOperationsOnNullOrDeadTextRaiseNullReference) {
  const uint32_t text = AddText(eng().scene().CreateGameObject("Label"));
  // FindGameObject accepts a component's wrapper and yields the object that owns it. The frame
  // stepped afterwards matters, since Unity's Destroy takes effect after the current update, not
  // at the call.
  eng().scene().Destroy(eng().scene().FindGameObject(text)->wrapper);
  Step();
  // The dead text's address is not zero, so a null test alone would let it through; the engine
  // must notice that the object behind it is gone.
  for (uint32_t target : {0u, text}) {
    EXPECT_THROW(script().Call<uint32_t>(Function("UnityEngine.TextMesh::get_text"), target),
                 managed::ManagedException);
    // The null string is valid for a live text, so the exception here comes from the target.
    EXPECT_THROW(script().Call(Function("UnityEngine.TextMesh::set_text"), target, 0u),
                 managed::ManagedException);
  }
}

TEST_F(TextTest, RendererOfAnObjectAndOfAComponent) {
  engine::GameObject* with = eng().scene().CreateGameObject("With");
  const uint32_t text = AddText(with);
  // The text brought the renderer that draws it; a second text and an object that has its own
  // renderer get none more.
  ASSERT_EQ(Renderers(with).size(), 1u);
  engine::Renderer* r = Renderers(with).front();
  AddText(with);
  EXPECT_EQ(Renderers(with).size(), 1u);
  engine::GameObject* drawn = eng().scene().CreateGameObject("Drawn");
  // The renderer must be added before the text: AddText then finds one in place and leaves it as
  // the sole renderer.
  engine::Renderer* own = eng().render().AddRenderer(drawn);
  AddText(drawn);
  EXPECT_EQ(Renderers(drawn), std::vector<engine::Renderer*>{own});
  engine::GameObject* without = eng().scene().CreateGameObject("Without");
  // The object, its text and the renderer itself must lead to the same renderer. An object without
  // one gives null, while a null component raises an exception.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.GameObject::get_renderer"), with->wrapper),
            r->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Component::get_renderer"), text),
            r->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Component::get_renderer"), r->wrapper),
            r->wrapper);
  EXPECT_EQ(
      script().Call<uint32_t>(Function("UnityEngine.GameObject::get_renderer"), without->wrapper),
      0u);
  EXPECT_THROW(script().Call<uint32_t>(Function("UnityEngine.Component::get_renderer"), 0u),
               managed::ManagedException);
}

TEST_F(TextTest, MeshBoundsFollowPositionScaleAndRotation) {
  engine::GameObject* parent = eng().scene().CreateGameObject("Parent");
  parent->transform->local_position = {1, 2, 3};
  parent->transform->local_scale = {2, 2, 2};
  engine::GameObject* go = eng().scene().CreateGameObject("Box");
  // With false the child keeps its local values, so it sits at the parent's position {1, 2, 3}.
  // Its world scale becomes {2, 2, 2} times {1, 3, 1}, that is {2, 6, 2}.
  eng().scene().SetParent(go->transform, parent->transform, false);
  go->transform->local_scale = {1, 3, 1};
  engine::Renderer* r = eng().render().AddRenderer(go);
  r->mesh_size = {1, 1, 4};
  r->mesh_center = {0.5f, 0, 0};

  GuestBounds b = Bounds(r->wrapper);
  // The mesh centre is scaled before it is added: x is 1 + 0.5 * 2 = 2. The size is {1 * 2, 1 * 6,
  // 4 * 2}.
  ExpectNear(V(b.center), {2, 2, 3}, "centre: position + scaled centre");
  ExpectNear(Size(b), {2, 6, 8}, "size: mesh box times the world scale");

  // A quarter turn about y swaps x and z.
  go->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  b = Bounds(r->wrapper);
  ExpectNear(Size(b), {8, 6, 2}, "rotated");
  // The scaled offset {1, 0, 0} turns to {0, 0, -1}, which moves the centre from the position {1,
  // 2, 3} to {1, 2, 2}. The centre offset must therefore be rotated along with the box.
  ExpectNear(V(b.center), {1, 2, 2}, "rotated centre");
  const uint32_t at = script().Alloc(sizeof(GuestBounds));
  script::abi::WriteValue(at, b);
  ExpectNear(V(script().Call<GuestVector3>(Function("UnityEngine.Bounds::get_extents"), at)),
             {4, 3, 1}, "extents: half the size");
}

// An anchor and the centre expected for a text block of 3 by 1 units whose object stands at the
// origin.
struct AnchorCase {
  engine::TextAnchor anchor;
  engine::Vec3 center;
};

TEST_F(TextTest, TextBoundsComeFromTheTextAndItsAnchor) {
  engine::GameObject* go = eng().scene().CreateGameObject("Label");
  engine::TextMesh* text = eng().scene().FindAs<engine::TextMesh>(AddText(go));
  engine::Renderer* r = Renderers(go).at(0);
  text->text = "ABCDE";
  // Five glyphs of 0.6 ems, one line of 1 em; depth 0. The mesh box is not used.
  ExpectNear(Size(Bounds(r->wrapper)), {3, 1, 0}, "one line");
  // The anchor names the point of the block that lies on the object's position, with y pointing
  // up. For the upper left the centre is half the width to the right and half the height down: {3
  // / 2, -1 / 2}.
  const AnchorCase cases[] = {
      {engine::TextAnchor::kUpperLeft, {1.5f, -0.5f, 0}},
      {engine::TextAnchor::kMiddleCenter, {0, 0, 0}},
      {engine::TextAnchor::kLowerRight, {-1.5f, 0.5f, 0}},
      {engine::TextAnchor::kUpperCenter, {0, -0.5f, 0}},
  };
  for (const AnchorCase& c : cases) {
    text->anchor = c.anchor;
    ExpectNear(V(Bounds(r->wrapper).center), c.center, "anchor");
  }
  // The longest line sets the width; lines, line spacing, character and font size the rest.
  text->anchor = engine::TextAnchor::kMiddleCenter;
  // ABCD is the longest line, giving 4 * 0.6 = 2.4, and three lines of 1 em give a height of 3.
  text->text = "AB\nABCD\nA";
  ExpectNear(Size(Bounds(r->wrapper)), {2.4f, 3, 0}, "three lines");
  text->line_spacing = 2;
  text->character_size = 0.5f;
  text->font_size = 26;
  // Font size 26 is twice the default and character size 0.5 halves it, so an em is 1 again and
  // the width stays 2.4. Spacing multiplies the whole height, the last line included: 3 * 2 = 6.
  ExpectNear(Size(Bounds(r->wrapper)), {2.4f, 6, 0}, "spacing, size");
  text->text = "";
  // Empty text has no line at all, so the height is 0 even though the spacing of 2 is still set.
  ExpectNear(Size(Bounds(r->wrapper)), {0, 0, 0}, "no text");
  // The t may follow the escape directly because it is no hex digit; a letter from a to f would be
  // read as part of the escape. Three characters give 3 * 0.6 = 1.8, and one line at spacing 2
  // gives 2.
  text->text = "\xC3\xA9t\xC3\xA9";  // three characters in five bytes
  ExpectNear(Size(Bounds(r->wrapper)), {1.8f, 2, 0}, "characters, not bytes");
}

TEST_F(TextTest, InstantiateCopiesTheTextAndTheMeshBox) {
  engine::GameObject* go = eng().scene().CreateGameObject("Label");
  engine::TextMesh* text = eng().scene().FindAs<engine::TextMesh>(AddText(go));
  text->text = "Copy me";
  text->character_size = 0.2f;
  text->anchor = engine::TextAnchor::kLowerLeft;
  engine::GameObject* plate = eng().scene().CreateGameObject("Plate");
  // The plate hangs below the label, so the copy must include children and their components, not
  // just the object passed in.
  eng().scene().SetParent(plate->transform, go->transform, false);
  eng().render().AddRenderer(plate)->mesh_size = {3, 0.5f, 2};

  const uint32_t copy =
      script().Call<uint32_t>(Function("UnityEngine.Object::Instantiate"), go->wrapper);
  engine::GameObject* made = eng().scene().FindGameObject(copy);
  ASSERT_NE(made, nullptr);
  auto* copied = dynamic_cast<engine::TextMesh*>(eng().scene().GetComponent(made, TextClass()));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, text);
  // The copied component must point back at the new object; a field-by-field copy would leave it
  // pointing at the source.
  EXPECT_EQ(copied->game_object, made);
  EXPECT_EQ(copied->text, "Copy me");
  EXPECT_EQ(copied->character_size, 0.2f);
  EXPECT_EQ(copied->anchor, engine::TextAnchor::kLowerLeft);
  // at(0) throws if the child was not copied, so a missing plate ends the test instead of reading
  // past the list.
  auto* copied_plate = dynamic_cast<engine::Renderer*>(eng().scene().GetComponent(
      made->transform->children.at(0)->game_object, engine::ManagedClass<engine::Renderer>()));
  ASSERT_NE(copied_plate, nullptr);
  EXPECT_EQ(copied_plate->mesh_size, (engine::Vec3{3, 0.5f, 2}));
  // The copy's text is its own.
  copied->text = "Changed";
  EXPECT_EQ(text->text, "Copy me");
}

TEST_F(TextTest, UnitVectorAndMaterialSetter) {
  const GuestVector3 one = script().Call<GuestVector3>(Function("UnityEngine.Vector3::get_one"));
  EXPECT_EQ(V(one), (engine::Vec3{1, 1, 1}));

  engine::Renderer* r = eng().render().AddRenderer(eng().scene().CreateGameObject("R"));
  engine::Material* m = eng().render().CreateMaterial("Own");
  script().Call(Function("UnityEngine.Renderer::set_material"), r->wrapper, m->wrapper);
  // The setter puts the given material itself into the first slot, so the pointers are equal.
  EXPECT_EQ(r->materials.front(), m);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Renderer::get_material"), r->wrapper),
            m->wrapper)
      << "a set material is the renderer's own: no further copy";
}

}  // namespace
}  // namespace engine_test
