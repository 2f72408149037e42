// The UnityEngine module's plain field properties, every line of its table (properties.inc):
// each getter and setter is at its listed address under its guest name, the setter writes and the
// getter reads the very engine field the line names, and an instance property of a dead object
// raises the null reference.
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "engine_fixture.h"
#include "player/engine/effects.h"
#include "player/engine/lights.h"
#include "script/guest.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// The guest types of the table, as the test passes and reads them (a colour and a rectangle as
// four floats, like a rotation).
using StringRef = managed::StringRef;
using Vector3 = unity::Vector3;
using Quaternion = unity::Quaternion;
using Colour = Quaternion;
using Rect = Quaternion;

// Two distinct values of a guest type, what travels for it, and how a result compares.
template <typename T>
struct Sample {
  using Wire = T;
  // For bool these give true and false, and for an unsigned type such as a wrapper address 1 and
  // 0. A and B must differ for each type, since RoundTrip and Change both count on having two
  // values that can be told apart.
  static Wire A(testing_support::ScriptRuntime&) { return T(1); }
  static Wire B(testing_support::ScriptRuntime&) { return T(0); }
  static bool Same(testing_support::ScriptRuntime&, const Wire& a, const Wire& b) { return a == b; }
};
// Both values are exact in binary, so a plain == is enough as long as the value is copied and not
// computed with.
template <>
struct Sample<float> {
  using Wire = float;
  static float A(testing_support::ScriptRuntime&) { return 2.5f; }
  static float B(testing_support::ScriptRuntime&) { return -0.75f; }
  static bool Same(testing_support::ScriptRuntime&, float a, float b) { return a == b; }
};
// The negative value shows that the sign survives the way to the field and back.
template <>
struct Sample<int32_t> {
  using Wire = int32_t;
  static int32_t A(testing_support::ScriptRuntime&) { return 7; }
  static int32_t B(testing_support::ScriptRuntime&) { return -3; }
  static bool Same(testing_support::ScriptRuntime&, int32_t a, int32_t b) { return a == b; }
};
// What travels is an address, but AsWire makes a new guest string for a field it reads, so
// comparing addresses would fail on equal texts. Same therefore compares what the two strings
// contain.
template <>
struct Sample<StringRef> {
  using Wire = uint32_t;  // the string's address
  static uint32_t A(testing_support::ScriptRuntime& s) { return s.NewString("Sample"); }
  static uint32_t B(testing_support::ScriptRuntime& s) { return s.NewString(""); }
  static bool Same(testing_support::ScriptRuntime& s, uint32_t a, uint32_t b) {
    return s.ReadString(a) == s.ReadString(b);
  }
};
// The three components differ within each sample, so swapped axes show up as a mismatch.
template <>
struct Sample<Vector3> {
  using Wire = Vector3;
  static Vector3 A(testing_support::ScriptRuntime&) { return {1.0f, -2.0f, 3.5f}; }
  static Vector3 B(testing_support::ScriptRuntime&) { return {0.0f, 0.25f, -8.0f}; }
  static bool Same(testing_support::ScriptRuntime&, const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};
// Colour and Rect are aliases of Quaternion, so this one specialization serves all three. A is of
// unit length and B is not, so a setter that normalised what it is given would fail on B.
template <>
struct Sample<Quaternion> {
  using Wire = Quaternion;
  static Quaternion A(testing_support::ScriptRuntime&) { return {0.0f, 0.6f, 0.0f, 0.8f}; }
  static Quaternion B(testing_support::ScriptRuntime&) { return {0.5f, 0.25f, 0.125f, 1.0f}; }
  static bool Same(testing_support::ScriptRuntime&, const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// The engine and runtime of the running test, for the table's look-ups below.
engine::Engine* g_engine = nullptr;
// These are globals because the macros below build lambdas without captures, which is what lets
// them convert to the plain function pointers in Line. Such a lambda gets only a wrapper and must
// find the engine and the runtime here. SetUp fills both and TearDown clears them.
testing_support::ScriptRuntime* g_runtime = nullptr;

// The table's look-ups, as the test reads the engine's records (of live objects only).
template <typename T>
T& Record(uint32_t wrapper) {
  T* record = g_engine->scene().FindAs<T>(wrapper);
  EXPECT_NE(record, nullptr);
  return *record;
}
engine::GameObject& NeedGameObject(uint32_t w) { return *g_engine->scene().FindGameObject(w); }
engine::Component& NeedComponent(uint32_t w) { return Record<engine::Component>(w); }
engine::Transform& NeedTransform(uint32_t w) { return Record<engine::Transform>(w); }
engine::Behaviour& NeedBehaviour(uint32_t w) { return Record<engine::Behaviour>(w); }
engine::Renderer& NeedRenderer(uint32_t w) { return Record<engine::Renderer>(w); }
engine::Camera& NeedCamera(uint32_t w) { return Record<engine::Camera>(w); }
engine::AudioSource& NeedAudioSource(uint32_t w) { return Record<engine::AudioSource>(w); }
engine::AudioClip& NeedAudioClip(uint32_t w) { return Record<engine::AudioClip>(w); }
engine::Animation& NeedAnimation(uint32_t w) { return Record<engine::Animation>(w); }
engine::AnimationClip& NeedAnimationClip(uint32_t w) { return Record<engine::AnimationClip>(w); }
engine::TextMesh& NeedTextMesh(uint32_t w) { return Record<engine::TextMesh>(w); }
engine::Collider& NeedCollider(uint32_t w) { return Record<engine::Collider>(w); }
// Box and sphere colliders share the engine's Collider record, so these look-ups differ from
// NeedCollider only in the name a table line can use.
engine::Collider& NeedBoxCollider(uint32_t w) { return Record<engine::Collider>(w); }
engine::Collider& NeedSphereCollider(uint32_t w) { return Record<engine::Collider>(w); }
engine::Rigidbody& NeedRigidbody(uint32_t w) { return Record<engine::Rigidbody>(w); }
engine::Joint& NeedJoint(uint32_t w) { return Record<engine::Joint>(w); }
engine::SpringJoint& NeedSpringJoint(uint32_t w) { return Record<engine::SpringJoint>(w); }
engine::RenderTexture& NeedRenderTexture(uint32_t w) { return Record<engine::RenderTexture>(w); }
engine::CharacterController& NeedCharacterController(uint32_t w) {
  return Record<engine::CharacterController>(w);
}
engine::ParticleSystem& NeedParticleSystem(uint32_t w) {
  return Record<engine::ParticleSystem>(w);
}
engine::ParticleEmitter& NeedParticleEmitter(uint32_t w) {
  return Record<engine::ParticleEmitter>(w);
}
engine::ParticleAnimator& NeedParticleAnimator(uint32_t w) {
  return Record<engine::ParticleAnimator>(w);
}
engine::Light& NeedLight(uint32_t w) { return Record<engine::Light>(w); }
engine::MeshFilter& NeedMeshFilter(uint32_t w) { return Record<engine::MeshFilter>(w); }
// The look-ups of static lines take no wrapper, because the static macros expand to
// lookup().member.
engine::Engine& Current() { return *g_engine; }
engine::Time& CurrentTime() { return g_engine->time(); }
engine::Rendering& CurrentRendering() { return g_engine->render(); }
engine::MusicControl& CurrentMusicControl() { return g_engine->audio().music_control(); }

// An engine field as the guest type travels.
template <typename T, typename E>
typename Sample<T>::Wire AsWire(const E& value) {
  // This test is on the guest type T, while the branches after it go by the engine type E. It has
  // to be so for four floats: a rotation, a colour and a rectangle have the same T, and only E
  // tells which members to copy.
  if constexpr (std::is_same_v<T, StringRef>) {
    return g_runtime->NewString(value);
  } else if constexpr (std::is_pointer_v<E>) {
    // An engine pointer travels as the wrapper address of the record it points to, and a null
    // pointer as 0.
    return value ? value->wrapper : 0u;
  } else if constexpr (std::is_same_v<E, engine::Vec3>) {
    return Vector3{value.x, value.y, value.z};
  } else if constexpr (std::is_same_v<E, engine::Quat>) {
    return Quaternion{value.x, value.y, value.z, value.w};
  } else if constexpr (std::is_same_v<E, engine::Color>) {
    // Red, green, blue and alpha land in x, y, z and w, so alpha is compared as w.
    return Quaternion{value.r, value.g, value.b, value.a};
  } else if constexpr (std::is_same_v<E, engine::Rect>) {
    // Width and height take the places of z and w; they are sizes, not the far corner.
    return Quaternion{value.x, value.y, value.width, value.height};
  } else {
    // Numbers, bools and enums end here. An enum field such as a text anchor becomes its number
    // when the line's type is an integer.
    return static_cast<T>(value);
  }
}

// Line's function pointers take a PropertiesTest, and the functions of PropertiesTest take a Line,
// so one of the two must be declared ahead.
class PropertiesTest;

// One line of the table with its type erased: the macros pick the C++ type once, and the tests
// then loop over plain function pointers. The macros fill the members by position, so a change of
// their order here must be made in all four macros.
struct Line {
  const char* cls;
  const char* name;
  uint32_t getter;
  uint32_t setter;  // 0: read only
  // Decides whether the getter and setter calls pass self as their first argument.
  bool is_static;
  void (*check)(PropertiesTest&, const Line&, uint32_t self);
  // Null for static lines, which have no object that could die. The argument is a destroyed
  // object's wrapper or 0.
  void (*raises_when_dead)(PropertiesTest&, const Line&, uint32_t dead);
  std::string (*show)(PropertiesTest&, const Line&, uint32_t self);  // what the getter reads
  // Null for read only lines.
  void (*change)(PropertiesTest&, const Line&, uint32_t self);       // the setter, to a new value
};

// The checks are static members so that their addresses fit the plain function pointers in Line,
// and public because the table's lambdas call them from outside the class. The fixture comes in as
// the parameter t instead.
class PropertiesTest : public EngineTest {
 public:
  // The setter's values reach the field, and the getter reads the field back.
  template <typename T, typename Field>
  static void RoundTrip(PropertiesTest& t, const Line& line, uint32_t self, Field field);
  // The getter reads the field.
  template <typename T, typename Field>
  static void Reads(PropertiesTest& t, const Line& line, uint32_t self, Field field);
  // Calls the getter alone; the setter of a dead object is not tried.
  template <typename T>
  static void RaisesWhenDead(PropertiesTest& t, const Line& line, uint32_t dead);
  // Gives the value as text, so that lines of different types can be kept side by side in one map
  // and compared before and after a change.
  template <typename T>
  static std::string Show(PropertiesTest& t, const Line& line, uint32_t self);
  template <typename T>
  static void Change(PropertiesTest& t, const Line& line, uint32_t self);

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_engine = engine_.get();
    g_runtime = &script();
    // Distinct values for what the table only reads.
    engine::Time& time = eng().time();
    // A getter that reads a neighbouring field must give a wrong answer. If the delta_time getter
    // read fixed_delta_time, it would return 0.03 where the field holds 0.125, and Reads would
    // fail.
    time.delta_time = 0.125f;
    time.fixed_delta_time = 0.03f;
    time.time = 4.5f;
    time.frame_count = 12;
    time.time_scale = 0.5f;
    eng().set_debug_build(true);
    eng().audio().music_control().game_music_allowed = false;
  }
  void TearDown() override {
    // Cleared before the base class tears down, so the look-ups hold no pointer into an engine
    // whose test is over.
    g_engine = nullptr;
    g_runtime = nullptr;
    EngineTest::TearDown();
  }

  // An object of the class, made on a game object of its own; 0 for a static property.
  uint32_t Instance(const std::string& cls) {
    engine::GameObject* go = eng().scene().CreateGameObject("instance of " + cls);
    // Set before any component is added, because the maker functions below run only at the end of
    // this method.
    go->layer = 9;
    go->active_self = false;
    engine::GameObject* parent = eng().scene().CreateGameObject("parent");
    // With a parent in place, a look-up of the transform's parent yields a wrapper and not 0.
    eng().scene().SetParent(go->transform, parent->transform);
    // The map holds functions and not wrappers, so only the requested kind is made and the game
    // object gets no other component from here. Capturing by reference is fine because the chosen
    // function is called before this method returns. The general classes get a concrete object: a
    // renderer for Component, a camera for Behaviour, a box collider for Collider, a spring joint
    // for Joint and a render texture for Texture.
    const std::map<std::string, std::function<uint32_t()>> make = {
        {"GameObject", [&] { return go->wrapper; }},
        {"Transform", [&] { return go->transform->wrapper; }},
        {"Component", [&] { return eng().render().AddRenderer(go)->wrapper; }},
        {"Behaviour", [&] { return eng().render().AddCamera(go)->wrapper; }},
        {"Camera", [&] { return eng().render().AddCamera(go)->wrapper; }},
        {"Renderer", [&] { return eng().render().AddRenderer(go)->wrapper; }},
        {"AudioSource",
         [&] {
           // The values go straight into the record, not through guest setters, so that a read
           // only line has something to tell apart: volume 0.375 and time 0.625 cannot be mistaken
           // for each other.
           engine::AudioSource* a = eng().audio().AddSource(go);
           a->clip = 0x1234;
           a->volume = 0.375f;
           a->playing = true;
           a->time = 0.625f;
           return a->wrapper;
         }},
        {"AudioClip", [&] { return eng().audio().CreateClip("clip", 2.0f)->wrapper; }},
        {"Animation", [&] { return eng().animations().AddAnimation(go)->wrapper; }},
        {"AnimationClip",
         [&] { return eng().animations().CreateClip("clip", 2.0f, engine::WrapMode::kLoop)->wrapper; }},
        {"TextMesh",
         [&] {
           auto* text = eng().text().Add(go);
           text->anchor = engine::TextAnchor::kLowerCenter;
           return text->wrapper;
         }},
        {"Collider", [&] { return eng().physics().AddBoxCollider(go)->wrapper; }},
        {"BoxCollider", [&] { return eng().physics().AddBoxCollider(go)->wrapper; }},
        {"SphereCollider", [&] { return eng().physics().AddSphereCollider(go)->wrapper; }},
        {"Rigidbody", [&] { return eng().physics().AddRigidbody(go)->wrapper; }},
        {"Joint", [&] { return eng().physics().AddSpringJoint(go)->wrapper; }},
        {"SpringJoint", [&] { return eng().physics().AddSpringJoint(go)->wrapper; }},
        {"RenderTexture",
         [&] { return eng().render().CreateRenderTexture(64, 32, 16, 0)->wrapper; }},
        {"Texture", [&] { return eng().render().CreateRenderTexture(8, 4, 0, 0)->wrapper; }},
        {"ParticleSystem",
         [&] {
           engine::ParticleSystem* p = engine::AddParticleSystem(eng(), go);
           p->duration = 2.5f;
           return p->wrapper;
         }},
        {"ParticleEmitter",
         [&] {
           engine::ParticleEmitter* p = engine::AddParticleEmitter(eng(), go);
           // Different bounds, so a getter of the minimum that read the maximum would return 7
           // instead of 3.
           p->min_emission = 3.0f;
           p->max_emission = 7.0f;
           return p->wrapper;
         }},
        {"ParticleAnimator",
         [&] {
           engine::ParticleAnimator* p = engine::AddParticleAnimator(eng(), go);
           p->size_grow = 0.25f;
           return p->wrapper;
         }},
        {"Light",
         [&] {
           engine::Light* l = engine::AddLight(eng(), go);
           l->intensity = 0.5f;
           l->range = 4.0f;
           return l->wrapper;
         }},
        {"MeshFilter", [&] { return engine::AddMeshFilter(eng(), go)->wrapper; }},
        {"CharacterController",
         [&] {
           engine::CharacterController* c = eng().physics().AddCharacterController(go);
           // These are written by hand, so no physics step is needed to get a grounded controller
           // with a velocity. The velocity's components all differ, which exposes swapped axes.
           c->is_grounded = true;
           c->velocity = {0.5f, -1, 2};
           c->collision_flags = 5;
           return c->wrapper;
         }},
    };
    auto it = make.find(cls);
    // A class that the table names must have an entry in the map above. The failure names the
    // missing class, and the test is not stopped by it.
    if (it == make.end()) {
      ADD_FAILURE() << "no instance of " << cls;
      return 0;
    }
    return it->second();
  }
};

// Field reads the engine record directly, without the getter. A getter and setter that agree with
// each other but use the wrong field would pass a check of the getter alone; the check of the
// field catches them.
template <typename T, typename Field>
void PropertiesTest::RoundTrip(PropertiesTest& t, const Line& line, uint32_t self, Field field) {
  using S = Sample<T>;
  using Wire = typename S::Wire;
  testing_support::ScriptRuntime& s = t.script();
  // Two values are needed because a setter that does nothing could pass with one. If a float field
  // already held 2.5, the first pass would succeed, but the second expects -0.75 and would still
  // find 2.5.
  for (const Wire& value : {S::A(s), S::B(s)}) {
    Wire read{};
    if (line.is_static) {
      s.Call(line.setter, value);
      read = s.Call<Wire>(line.getter);
    } else {
      // An instance method takes its object's wrapper as the first guest argument, ahead of the
      // value.
      s.Call(line.setter, self, value);
      read = s.Call<Wire>(line.getter, self);
    }
    EXPECT_TRUE(S::Same(s, field(self), value)) << line.cls << "." << line.name << ": the field";
    EXPECT_TRUE(S::Same(s, read, value)) << line.cls << "." << line.name << ": the getter";
  }
}

// The expected value is whatever the engine holds at that moment, so this check is only as sharp
// as the values set up beforehand. Two fields both left at 0 could be swapped without a failure,
// which is why SetUp and Instance write distinct ones.
template <typename T, typename Field>
void PropertiesTest::Reads(PropertiesTest& t, const Line& line, uint32_t self, Field field) {
  using S = Sample<T>;
  using Wire = typename S::Wire;
  testing_support::ScriptRuntime& s = t.script();
  const Wire read = line.is_static ? s.Call<Wire>(line.getter) : s.Call<Wire>(line.getter, self);
  EXPECT_TRUE(S::Same(s, read, field(self))) << line.cls << "." << line.name;
}

template <typename T>
std::string PropertiesTest::Show(PropertiesTest& t, const Line& line, uint32_t self) {
  using Wire = typename Sample<T>::Wire;
  testing_support::ScriptRuntime& s = t.script();
  const Wire read = line.is_static ? s.Call<Wire>(line.getter) : s.Call<Wire>(line.getter, self);
  if constexpr (std::is_same_v<T, StringRef>) {
    // The text is returned and not the address, because two reads of an unchanged string may give
    // different addresses.
    return s.ReadString(read);
  } else if constexpr (std::is_same_v<Wire, Vector3>) {
    return std::to_string(read.x) + "," + std::to_string(read.y) + "," + std::to_string(read.z);
  } else if constexpr (std::is_same_v<Wire, Quaternion>) {
    return std::to_string(read.x) + "," + std::to_string(read.y) + "," + std::to_string(read.z) +
           "," + std::to_string(read.w);
  } else {
    // Numbers compare as printed: a float of 2.5 gives "2.500000" and a bool gives "1" or "0".
    // Floats that differ by less than the six printed decimals would look equal, but the samples
    // lie much further apart.
    return std::to_string(read);
  }
}

// The new value must differ from the present one, or the test that expects the getter's result to
// change would fail for a correct setter.
template <typename T>
void PropertiesTest::Change(PropertiesTest& t, const Line& line, uint32_t self) {
  using S = Sample<T>;
  using Wire = typename S::Wire;
  testing_support::ScriptRuntime& s = t.script();
  const Wire now = line.is_static ? s.Call<Wire>(line.getter) : s.Call<Wire>(line.getter, self);
  const Wire a = S::A(s);
  // An int property that reads 7 is set to -3, and one that reads anything else is set to 7.
  const Wire value = S::Same(s, now, a) ? S::B(s) : a;
  if (line.is_static) {
    s.Call(line.setter, value);
  } else {
    s.Call(line.setter, self, value);
  }
}

// Passes only if the getter throws a ManagedException of the null reference kind. A normal return
// is reported as a failure, and an exception of another type is not caught here and leaves the
// function.
template <typename T>
void PropertiesTest::RaisesWhenDead(PropertiesTest& t, const Line& line, uint32_t dead) {
  try {
    t.script().Call<typename Sample<T>::Wire>(line.getter, dead);
    ADD_FAILURE() << line.cls << "." << line.name << " raised nothing";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kNullReference) << line.cls << "." << line.name;
  }
}

// Addresses are written in the table as bare hex digits: 1A2B is pasted into 0x1A2Bu. The lookup
// and member arguments are pasted as source text into lookup(w).member, so a misspelt field fails
// to compile. The closing comma separates the array elements.
#define ENGINE_PROPERTY(get, set, Class, name, lookup, member, Type)                             \
  {#Class,                                                                                       \
   #name,                                                                                        \
   0x##get##u,                                                                                   \
   0x##set##u,                                                                                   \
   false,                                                                                        \
   [](PropertiesTest& t, const Line& line, uint32_t self) {                                      \
     PropertiesTest::RoundTrip<Type>(t, line, self,                                              \
                                     [](uint32_t w) { return AsWire<Type>(lookup(w).member); }); \
   },                                                                                            \
   &PropertiesTest::RaisesWhenDead<Type>,                                                        \
   &PropertiesTest::Show<Type>,                                                                  \
   &PropertiesTest::Change<Type>},
// With no setter to call, the check is Reads instead of RoundTrip. The setter is 0 and the last
// pointer null, and the tests look at these to skip the line where a setter is needed.
#define ENGINE_GETTER(get, Class, name, lookup, member, Type)                                \
  {#Class,                                                                                   \
   #name,                                                                                    \
   0x##get##u,                                                                               \
   0,                                                                                        \
   false,                                                                                    \
   [](PropertiesTest& t, const Line& line, uint32_t self) {                                  \
     PropertiesTest::Reads<Type>(t, line, self,                                              \
                                 [](uint32_t w) { return AsWire<Type>(lookup(w).member); }); \
   },                                                                                        \
   &PropertiesTest::RaisesWhenDead<Type>,                                                    \
   &PropertiesTest::Show<Type>,                                                              \
   nullptr},
// The 0 passed as self only fills the parameter: the calls for a static line leave it out, and the
// lambda ignores it.
#define ENGINE_STATIC_PROPERTY(get, set, Class, name, lookup, member, Type)                   \
  {#Class,                                                                                    \
   #name,                                                                                     \
   0x##get##u,                                                                                \
   0x##set##u,                                                                                \
   true,                                                                                      \
   [](PropertiesTest& t, const Line& line, uint32_t) {                                        \
     PropertiesTest::RoundTrip<Type>(t, line, 0,                                              \
                                     [](uint32_t) { return AsWire<Type>(lookup().member); }); \
   },                                                                                         \
   nullptr,                                                                                   \
   &PropertiesTest::Show<Type>,                                                               \
   &PropertiesTest::Change<Type>},
// Neither an object that could die nor a setter, so both of those pointers are null and only the
// check and the show function remain.
#define ENGINE_STATIC_GETTER(get, Class, name, lookup, member, Type)                      \
  {#Class,                                                                                \
   #name,                                                                                 \
   0x##get##u,                                                                            \
   0,                                                                                     \
   true,                                                                                  \
   [](PropertiesTest& t, const Line& line, uint32_t) {                                    \
     PropertiesTest::Reads<Type>(t, line, 0,                                              \
                                 [](uint32_t) { return AsWire<Type>(lookup().member); }); \
   },                                                                                     \
   nullptr,                                                                               \
   &PropertiesTest::Show<Type>,                                                           \
   nullptr},
// The included table expands through the four macros above into the elements of this array, so the
// look-up functions and macros have to come before it. The macros are undefined right after.
const Line kLines[] = {
#include "properties.inc"
};
#undef ENGINE_PROPERTY
#undef ENGINE_GETTER
#undef ENGINE_STATIC_PROPERTY
#undef ENGINE_STATIC_GETTER

TEST_F(PropertiesTest, EveryLineIsAtItsAddressUnderItsName) {
  for (const Line& line : kLines) {
    // For a line of class Light named range, the names looked up are UnityEngine.Light::get_range
    // and UnityEngine.Light::set_range.
    const std::string prefix = std::string("UnityEngine.") + line.cls + "::";
    EXPECT_EQ(scripting::FindFunction(prefix + "get_" + line.name), line.getter) << line.name;
    // A read only line has no setter name to look up.
    if (line.setter) {
      EXPECT_EQ(scripting::FindFunction(prefix + "set_" + line.name), line.setter) << line.name;
    }
  }
}

TEST_F(PropertiesTest, TheSetterWritesAndTheGetterReadsTheFieldOfTheLine) {
  // Each instance line gets a new object, so nothing an earlier line wrote to its own object
  // carries over. Static lines share the one engine of the test and find what earlier setters left
  // there, which does no harm since RoundTrip writes its own values and Reads compares with the
  // current field.
  for (const Line& line : kLines) line.check(*this, line, line.is_static ? 0 : Instance(line.cls));
}

// Two lines of one class that name one field by mistake show here: a setter changes what its own
// getter reads and nothing any other getter of the class reads.
TEST_F(PropertiesTest, EachSetterChangesOnlyItsOwnProperty) {
  for (const Line& changed : kLines) {
    if (!changed.change) continue;
    // One object serves all the lines of the class that are read below; static lines ignore it.
    const uint32_t self = changed.is_static ? 0 : Instance(changed.cls);
    // Keyed by the line's address, which is stable because kLines is a fixed array.
    std::map<const Line*, std::string> before;
    for (const Line& line : kLines) {
      // The class names are compared as strings, since equal literals need not share an address.
      if (std::string(line.cls) == changed.cls) before[&line] = line.show(*this, line, self);
    }
    changed.change(*this, changed, self);
    for (const auto& [line, shown] : before) {
      const std::string now = line->show(*this, *line, self);
      // Suppose two float lines, volume and pitch, both named the volume field, and it held 1.
      // Setting volume would turn pitch's text from "1.000000" to "2.500000" as well, and the
      // comparison in the other branch would fail and name both.
      if (line == &changed) {
        EXPECT_NE(now, shown) << changed.cls << "." << changed.name;
      } else {
        EXPECT_EQ(now, shown) << changed.cls << "." << changed.name << " changed " << line->name;
      }
    }
  }
}

TEST_F(PropertiesTest, AnInstancePropertyOfADeadObjectRaisesNullReference) {
  for (const Line& line : kLines) {
    // Static lines have no object to destroy.
    if (!line.raises_when_dead) continue;
    const uint32_t self = Instance(line.cls);
    engine::GameObject* go = eng().scene().FindGameObject(self);
    // If the wrapper leads to a game object, that object is destroyed; otherwise the wrapper
    // itself is, as for an asset that sits on no game object.
    eng().scene().Destroy(go ? go->wrapper : self);
    // The getter is called only after a step, so the test does not depend on Destroy taking effect
    // at once.
    Step();
    line.raises_when_dead(*this, line, self);
    // A guest null, address 0, must raise the same exception as the wrapper of a destroyed object.
    line.raises_when_dead(*this, line, 0);
  }
}

}  // namespace
}  // namespace engine_test
