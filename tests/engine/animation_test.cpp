// Animation components and curves: playing, stopping and cross-fading clips through their states,
// the wrap modes at a clip's end, playing automatically, Instantiate's copy, scene data, and the
// curve's evaluation between its keys, through the UnityEngine module's guest functions.
#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "player/engine/scene_data.h"
#include "player/managed/array.h"
#include "script/abi.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::WrapMode;

// Drives animation components as a script would, by calling guest functions looked up by their
// signature, while the objects and clips themselves are made directly in the engine. Time moves
// only through Step, so each expected time or weight follows from the seconds stepped. The helpers
// take a clip's name or a state's address and hide the guest calls.
class AnimationTest : public EngineTest {
 protected:
  // An object with an animation component holding clips "Idle" (1 s, the default clip) and
  // "Run" (2 s), not playing automatically.
  engine::Animation* Animated() {
    engine::GameObject* go = eng().scene().CreateGameObject("animated");
    engine::Animation* a = eng().animations().AddAnimation(go);
    // Off, so that a Step does not start Idle by itself and a test sees only the clips it played.
    a->play_automatically = false;
    a->clip = eng().animations().CreateClip("Idle", 1.0f)->wrapper;
    // The order matters to the tests: clips[0] is Idle and clips[1] is Run. The list holds the
    // clips' wrapper addresses, the form in which guest functions return them.
    a->clips = {a->clip, eng().animations().CreateClip("Run", 2.0f)->wrapper};
    return a;
  }
  uint32_t Text(const char* text) { return managed::NewStringUtf8(text).address; }
  // The state's guest address, or 0 when the component has no clip of that name.
  uint32_t StateOf(engine::Animation* a, const char* name) {
    return script().Call<uint32_t>(Function("UnityEngine.Animation::get_Item(string)"), a->wrapper,
                                   Text(name));
  }
  bool Playing(engine::Animation* a, const char* name) {
    return script().Call<bool>(Function("UnityEngine.Animation::IsPlaying(string)"), a->wrapper,
                               Text(name));
  }
  // Builds the getter's name from the property, so "time" calls get_time. The result is read as a
  // float, so only float properties may be asked for this way.
  float StateFloat(const char* property, uint32_t state) {
    return script().Call<float>(Function((std::string("UnityEngine.AnimationState::get_") + property).c_str()),
                                state);
  }
};

TEST_F(AnimationTest, PlayStopAndIsPlayingByClipName) {
  engine::Animation* a = Animated();
  const uint32_t play = Function("UnityEngine.Animation::Play(string)");
  const uint32_t is_playing = Function("UnityEngine.Animation::get_isPlaying");
  EXPECT_FALSE(script().Call<bool>(is_playing, a->wrapper));
  // An unknown name is reported by the return value and must leave the component idle, as the next
  // check confirms.
  EXPECT_FALSE(script().Call<bool>(play, a->wrapper, Text("Jump"))) << "no such clip";
  EXPECT_FALSE(script().Call<bool>(is_playing, a->wrapper));

  EXPECT_TRUE(script().Call<bool>(play, a->wrapper, Text("Run")));
  EXPECT_TRUE(Playing(a, "Run"));
  EXPECT_FALSE(Playing(a, "Idle"));
  EXPECT_TRUE(script().Call<bool>(is_playing, a->wrapper));
  Step(0.3f);
  // At the state's normal speed of 1 the time equals the seconds stepped.
  EXPECT_NEAR(StateFloat("time", StateOf(a, "Run")), 0.3f, 1e-5f);

  // Playing another clip stops the first; the default clip plays without a name.
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.Animation::Play()"), a->wrapper));
  EXPECT_TRUE(Playing(a, "Idle"));
  EXPECT_FALSE(Playing(a, "Run"));
  script().Call(Function("UnityEngine.Animation::Stop(string)"), a->wrapper, Text("Idle"));
  // Idle was the only clip still playing, since starting it had stopped Run; stopping it by name
  // therefore leaves the whole component idle.
  EXPECT_FALSE(script().Call<bool>(is_playing, a->wrapper));

  script().Call<bool>(play, a->wrapper, Text("Run"));
  // Moves the time away from zero, so that the zero found after Stop proves a rewind.
  Step(0.1f);
  script().Call(Function("UnityEngine.Animation::Stop()"), a->wrapper);
  EXPECT_FALSE(Playing(a, "Run"));
  EXPECT_EQ(StateFloat("time", StateOf(a, "Run")), 0.0f) << "stopping rewinds";
  // Looking up a missing clip gives null and raises nothing.
  EXPECT_EQ(StateOf(a, "Jump"), 0u);
}

