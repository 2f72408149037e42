// The engine's audio through the UnityEngine module's guest functions: sources, clips, the
// recorded playing state, the one-shot sounds at a position, the music control and the
// component look-up by class name.
#include <string>

#include "engine_fixture.h"
#include "player/managed/delegate.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// The engine's three-float vector as guest code passes it (by the address of a copy).
using GuestVector = unity::Vector3;

// Sets up one game object with an audio source added through the guest's AddComponent, and one
// clip of length 1, then drives them by guest function name. Tests change state through Op and
// read it back either through the guest getters or straight from the host object that Source()
// finds. The fixture keeps guest wrappers for the source and the clip, so each host access goes
// through a new look-up. Playing time moves only when a test calls Step, so the expected times are
// step length times pitch, added up against the clip's length.
class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal assertion in the base only leaves the base's own SetUp, so without this return the
    // lines below would go on with an engine that may not be there.
    if (HasFatalFailure()) return;
    object_ = eng().scene().CreateGameObject("Speaker");
    source_ = script().Call<uint32_t>(Function("UnityEngine.GameObject::AddComponent(Type)"),
                                      object_->wrapper,
                                      managed::FindClass(engine::class_name::kAudioSource));
    // The length of 1 matters to the tests: four steps of 0.25 run exactly to its end.
    clip_ = eng().audio().CreateClip("jingle", 1.0f)->wrapper;
  }
  // Dereferences the look-up without a check, so it may be used only while source_ names a live
  // audio source; the first test asserts that before it calls this.
  engine::AudioSource& Source() { return *eng().scene().FindAs<engine::AudioSource>(source_); }
  template <typename R = void, typename... A>
  R Op(const char* name, A... args) {
    return script().Call<R>(Function(name), args...);
  }

  engine::GameObject* object_ = nullptr;
  uint32_t source_ = 0;
  uint32_t clip_ = 0;
};

TEST_F(AudioTest, AddComponentMakesAnAudioSource) {
  ASSERT_NE(eng().scene().FindAs<engine::AudioSource>(source_), nullptr);
  EXPECT_EQ(Source().game_object, object_);
  // The look-up must give back the very wrapper that AddComponent returned, so that guest code
  // comparing the two references sees one object.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.GameObject::GetComponent(Type)"),
                                    object_->wrapper,
                                    managed::FindClass(engine::class_name::kAudioSource)),
            source_);
  EXPECT_EQ(Op<uint32_t>("UnityEngine.AudioSource::get_clip", source_), 0u);
  EXPECT_FALSE(Op<bool>("UnityEngine.AudioSource::get_isPlaying", source_));
}

TEST_F(AudioTest, PlayRecordsTheClipAndRunsToItsEnd) {
  Op("UnityEngine.AudioSource::set_clip", source_, clip_);
  Op("UnityEngine.AudioSource::set_volume", source_, 0.5f);
  Op("UnityEngine.AudioSource::Play", source_);
  EXPECT_EQ(Op<uint32_t>("UnityEngine.AudioSource::get_clip", source_), clip_);
  EXPECT_EQ(Op<float>("UnityEngine.AudioSource::get_volume", source_), 0.5f);
  EXPECT_TRUE(Op<bool>("UnityEngine.AudioSource::get_isPlaying", source_));
  // One step of 0.25 at the default pitch moves the time by 0.25.
  Step(0.25f);
  EXPECT_FLOAT_EQ(Op<float>("UnityEngine.AudioSource::get_time", source_), 0.25f);
  // Brings the total to 4 * 0.25 = 1.0, the clip's length. Quarters add up exactly in floating
  // point, so the source must stop on reaching the length, not only on passing it.
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_FALSE(Op<bool>("UnityEngine.AudioSource::get_isPlaying", source_));
  // Running to the end must not count as another start.
  EXPECT_EQ(Source().play_count, 1u);
}

