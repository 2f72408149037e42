// The level information lines, the number text and the music starter through their guest entries
// in the frame loop, on the real manager, text table, font set and sound manager.
#include <string>
#include <vector>

#include "class_library_stubs.h"
#include "hud/font_set.h"
#include "manager/i_round_object.h"
#include "hud/level_info_display.h"
#include "hud/localized_text.h"
#include "hud/music_starter.h"
#include "hud/number_text.h"
#include "level_behaviour_fixture.h"
#include "player/managed/list.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

// Drives level behaviours from manager state and reads back what they wrote or played. A test puts
// the manager, the font set or the sound manager into a known state, creates the behaviour and
// runs a frame with Step, in which its start code runs; some handlers are also called directly to
// leave the frame loop out of the question. State and references must be in place before that
// first Step, because set-up reads them then. The base class holds the text and manager helpers,
// and the two derived fixtures add a display with its anchors and a sound manager whose plays are
// counted.
class LevelTextsTest : public LevelBehaviourFixture {
 protected:
  // Just a recognisable word: the tests store it in the font set and compare it with the font each
  // text ends up with.
  static constexpr uint32_t kFont = 0x00F0F000;

  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  std::string TextOf(gref<Object> text) {
    const auto* t = eng().scene().FindAs<engine::TextMesh>(text.address);
    // The marker keeps a reference that resolves to no text apart from a text that is really
    // empty, which mode 0 expects for its subtitle.
    return t ? t->text : "<none>";
  }
  void SetManager(int32_t mode, bool flag80, int32_t stage, int32_t players) {
    const gref<CentralManager> m = Manager();
    m->mode = mode;
    // Changes bit 0x80 alone and keeps the manager's other flags as they were.
    m->flags = flag80 ? (m->flags.get() | 0x80) : (m->flags.get() & ~0x80);
    m->roundStage = stage;
    m->playerCount = players;
  }
};

// --- LevelInfoDisplay ---

class LevelInfoDisplayTest : public LevelTextsTest {
 protected:
  void SetUp() override {
    LevelTextsTest::SetUp();
    // A fatal assertion in the base set-up returns from that function only, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // The text table's stand-in texts, with a round format that takes its argument.
    script().BindStub(stub::LocalizedText_GetText, [this](int32_t id) {
      // Putting the id into the string lets an expectation show which text was asked for: text154
      // means id 154. The round format differs so that the number filled in can be seen.
      return script().NewString(id == kLidRoundFormatText ? "Round {0}" : "text" + std::to_string(id));
    });
    const gref<FontSet> font_set = script().Call<gref<FontSet>>(fn::FontSet_get_Instance);
    look_ = eng().render().CreateMaterial("look");
    // Font and material go into the shared font set before a display exists, as its set-up copies
    // them to the texts.
    font_set->primaryMaterial = gref<Object>(look_->wrapper);
    font_set->font = gref<Object>(kFont);
  }
  // The display on its own object, its template text on a child, two anchors.
  gref<LevelInfoDisplay> Display() {
    // Each call makes a new object and repoints the members, so display_object_ and the anchors
    // belong to the latest display.
    display_object_ = MakeObject("info");
    engine::GameObject* plate = MakeObject("template");
    eng().scene().SetParent(plate->transform, display_object_->transform, false);
    eng().text().Add(plate)->text = "T";
    AddRenderer(plate);
    title_anchor_ = MakeObject("title-anchor");
    title_anchor_->transform->local_position = {1, 2, 3};
    subtitle_anchor_ = MakeObject("subtitle-anchor");
    subtitle_anchor_->transform->local_position = {-4, 5, 0};
    // The anchors can be assigned after the behaviour is added because nothing reads them until
    // the next Step; a caller that skips the Step sees no clones.
    const gref<LevelInfoDisplay> d(AddBehaviour(display_object_, "LevelInfoDisplay"));
    d->titleAnchor = gref<Object>(title_anchor_->wrapper);
    d->subtitleAnchor = gref<Object>(subtitle_anchor_->wrapper);
    return d;
  }
  // Goes from the text to its game object and takes the first renderer there; null if the
  // reference is dead or the object has none.
  engine::Renderer* RendererOfText(gref<Object> text) {
    const auto* t = eng().scene().FindAs<engine::TextMesh>(text.address);
    if (!t) return nullptr;
    for (engine::Component* c : t->game_object->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) return r;
    }
    return nullptr;
  }
  // Counts direct children that carry a text. The template is one of them, while the anchors are
  // separate objects and don't count.
  size_t TextChildren() {
    size_t n = 0;
    for (const engine::Transform* child : display_object_->transform->children) {
      if (eng().text().TextOf(child->game_object)) ++n;
    }
    return n;
  }

  engine::Material* look_ = nullptr;
  engine::GameObject* display_object_ = nullptr;
  engine::GameObject* title_anchor_ = nullptr;
  engine::GameObject* subtitle_anchor_ = nullptr;
};