TEST_F(AnimationTest, AStatesSettingsAndItsClipsLength) {
  engine::Animation* a = Animated();
  const uint32_t run = StateOf(a, "Run");
  ASSERT_NE(run, 0u);
  // Asking twice must give the same address, otherwise a script that keeps a state would be
  // changing a different object from the one it looks up later.
  EXPECT_EQ(StateOf(a, "Run"), run) << "one object per state";
  EXPECT_EQ(StateFloat("length", run), 2.0f);
  EXPECT_EQ(StateFloat("speed", run), 1.0f);
  EXPECT_EQ(script().ReadString(script().Call<uint32_t>(Function("UnityEngine.AnimationState::get_name"), run)),
            "Run");
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.AnimationState::get_clip"), run), a->clips[1]);
  struct Setting {
    const char* name;
    float value;
  };
  // The values have exact binary forms, so they can be compared for equality after the trip
  // through the setter and the getter.
  for (const Setting& s : {Setting{"speed", -1.5f}, Setting{"time", 1.25f}, Setting{"weight", 0.5f}}) {
    script().Call(Function((std::string("UnityEngine.AnimationState::set_") + s.name).c_str()), run, s.value);
    EXPECT_EQ(StateFloat(s.name, run), s.value) << s.name;
  }
  // 8 is the number of WrapMode::kClampForever.
  script().Call(Function("UnityEngine.AnimationState::set_wrapMode"), run, 8);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.AnimationState::get_wrapMode"), run), 8);
  // Enabling the state is enough for the clip to count as playing; Play was not called on this
  // component.
  script().Call(Function("UnityEngine.AnimationState::set_enabled"), run, true);
  EXPECT_TRUE(Playing(a, "Run"));

  // Playing keeps a time set before it: set to the clip's end and played backward, the clip runs
  // from its end.
  engine::Animation* b = Animated();
  // A second component keeps the speed, time and weight set above out of this part.
  const uint32_t idle = StateOf(b, "Idle");
  script().Call(Function("UnityEngine.AnimationState::set_time"), idle, 1.0f);
  script().Call(Function("UnityEngine.AnimationState::set_speed"), idle, -1.0f);
  script().Call<bool>(Function("UnityEngine.Animation::Play(string)"), b->wrapper, Text("Idle"));
  Step(0.25f);
  // One step back from the end: 1.0 - 0.25 = 0.75.
  EXPECT_NEAR(StateFloat("time", idle), 0.75f, 1e-5f);
  // Three more steps take the time through 0.5 and 0.25 to 0, where a clip played once in reverse
  // ends.
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_FALSE(Playing(b, "Idle")) << "played once, backward, it stops at the start";

  // A state of a destroyed component raises the null reference.
  eng().scene().Destroy(a->wrapper);
  // Unity's Destroy takes effect at the end of the frame, so the state is read only after a step.
  Step();
  // The script still holds the state's address although its component is gone; reading through it
  // must raise a managed exception, just as the null state below does.
  EXPECT_THROW(StateFloat("speed", run), managed::ManagedException);
  EXPECT_THROW(StateFloat("speed", 0u), managed::ManagedException);
}