TEST_F(AudioTest, LoopingSourceWrapsAndPitchSpeedsItUp) {
  Op("UnityEngine.AudioSource::set_clip", source_, clip_);
  Op("UnityEngine.AudioSource::set_loop", source_, true);
  Op("UnityEngine.AudioSource::set_pitch", source_, 2.0f);
  EXPECT_TRUE(Op<bool>("UnityEngine.AudioSource::get_loop", source_));
  EXPECT_EQ(Op<float>("UnityEngine.AudioSource::get_pitch", source_), 2.0f);
  Op("UnityEngine.AudioSource::Play", source_);
  // Three steps of 0.25 at pitch 2 advance 1.5; less one clip length of 1 that leaves 0.5. Without
  // the loop the source would have ended at the second step.
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_TRUE(Source().playing);
  EXPECT_FLOAT_EQ(Source().time, 0.5f);
}

TEST_F(AudioTest, StopAndANewClipEndThePlaying) {
  Op("UnityEngine.AudioSource::set_clip", source_, clip_);
  Op("UnityEngine.AudioSource::Play", source_);
  Op("UnityEngine.AudioSource::Stop", source_);
  EXPECT_FALSE(Source().playing);
  // Started again so that the change of clip below, and not the earlier Stop, is what ends the
  // playing.
  Op("UnityEngine.AudioSource::Play", source_);
  Op("UnityEngine.AudioSource::set_clip", source_,
     eng().audio().CreateClip("other", 2.0f)->wrapper);
  EXPECT_FALSE(Source().playing);
  // The same clip again leaves it playing.
  Op("UnityEngine.AudioSource::Play", source_);
  // Passes the clip the source already holds, which is "other" by now, not clip_.
  Op("UnityEngine.AudioSource::set_clip", source_, Source().clip);
  EXPECT_TRUE(Source().playing);
}

TEST_F(AudioTest, PlayWithoutAClipOrWithADestroyedClipPlaysNothing) {
  Op("UnityEngine.AudioSource::Play", source_);
  EXPECT_FALSE(Source().playing);
  Op("UnityEngine.AudioSource::set_clip", source_, clip_);
  Op("UnityEngine.AudioSource::Play", source_);
  // Destruction is deferred, so the source still has a live clip when this returns.
  eng().scene().Destroy(clip_);
  Step(0.1f);  // the clip goes at this frame's end
  // The second step runs with the clip already gone. Only 0.2 of the clip's length of 1 has
  // passed, so the source cannot have stopped by reaching the end.
  Step(0.1f);
  EXPECT_FALSE(Source().playing);
  // The source was never given another clip, so Play has to notice that the one it was given no
  // longer exists.
  Op("UnityEngine.AudioSource::Play", source_);
  EXPECT_FALSE(Source().playing);
}

TEST_F(AudioTest, VolumeIsClampedToTheUnitRange) {
  const struct {
    float set;
    // One value inside the range, one above and one below: 1.5 reads back as 1 and -0.5 as 0. The
    // clamped value is what the getter returns, not the one that was set.
    float read;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}};
  for (const auto& c : cases) {
    Op("UnityEngine.AudioSource::set_volume", source_, c.set);
    EXPECT_EQ(Op<float>("UnityEngine.AudioSource::get_volume", source_), c.read) << c.set;
  }
}

TEST_F(AudioTest, DeadOrNullSourceRaisesNullReference) {
  // Zero is the null reference; the game object's wrapper is a live object that is not an audio
  // source. Both must raise the same exception.
  for (uint32_t target : {0u, object_->wrapper}) {
    try {
      Op("UnityEngine.AudioSource::Play", target);
      // Reached only if the call did not throw. The failure is not fatal, so the second target is
      // still tried.
      ADD_FAILURE() << "no exception for " << target;
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), managed::ExceptionKind::kNullReference);
    }
  }
}