TEST_F(LevelInfoDisplayTest, LinesByModeFlagStageAndPlayers) {
  struct Case {
    int32_t mode;
    bool flag80;
    int32_t stage, players;
    std::string title, subtitle;
  };
  // The title ends in the stage plus one: stage 2 gives text1573, and in mode 5 stage 3 gives
  // Round 4. A line that the display leaves alone still shows the T cloned from the template,
  // which is how the two mode 5 rows tell an untouched line from an emptied one.
  const Case cases[] = {
      {0, false, 0, 1, "text1571", ""},
      {1, false, 2, 1, "text1573", "text154"},
      {2, false, 2, 3, "text1573", "text150"},
      {3, false, 1, 1, "text1572", "text153"},
      {5, true, 3, 1, "T", "text158"},  // only the subtitle
      {5, false, 3, 1, "Round 4", "T"},  // only the title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " stage " << c.stage);
    SetManager(c.mode, c.flag80, c.stage, c.players);
    const gref<LevelInfoDisplay> d = Display();
    Step();
    EXPECT_EQ(TextOf(d->titleText), c.title);
    EXPECT_EQ(TextOf(d->subtitleText), c.subtitle);
    EXPECT_TRUE(display_object_->active_self);
  }
}

TEST_F(LevelInfoDisplayTest, SetUpClonesTheChildTemplateOnceAtTheAnchors) {
  SetManager(0, false, 1, 2);
  const gref<LevelInfoDisplay> d = Display();
  // Many frames rather than one, so that set-up running again would show as more than three text
  // children.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(TextChildren(), 3u) << "the template and two clones";
  EXPECT_EQ(Manager()->valueDisplay.get().address, d.address);
  ASSERT_TRUE(d->templateText);
  EXPECT_EQ(eng().scene().FindAs<engine::TextMesh>(d->templateText.get().address)->game_object->name,
            "template");
  const auto* title = eng().scene().FindAs<engine::TextMesh>(d->titleText.get().address);
  const auto* subtitle = eng().scene().FindAs<engine::TextMesh>(d->subtitleText.get().address);
  ASSERT_TRUE(title && subtitle);
  EXPECT_EQ(title->game_object->transform->parent, display_object_->transform);
  // The clones hang under the display, not under the anchors, so the world position is what proves
  // that the anchor's place was taken over.
  EXPECT_EQ(eng().scene().WorldPosition(title->game_object->transform), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(eng().scene().WorldPosition(subtitle->game_object->transform), (engine::Vec3{-4, 5, 0}));
  struct Sized {
    gref<Object> text;
    uint32_t size;
  };
  // The sizes are slots, turned into numbers by SlotFloatValue below. The template is checked as
  // well, since set-up styles it along with its clones.
  for (const Sized& s : {Sized{d->titleText, kLidTitleSize}, Sized{d->subtitleText, kLidSubtitleSize},
                         Sized{d->templateText, kLidTemplateSize}}) {
    const auto* t = eng().scene().FindAs<engine::TextMesh>(s.text.address);
    EXPECT_EQ(t->character_size, SlotFloatValue(s.size));
    EXPECT_EQ(t->font, kFont);
    EXPECT_EQ(LookOf(RendererOfText(s.text)), look_->wrapper);
  }
}

TEST_F(LevelInfoDisplayTest, ModeSixHidesTheDisplay) {
  SetManager(6, false, 0, 1);
  const gref<LevelInfoDisplay> d = Display();
  Step();
  EXPECT_FALSE(display_object_->active_self);
  // No title means that set-up left before cloning anything.
  EXPECT_FALSE(d->titleText);
  // Refresh keeps it so, also when something switches it on again.
  eng().scene().SetActive(display_object_, true);
  // Called directly with no Step in between, so the hiding can't come from a later frame.
  script().Call(fn::LevelInfoDisplay_Refresh, d);
  EXPECT_FALSE(display_object_->active_self);
  EXPECT_FALSE(d->titleText);
}

// --- NumberText ---

TEST_F(LevelTextsTest, NumberTextAnswersRoundResetPlayStartAndGameOver) {
  engine::GameObject* go = MakeObject("number");
  eng().text().Add(go);
  const gref<NumberText> n(AddBehaviour(go, "NumberText"));
  const gref<CentralManager> m = Manager();
  m->levelCounter = 0;
  Step();
  const auto* label = eng().scene().FindAs<engine::TextMesh>(n->numberLabel.get().address);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "1") << "no unlock entry: the level counter plus one";
  struct Case {
    const char* event;
    bool writes;
  };
  // A handler is looked up for all six events, but three of them must leave the label alone.
  const Case cases[] = {{"RoundReset", true}, {"PlayStart", true}, {"RoundComplete", false},
                        {"NextRound", false}, {"GameOver", true},  {"Restart", false}};
  // A plain object is enough here, as the entry's presence switches the number from the level
  // counter to the round stage. Stage 4 gives 5, while counter 9 would give 10, so the source
  // can't be mistaken.
  m->scoreUnlock = gref<UnlockEntry>(script().New<Object>("System.Object").address);
  m->roundStage = 4;
  m->levelCounter = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // Reset before each event, so a leftover 5 from the previous case can't pass for a new write.
    eng().scene().FindAs<engine::TextMesh>(n->numberLabel.get().address)->text = "-";
    const uint32_t handler = managed::InterfaceMethodOf(managed::ClassOf(n.address),
                                                        Slot(kClassRoundObject), c.event);
    ASSERT_NE(handler, 0u);
    script().Call(handler, n);
    EXPECT_EQ(label->text, c.writes ? "5" : "-");
  }
  // The manager knows it as a listener.
  EXPECT_TRUE(managed::ListContains(ManagerStatics()->roundObjects.get(), n.address));
  // A destroyed label makes Refresh do nothing.
  eng().scene().Destroy(go->wrapper);
  Step();
  // The behaviour sat on the destroyed object too; the check is that the call returns without
  // raising.
  script().Call(fn::NumberText_Refresh, n);
}