TEST_F(AnimationTest, WrapModesAtTheClipsEnd) {
  struct Case {
    WrapMode clip_mode;       // the clip's own
    int32_t state_mode;       // set on the state (0: the clip's)
    bool playing;             // after 1.5 s of a 1 s clip
    float time;               // the state's time then
  };
  // Each row plays a 1 s clip for 1.5 s. The running modes show that a state's time is not folded
  // back into the clip: it reads 1.5, not 0.5. In the last two rows the clip's and the state's
  // modes disagree: 8 over a looping clip holds at 1.0, and 1 (once) over a clamping clip stops
  // and rewinds to 0.
  const Case cases[] = {
      {WrapMode::kDefault, 0, false, 0.0f},        // the component's default: once
      {WrapMode::kOnce, 0, false, 0.0f},           // stops and rewinds
      {WrapMode::kLoop, 0, true, 1.5f},            // runs on
      {WrapMode::kPingPong, 0, true, 1.5f},        // runs on
      {WrapMode::kClampForever, 0, true, 1.0f},    // holds the last frame, still playing
      {WrapMode::kLoop, 8, true, 1.0f},            // the state's mode wins over the clip's
      {WrapMode::kClampForever, 1, false, 0.0f},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = eng().scene().CreateGameObject("wrapped");
    engine::Animation* a = eng().animations().AddAnimation(go);
    a->play_automatically = false;
    // Only the default clip is set here and the list of clips stays as it was; the state is still
    // found by the clip's name.
    a->clip = eng().animations().CreateClip("Clip", 1.0f, c.clip_mode)->wrapper;
    const uint32_t state = StateOf(a, "Clip");
    // For 0 the setter is not called at all, so the state is tested as it was created.
    if (c.state_mode) script().Call(Function("UnityEngine.AnimationState::set_wrapMode"), state, c.state_mode);
    script().Call<bool>(Function("UnityEngine.Animation::Play()"), a->wrapper);
    // Six steps of 0.25 s make 1.5 s, half a second past the clip's end.
    for (int i = 0; i < 6; ++i) Step(0.25f);
    EXPECT_EQ(Playing(a, "Clip"), c.playing) << static_cast<int>(c.clip_mode) << "/" << c.state_mode;
    EXPECT_NEAR(StateFloat("time", state), c.time, 1e-5f)
        << static_cast<int>(c.clip_mode) << "/" << c.state_mode;
  }
}

TEST_F(AnimationTest, CrossFadeBlendsTheWeightsAndStopsTheFadedClip) {
  engine::Animation* a = Animated();
  // With the component looping, reaching a clip's end is not what stops it, so a stop seen below
  // comes from the fade.
  a->wrap_mode = WrapMode::kLoop;
  script().Call<bool>(Function("UnityEngine.Animation::Play(string)"), a->wrapper, Text("Idle"));
  script().Call(Function("UnityEngine.Animation::CrossFade(string,float)"), a->wrapper, Text("Run"), 0.5f);
  const uint32_t idle = StateOf(a, "Idle"), run = StateOf(a, "Run");
  EXPECT_TRUE(Playing(a, "Run"));
  // Half of the 0.5 s fade: Run has risen from 0 to 0.5 and Idle has fallen from 1 to 0.5, and
  // both are still playing.
  Step(0.25f);
  EXPECT_NEAR(StateFloat("weight", run), 0.5f, 1e-5f);
  EXPECT_NEAR(StateFloat("weight", idle), 0.5f, 1e-5f);
  EXPECT_TRUE(Playing(a, "Idle"));
  // The second half completes the fade, which leaves Run at full weight and ends Idle.
  Step(0.25f);
  EXPECT_NEAR(StateFloat("weight", run), 1.0f, 1e-5f);
  EXPECT_FALSE(Playing(a, "Idle")) << "faded out, it stops";

  // The default fade takes its set length; a clip the component lacks changes nothing.
  script().Call(Function("UnityEngine.Animation::CrossFade(string)"), a->wrapper, Text("Idle"));
  // Stepping by half of the engine's own constant keeps the expected weight at 0.5 even if the
  // default length is changed.
  Step(engine::Animations::kDefaultFadeLength / 2);
  EXPECT_NEAR(StateFloat("weight", idle), 0.5f, 1e-4f);
  script().Call(Function("UnityEngine.Animation::CrossFade(string)"), a->wrapper, Text("Jump"));
  // Both clips playing is the state of a fade in progress, so the call for the missing clip has
  // neither cut it short nor finished it.
  EXPECT_TRUE(Playing(a, "Idle"));
  EXPECT_TRUE(Playing(a, "Run"));
}

