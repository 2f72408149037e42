// GoalBay on engine objects: its set-up from the central manager's marker and effect prefabs,
// the claim and close sequences, the round reset through the manager's counted round objects,
// and the engine's messages. The manager is the real one (its marker prefab getter is replaced
// by the test's prefabs); the character is a real PlayerCharacter whose hit is recorded.
#include <string>
#include <utility>
#include <vector>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "triggers/goal_bay.h"
#include "player/engine/animation.h"
#include "player/engine/audio.h"
#include "player/engine/effects.h"
#include "player/managed/list.h"
#include "character/player_character.h"

namespace game_test {
namespace {

class GoalBayTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::PlayerCharacter_Hit, [this](uint32_t character, uint32_t by) {
      hits_.push_back({character, by});
    });
    for (int i = 0; i < 4; ++i) {
      marker_prefabs_.push_back(MakeObject("marker" + std::to_string(i), false)->wrapper);
    }
    Redirect(fn::CentralManager_GetLoadedEntryB, [this](uint32_t, int32_t i) {
      return marker_prefabs_.at(static_cast<size_t>(i));
    });
    clip_ = eng().audio().CreateClip("fanfare", 2.0f)->wrapper;
    // Four effect prefabs, each a particle effect with a sound beside it.
    const gref<ArrayOf<gref<Object>>> slots = Manager()->slotObjects;
    for (uint32_t i = 0; i < 4; ++i) {
      engine::GameObject* effect = MakeObject("effect" + std::to_string(i), false);
      engine::AddParticleSystem(eng(), effect);
      eng().audio().AddSource(effect)->clip = clip_;
      slots->set(i, gref<Object>(effect->wrapper));
    }
    Manager()->playerCount = 2;

    bay_object_ = MakeObject("bay", false);
    bay_object_->transform->local_position = {3, 0, 9};
    bay_ = gref<GoalBay>(AddBehaviour(bay_object_, "GoalBay"));
    ASSERT_TRUE(bay_);
  }

  void SetUpBay() { script().Call(fn::GoalBay_SetUp, bay_); }
  bool Claim(uint32_t character) {
    return script().Call<bool>(fn::GoalBay_TryClaim, bay_, character);
  }
  // A real player character of the player index on an object of its own (inactive: its Start
  // does not run).
  gref<PlayerCharacter> Character(int32_t player_index) {
    const gref<PlayerCharacter> c(AddBehaviour(MakeObject("character", false), "PlayerCharacter"));
    c->playerIndex = player_index;
    return c;
  }
  engine::GameObject* Marker(uint32_t i) {
    return eng().scene().FindGameObject(bay_->markers.get()->at(i).address);
  }
  engine::GameObject* Effect(uint32_t i) {
    return eng().scene().FindGameObject(bay_->effects.get()->at(i).address);
  }
  engine::AudioSource* SoundOf(engine::GameObject* go) {
    return eng().scene().FindAs<engine::AudioSource>(
        eng().scene().GetComponent(go, Slot(kClassAudioSource))->wrapper);
  }
  engine::ParticleSystem* ParticlesOf(engine::GameObject* go) {
    return eng().scene().FindAs<engine::ParticleSystem>(
        eng().scene().GetComponent(go, Slot(kClassParticleSystem))->wrapper);
  }
  // The two covers: a component whose object has a renderer, and a renderer with an animation
  // that has the player character's reset clip.
  void AddCovers(bool with_animation = true) {
    engine::GameObject* cover_a = MakeObject("coverA");
    cover_object_ = AddRenderer(cover_a);
    bay_->coverObject = gref<Object>(cover_a->transform->wrapper);
    engine::GameObject* cover_b = MakeObject("coverB");
    cover_renderer_ = AddRenderer(cover_b);
    bay_->coverRenderer = gref<Renderer>(cover_renderer_->wrapper);
    if (with_animation) {
      animation_ = eng().animations().AddAnimation(cover_b);
      animation_->play_automatically = false;
      animation_->clips.push_back(
          eng().animations().CreateClip(SlotText(kPcResetClip), 1.0f)->wrapper);
    }
  }

  std::vector<uint32_t> marker_prefabs_;
  uint32_t clip_ = 0;
  engine::GameObject* bay_object_ = nullptr;
  gref<GoalBay> bay_;
  engine::Renderer* cover_object_ = nullptr;
  engine::Renderer* cover_renderer_ = nullptr;
  engine::Animation* animation_ = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> hits_;
};