// --- MusicStarter ---

class MusicStarterTest : public LevelTextsTest {
 protected:
  // The sound manager with six tracks named 90..95, the sixth renamed 97; music allowed.
  gref<SoundManager> Sound() {
    const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    sound->TrackNames = managed::NewListOf(Slot(kClassInt32));
    sound->TrackClips = managed::NewListOf(Slot(kClassObject));
    // Names and clips are parallel lists: id 97 sits at index 5, and each name gets a null clip to
    // keep the lengths equal.
    for (uint32_t name : {90u, 91u, 92u, 93u, 94u, 97u}) {
      managed::ListAdd(sound->TrackNames, name);
      managed::ListAdd(sound->TrackClips, 0u);
    }
    sound->MusicLevel = 0.0f;  // silent: a play logs and starts nothing
    script().BindStub(stub::ConsoleMusic_get_IsGameMusicAllowed, [] { return true; });
    script().BindStub(stub::Debug_Log, [this](uint32_t text) {
      const std::string line = script().ReadString(text);
      // Keeps log lines that begin with the play text, so the size of plays_ is the number of
      // plays asked for.
      if (line.rfind(SlotText(kSmPlayText), 0) == 0) plays_.push_back(line);
    });
    return sound;
  }
  std::vector<std::string> plays_;
};

TEST_F(MusicStarterTest, StartsItsTrackAndGoesBackWhenDisabled) {
  const gref<SoundManager> sound = Sound();
  sound->CurrentTrack = 3;
  engine::GameObject* go = MakeObject("music");
  const gref<MusicStarter> s(AddBehaviour(go, "MusicStarter"));
  EXPECT_EQ(s->musicId.get(), 97);
  Step();
  // What is remembered is the track's index, 3, not its id; the starter's own id 97 was resolved
  // to index 5.
  EXPECT_EQ(s->previousMusic.get(), 3);
  EXPECT_EQ(sound->CurrentTrack.get(), 5);
  EXPECT_EQ(plays_.size(), 1u);
  // Passing the script context lets the behaviour's disable handler run, which plays the
  // remembered track again.
  eng().scene().SetActive(go, false, &script().ctx());
  EXPECT_EQ(sound->CurrentTrack.get(), 3);
  EXPECT_EQ(plays_.size(), 2u);
}

TEST_F(MusicStarterTest, StopWithoutStartAndAnIdNoTrackHas) {
  const gref<SoundManager> sound = Sound();
  sound->CurrentTrack = 2;
  // Made without a game object, so no frame calls Start or Stop and previousMusic keeps its
  // initial 0.
  const auto s = Make<MusicStarter>("MusicStarter");
  script().Call(fn::MusicStarter_Stop, s);  // never started: index 0
  EXPECT_EQ(sound->CurrentTrack.get(), 0);
  EXPECT_EQ(plays_.size(), 1u);
  s->musicId = 55;
  sound->CurrentTrack = 4;
  script().Call(fn::MusicStarter_Start, s);
  EXPECT_EQ(sound->CurrentTrack.get(), 4) << "no track of that id: the current one plays";
  s->previousMusic = 12;  // no longer a track index: refused, the current one plays
  script().Call(fn::MusicStarter_Stop, s);
  EXPECT_EQ(sound->CurrentTrack.get(), 4);
  // One play each from Stop, Start and Stop: an unknown id or a refused index still plays the
  // current track again.
  EXPECT_EQ(plays_.size(), 3u);
}

}  // namespace
}  // namespace game_test