TEST_F(AnimationTest, PlaysAutomaticallyAndTheCopyHasItsOwnStates) {
  engine::Animation* a = Animated();
  a->play_automatically = true;
  // Set before the first Step, so the component has had no active frame in which to start its
  // clip.
  a->game_object->active_self = false;
  Step();
  EXPECT_FALSE(Playing(a, "Idle")) << "not while inactive";
  eng().scene().SetActive(a->game_object, true);
  Step();
  EXPECT_TRUE(Playing(a, "Idle"));
  // Asked through the transform, a different component of the same object: the property finds the
  // object's animation whichever component it is read from.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Component::get_animation"),
                                    a->game_object->transform->wrapper),
            a->wrapper);
  // An object without an animation gives null.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.GameObject::get_animation"),
                                    eng().scene().CreateGameObject("plain")->wrapper),
            0u);

  // Copied while the original is playing, which is what makes the check that the copy is not yet
  // playing meaningful.
  const uint32_t copy_object = eng().scene().Instantiate(a->game_object->wrapper);
  const uint32_t copy_wrapper =
      script().Call<uint32_t>(Function("UnityEngine.GameObject::get_animation"), copy_object);
  auto* copy = eng().scene().FindAs<engine::Animation>(copy_wrapper);
  ASSERT_NE(copy, nullptr);
  // The lists hold the same addresses: the copy shares the clips, while the states checked below
  // are its own.
  EXPECT_EQ(copy->clips, a->clips);
  EXPECT_FALSE(Playing(copy, "Idle")) << "the copy starts on its own";
  const uint32_t state = StateOf(copy, "Idle");
  EXPECT_NE(state, StateOf(a, "Idle"));
  // A speed set on the copy's state must not reach the original, which still reads 1.
  script().Call(Function("UnityEngine.AnimationState::set_speed"), state, 3.0f);
  EXPECT_EQ(StateFloat("speed", StateOf(a, "Idle")), 1.0f);
  // The copy took over play_automatically, so its first step starts Idle.
  Step();
  EXPECT_TRUE(Playing(copy, "Idle"));
}

TEST_F(AnimationTest, SceneDataDeclaresClipsAndTheComponent) {
  // The clip "hop" sets every field and "rest" gives only its id, to show what is filled in. The
  // clip's mode (2, loop) and the component's (8, clamp forever) differ, so a mix-up between the
  // two would be seen.
  const char* text =
      "[[animation_clip]]\nid = \"hop\"\nname = \"Hop\"\nlength = 0.5\nwrap_mode = 2\n"
      "[[animation_clip]]\nid = \"rest\"\n"
      "[[object]]\nname = \"Hopper\"\n"
      "  [[object.component]]\n  type = \"Animation\"\n  clip = \"hop\"\n"
      "  clips = [\"hop\", \"rest\"]\n  play_automatically = false\n  wrap_mode = 8\n";
  engine::SceneError error;
  auto data = engine::SceneData::Parse(text, "Hopper.scene.toml", engine::SceneData::Kind::kScene,
                                       {}, &error);
  ASSERT_NE(data, nullptr) << error.Text();
  // Parsing only yields the data; the objects and clips exist in the engine from here on.
  engine::MakeScene(eng(), *data, {}, &script().ctx());
  engine::GameObject* go = eng().scene().FindByName("Hopper");
  ASSERT_NE(go, nullptr);
  const uint32_t animation = script().Call<uint32_t>(Function("UnityEngine.GameObject::get_animation"), go->wrapper);
  auto* a = eng().scene().FindAs<engine::Animation>(animation);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->play_automatically);
  EXPECT_EQ(a->wrap_mode, WrapMode::kClampForever);
  ASSERT_EQ(a->clips.size(), 2u);
  // The component's clip was written as the id "hop" and must have become the address of the clip
  // object.
  auto* hop = eng().scene().FindAs<engine::AnimationClip>(a->clip);
  ASSERT_NE(hop, nullptr);
  EXPECT_EQ(hop->name, "Hop");
  EXPECT_EQ(hop->length, 0.5f);
  EXPECT_EQ(hop->wrap_mode, WrapMode::kLoop);
  // With no name given, the clip takes its id as its name, and a state can be looked up under it.
  EXPECT_EQ(eng().scene().FindAs<engine::AnimationClip>(a->clips[1])->name, "rest");
  EXPECT_NE(StateOf(a, "rest"), 0u);

  // Faults: a wrap mode the engine lacks, in a clip or on the component.
  const char* faulty[] = {
      "[[animation_clip]]\nid = \"a\"\nwrap_mode = 3\n",
      "[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"Animation\"\n  wrap_mode = 5\n",
  };
  // The parser itself must refuse these by returning null, so a bad mode is found before a scene
  // is made; the message has to mention the wrap mode.
  for (const char* bad : faulty) {
    EXPECT_EQ(engine::SceneData::Parse(bad, "Bad.scene.toml", engine::SceneData::Kind::kScene, {},
                                       &error),
              nullptr)
        << bad;
    EXPECT_NE(error.message.find("wrap"), std::string::npos) << error.Text();
  }
}