TEST_F(GoalBayTest, ANewBayIsOpenWithFourEmptyEntriesEach) {
  EXPECT_FALSE(bay_->closed);
  for (auto array : {bay_->markers.get(), bay_->effects.get()}) {
    ASSERT_TRUE(array);
    ASSERT_EQ(array->length(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(array->at(i)) << i;
  }
}

TEST_F(GoalBayTest, SetUpMakesAMarkerPerPlayerAndAnEffectPerPrefabAndCountsTheBay) {
  const uint32_t counted = Manager()->collectibleCount;
  SetUpBay();
  for (uint32_t i = 0; i < 2; ++i) {
    engine::GameObject* marker = Marker(i);
    ASSERT_NE(marker, nullptr) << i;
    EXPECT_NE(marker->wrapper, marker_prefabs_[i]);  // a clone, not the prefab
    EXPECT_EQ(marker->transform->parent, bay_object_->transform);
    EXPECT_EQ(marker->transform->local_position, (engine::Vec3{0, 0, 0}));  // at the bay
    EXPECT_FALSE(marker->active_self);
  }
  EXPECT_FALSE(bay_->markers.get()->at(2));  // two players: two markers
  EXPECT_FALSE(bay_->markers.get()->at(3));
  for (uint32_t j = 0; j < 4; ++j) {
    engine::GameObject* effect = Effect(j);
    ASSERT_NE(effect, nullptr) << j;
    EXPECT_EQ(effect->transform->parent, bay_object_->transform);
    EXPECT_EQ(effect->transform->local_position, (engine::Vec3{0, 0, 0}));
    EXPECT_FALSE(ParticlesOf(effect)->emitting);
    EXPECT_FALSE(SoundOf(effect)->enabled);
  }
  EXPECT_EQ(Manager()->collectibleCount.get(), counted + 1);
  const ListRef registered = ManagerStatics()->countedRoundObjects;
  ASSERT_EQ(managed::ListCount(registered), 1);
  EXPECT_EQ(managed::ListGet(registered, 0), bay_.address);
}

// The manager's per-slot objects arrive with the characters' start, after the bays': a slot
// whose object is missing (never given, or destroyed with an earlier scene) gets no effect, the
// others get theirs, nothing is raised and the bay still counts; a claim still takes the bay.
TEST_F(GoalBayTest, SetUpSkipsTheSlotsWhoseObjectTheManagerDoesNotHoldYetAndTheClaimMakesIt) {
  const gref<ArrayOf<gref<Object>>> slots = Manager()->slotObjects;
  const uint32_t kept = slots->at(2).address;
  slots->set(0, gref<Object>());
  slots->set(3, gref<Object>());
  eng().scene().Destroy(slots->at(1).address);
  Step();
  const uint32_t counted = Manager()->collectibleCount;
  SetUpBay();
  EXPECT_FALSE(bay_->effects.get()->at(0));
  EXPECT_FALSE(bay_->effects.get()->at(1));
  EXPECT_FALSE(bay_->effects.get()->at(3));
  engine::GameObject* effect = Effect(2);
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(effect->wrapper, kept);  // a clone, not the slot's object
  EXPECT_EQ(effect->transform->parent, bay_object_->transform);
  EXPECT_NE(Marker(0), nullptr);
  EXPECT_NE(Marker(1), nullptr);
  EXPECT_EQ(Manager()->collectibleCount.get(), counted + 1);
  // Slot 0's object arrives after the set-up (the character starts after the bay): the claim
  // makes that slot's effect, a stopped clone below the bay whose sound the claim then starts.
  engine::GameObject* late = MakeObject("late effect", false);
  engine::AddParticleSystem(eng(), late);
  eng().audio().AddSource(late)->clip = clip_;
  slots->set(0, gref<Object>(late->wrapper));
  EXPECT_TRUE(Claim(Character(0).address));
  EXPECT_TRUE(bay_->closed);
  EXPECT_TRUE(Marker(0)->active_self);
  ASSERT_NE(Effect(0), nullptr);
  EXPECT_NE(Effect(0)->wrapper, late->wrapper);
  EXPECT_EQ(Effect(0)->transform->parent, bay_object_->transform);
  EXPECT_FALSE(ParticlesOf(Effect(0))->emitting);
  EXPECT_TRUE(SoundOf(Effect(0))->playing);
  EXPECT_FALSE(bay_->effects.get()->at(3)) << "only the claiming player's slot";
}

TEST_F(GoalBayTest, AMarkerCloneThatIsNoGameObjectRaisesInvalidCastAndKeepsTheEarlierOnes) {
  marker_prefabs_[1] = AddRenderer(MakeObject("not a game object"))->wrapper;
  EXPECT_EQ(RaisedKind([&] { SetUpBay(); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_NE(Marker(0), nullptr);
  EXPECT_FALSE(bay_->markers.get()->at(1));
  EXPECT_EQ(managed::ListCount(ManagerStatics()->countedRoundObjects), 0);
}

// The claim sequence, case by case, from a freshly set-up open bay (two players).
TEST_F(GoalBayTest, TheClaimSequence) {
  struct Case {
    const char* what;
    bool closed_before;
    bool dying;
    int32_t player;
    bool claims;
    bool hit;
    bool closed_after;
  };
  const Case cases[] = {
      {"an open bay is taken by the player", false, false, 1, true, false, true},
      {"a closed bay hits and refuses", true, false, 0, false, true, true},
      {"a character whose death began takes nothing", false, true, 0, false, false, false},
      {"a player without a marker still takes the bay", false, false, 3, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hits_.clear();
    bay_object_ = MakeObject("bay", false);
    bay_ = gref<GoalBay>(AddBehaviour(bay_object_, "GoalBay"));
    SetUpBay();
    bay_->closed = c.closed_before;
    const gref<PlayerCharacter> character = Character(c.player);
    character->outOfPlay = c.dying;
    EXPECT_EQ(Claim(character.address), c.claims);
    EXPECT_EQ(static_cast<bool>(bay_->closed), c.closed_after);
    if (c.hit) {
      EXPECT_EQ(hits_, (std::vector<std::pair<uint32_t, uint32_t>>{
                           {character.address, bay_object_->wrapper}}));
    } else {
      EXPECT_TRUE(hits_.empty());
    }
    for (uint32_t i = 0; i < 2; ++i) {
      const bool shown = c.claims && static_cast<int32_t>(i) == c.player;
      EXPECT_EQ(Marker(i)->active_self, shown) << i;
      EXPECT_EQ(SoundOf(Effect(i))->enabled, shown) << i;
      EXPECT_EQ(SoundOf(Effect(i))->playing, shown) << i;
    }
  }
}

TEST_F(GoalBayTest, ATakenBayCannotBeTakenAgainUntilItIsOpened) {
  SetUpBay();
  const gref<PlayerCharacter> first = Character(0);
  const gref<PlayerCharacter> second = Character(1);
  ASSERT_TRUE(Claim(first.address));
  EXPECT_FALSE(Claim(second.address));
  EXPECT_EQ(hits_.size(), 1u);
  EXPECT_FALSE(Marker(1)->active_self);
  script().Call(fn::GoalBay_Open, bay_);
  EXPECT_FALSE(Marker(0)->active_self);
  EXPECT_TRUE(Claim(second.address));
  EXPECT_TRUE(Marker(1)->active_self);
}

TEST_F(GoalBayTest, APlayerIndexBeyondTheArraysRaisesIndexOutOfRange) {
  SetUpBay();
  EXPECT_EQ(RaisedKind([&] { Claim(Character(4).address); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_FALSE(bay_->closed);
}

// The close sequence and what each opening step does with the cover.
TEST_F(GoalBayTest, CloseShowsTheCoversAndPlaysTheClipFreeKeepsThemOpenHidesThem) {
  SetUpBay();
  AddCovers();
  script().Call(fn::GoalBay_Close, bay_);
  EXPECT_TRUE(bay_->closed);
  EXPECT_TRUE(cover_object_->enabled);
  EXPECT_TRUE(cover_renderer_->enabled);
  EXPECT_TRUE(eng().animations().IsPlaying(animation_, SlotText(kPcResetClip)));
  EXPECT_TRUE(script().Call<bool>(fn::GoalBay_IsClosed, bay_));

  ASSERT_TRUE(Claim(Character(0).address) == false);  // closed: a hit, not a claim
  script().Call(fn::GoalBay_Free, bay_);
  EXPECT_FALSE(bay_->closed);
  EXPECT_TRUE(cover_object_->enabled);  // the cover keeps its state
  EXPECT_TRUE(cover_renderer_->enabled);

  ASSERT_TRUE(Claim(Character(1).address));
  EXPECT_TRUE(Marker(1)->active_self);
  for (auto open : {fn::GoalBay_Open, fn::GoalBay_Reset}) {
    script().Call(fn::GoalBay_Close, bay_);
    script().Call(open, bay_);
    EXPECT_FALSE(bay_->closed);
    EXPECT_FALSE(cover_object_->enabled);
    EXPECT_FALSE(cover_renderer_->enabled);
    EXPECT_FALSE(Marker(1)->active_self);
  }
}

TEST_F(GoalBayTest, CloseWithoutAnAnimationOrCoversStillCloses) {
  AddCovers(false);
  script().Call(fn::GoalBay_Close, bay_);
  EXPECT_TRUE(bay_->closed);
  EXPECT_TRUE(cover_renderer_->enabled);

  bay_->coverObject = gref<Object>(nullptr);
  bay_->coverRenderer = gref<Renderer>(nullptr);
  bay_->closed = false;
  script().Call(fn::GoalBay_Close, bay_);
  EXPECT_TRUE(bay_->closed);
}

// The manager's round reset of its counted round objects reopens a taken bay.
TEST_F(GoalBayTest, TheManagersCollectibleResetReopensTheBay) {
  SetUpBay();
  AddCovers();
  ASSERT_TRUE(Claim(Character(0).address));
  script().Call(fn::GoalBay_Close, bay_);
  script().Call(fn::CentralManager_ResetCollectibles, Manager());
  EXPECT_FALSE(bay_->closed);
  EXPECT_FALSE(Marker(0)->active_self);
  EXPECT_FALSE(cover_renderer_->enabled);
}

// The engine starts the bay: Start sets it up once it is active.
TEST_F(GoalBayTest, TheEngineSetsTheBayUpAtStart) {
  eng().scene().SetActive(bay_object_, true);
  Step();
  EXPECT_NE(Marker(0), nullptr);
  EXPECT_EQ(managed::ListCount(ManagerStatics()->countedRoundObjects), 1);
}

}  // namespace
}  // namespace game_test