TEST_F(AudioTest, PlayClipAtPointIsRecordedAndNeedsAClip) {
  Op("UnityEngine.AudioSource::PlayClipAtPoint(AudioClip,Vector3,float)", clip_,
     GuestVector{1.0f, 2.0f, 3.0f}, 0.75f);
  Op("UnityEngine.AudioSource::PlayClipAtPoint(AudioClip,Vector3,float)", 0u,
     GuestVector{0.0f, 0.0f, 0.0f}, 1.0f);
  // The call with a null clip must leave no record, so one sound remains of the two calls. The
  // assertion is fatal because the next line reads element 0.
  ASSERT_EQ(eng().audio().point_sounds().size(), 1u);
  const engine::PointSound& sound = eng().audio().point_sounds()[0];
  EXPECT_EQ(sound.clip, clip_);
  // The first and last components together with the volume show that the vector and the float
  // after it both arrive in their places.
  EXPECT_EQ(sound.position.x, 1.0f);
  EXPECT_EQ(sound.position.z, 3.0f);
  EXPECT_EQ(sound.volume, 0.75f);
  EXPECT_EQ(Op<float>("UnityEngine.AudioClip::get_length", clip_), 1.0f);
}

TEST_F(AudioTest, InstantiateCopiesAudioSources) {
  Op("UnityEngine.AudioSource::set_clip", source_, clip_);
  Op("UnityEngine.AudioSource::set_volume", source_, 0.3f);
  Op("UnityEngine.AudioSource::Play", source_);
  const uint32_t copy = eng().scene().Instantiate(object_->wrapper);
  engine::GameObject* go = eng().scene().FindGameObject(copy);
  ASSERT_NE(go, nullptr);
  // The transform comes first, so the copied source is at index 1.
  ASSERT_EQ(go->components.size(), 2u);
  auto* copied = dynamic_cast<engine::AudioSource*>(go->components[1]);
  ASSERT_NE(copied, nullptr);
  // The copy must be a component of its own, not a second reference to the original.
  EXPECT_NE(copied, &Source());
  EXPECT_EQ(copied->clip, clip_);
  EXPECT_EQ(copied->volume, 0.3f);
  // The original is playing when it is copied; clip and volume carry over, the playing state does
  // not.
  EXPECT_FALSE(copied->playing);
}

TEST_F(AudioTest, GetComponentByClassName) {
  const managed::ClassHandle script_cls = RecorderClass("SpeakerSettings", {});
  // The script joins the object after the audio source that SetUp added, so the object has two
  // components a name could match.
  engine::ScriptBehaviour* settings = eng().scene().AddScript(object_, script_cls, &script().ctx());
  const uint32_t by_name = Function("UnityEngine.GameObject::GetComponent(string)");
  // A class is found by its short name, by its name with the namespace, or by the name of a base
  // class: "Behaviour" gives the audio source, which was added before the script. An unknown name
  // gives null.
  const struct {
    const char* name;
    uint32_t found;
  } cases[] = {{"SpeakerSettings", settings->wrapper},
               {"AudioSource", source_},
               {"UnityEngine.AudioSource", source_},
               {"Behaviour", source_},
               {"Missing", 0u}};
  for (const auto& c : cases) {
    EXPECT_EQ(script().Call<uint32_t>(by_name, object_->wrapper, script().NewString(c.name)),
              c.found)
        << c.name;
  }
}

TEST_F(AudioTest, MusicControlAnswersAndRunsTheStoredCallbackOnAChange) {
  const uint32_t allowed = Function("UnityEngine.ConsoleMusic::get_IsGameMusicAllowed");
  EXPECT_TRUE(script().Call<bool>(allowed));

  int runs = 0;
  // Wraps the lambda as a method guest code can call. It holds runs by reference, so the counter
  // has to outlive every change made below.
  const uint32_t method = script().AddTypedDouble<void()>([&runs] { ++runs; });
  const managed::ClassHandle music = managed::FindClass(engine::class_name::kConsoleMusic);
  // The class must be found before the address of its static fields is taken.
  ASSERT_NE(music, 0u);
  // Stores the delegate at the very start of the class's static fields, where the music control
  // looks for its callback. The delegate has a null target.
  script::Store<uint32_t>(managed::StaticFields(music),
                          managed::NewDelegate(managed::FindClass("System.Action"), 0, method).address);

  eng().audio().SetGameMusicAllowed(false, &script().ctx());
  EXPECT_FALSE(script().Call<bool>(allowed));
  eng().audio().SetGameMusicAllowed(false, &script().ctx());  // no change, no callback
  eng().audio().SetGameMusicAllowed(true, &script().ctx());
  // True to false and false to true are the two changes; the repeated false adds nothing.
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine_test