TEST_F(AnimationTest, ACurveInterpolatesBetweenItsKeys) {
  const uint32_t key_ctor = Function("UnityEngine.Keyframe::.ctor(float,float)");
  const managed::ClassHandle keyframe = managed::FindClass("UnityEngine.Keyframe");
  // The keys out of order: the curve sorts them.
  const float keys[][2] = {{0, 1}, {90, 0}, {-90, 1}};
  // Keyframe is a value type, so the array holds the keys themselves rather than references to
  // them.
  const uint32_t array = managed::NewArray(keyframe, 3);
  for (uint32_t i = 0; i < 3; ++i) {
    // The constructor gets the element's own address as its object and fills the key in place.
    script().Call(key_ctor, managed::ArrayElementAddress(array, i), keys[i][0], keys[i][1]);
  }
  const uint32_t curve = managed::NewObject(managed::FindClass("UnityEngine.AnimationCurve"));
  script().Call(Function("UnityEngine.AnimationCurve::.ctor(Keyframe[])"), curve, array);
  const uint32_t evaluate = Function("UnityEngine.AnimationCurve::Evaluate(float)");
  struct Case {
    float time, expected;
  };
  // Before the first key and after the last the curve holds the end value: -180 gives 1 and 120
  // gives 0. Between the equal keys at -90 and 0 it stays at 1, and 45, midway from 1 to 0, gives
  // 0.5.
  const Case cases[] = {{-180, 1}, {-90, 1}, {-45, 1}, {0, 1}, {45, 0.5f}, {90, 0}, {120, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(script().Call<float>(evaluate, curve, c.time), c.expected, 1e-6f) << c.time;
  }
  // Flat tangents ease in and out: a quarter of the way down is less than a quarter lost.
  EXPECT_GT(script().Call<float>(evaluate, curve, 22.5f), 0.75f);

  // Tangents of their own shape the segment; an infinite one makes a step.
  std::vector<engine::CurveKey> sloped = {{0, 0, 0, 1}, {1, 1, 1, 0}};
  // From here the engine's evaluation is called directly, with keys written as time, value,
  // incoming and outgoing tangent. A slope of 1 at both ends of a rise from 0 to 1 makes a
  // straight line.
  EXPECT_NEAR(engine::EvaluateCurve(sloped, 0.5f), 0.5f, 1e-6f);
  std::vector<engine::CurveKey> step = {{0, 2, 0, INFINITY}, {1, 5, 0, 0}};
  // The infinite outgoing tangent holds the first key's 2 for the whole segment; the value changes
  // to 5 only at the second key's own time.
  EXPECT_EQ(engine::EvaluateCurve(step, 0.99f), 2.0f);
  EXPECT_EQ(engine::EvaluateCurve(step, 1.0f), 5.0f);
  EXPECT_EQ(engine::EvaluateCurve({}, 3.0f), 0.0f);
  // A curve made from no keys, and a null curve.
  const uint32_t empty = managed::NewObject(managed::FindClass("UnityEngine.AnimationCurve"));
  // The constructor accepts a null array and leaves a curve without keys, which evaluates to 0
  // like the empty list above. Only a null curve raises an exception.
  script().Call(Function("UnityEngine.AnimationCurve::.ctor(Keyframe[])"), empty, 0u);
  EXPECT_EQ(script().Call<float>(evaluate, empty, 1.0f), 0.0f);
  EXPECT_THROW(script().Call<float>(evaluate, 0u, 1.0f), managed::ManagedException);
}

}  // namespace
}  // namespace engine_test
