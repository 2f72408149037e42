// The stand-in board level (data/scenes/BoardLevel, its slots prefab LevelSlots/BoardLevel) loaded
// in a game mode, with its sound object, its named slots, the bays' markers and effects and stand-ins for the classes the
// character and the manager reach that are not built yet: the character's look and camera
// helpers, the manager's screen fader, the font set and the mode cues.
#pragma once

#include <cstdint>

#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "character/effect_settings.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "effects/game_screen_effect7.h"
#include "level_behaviour_fixture.h"
#include "hud/message_label.h"
#include "manager/mode_cues.h"
#include "manager/named_entry_list.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "character/player_flag_component.h"
#include "character/player_look.h"
#include "character/popup_scaler.h"
#include "sound/sound_manager.h"
#include "trackers/tracker_helper.h"

namespace game_test {

class BoardLevelFixture : public LevelBehaviourFixture {
 protected:
  void LoadBoardLevel(int32_t mode) {
    Manager()->mode = mode;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("BoardLevel", &script().ctx()))
        << eng().scenes().last_error().Text();
    StandIns();
    // The level's assets (the bays' markers) and the per-player effects, made as the level's
    // start makes them, before the first frame sets the bays up.
    script().Call(fn::CentralManager_EnsureLoadedComponent, Manager());
    ASSERT_TRUE(Manager()->loadedComponent.get());
    const uint32_t effect = eng().scenes().LoadResource("Effects/BayEffect");
    ASSERT_NE(effect, 0u) << eng().scenes().last_error().Text();
    for (int32_t slot = 0; slot < 4; ++slot) {
      script().Call(fn::CentralManager_SetSlotObject, Manager(), effect, slot);
    }
    // The message line the manager colours for a finished player (its prefab's instance).
    engine::GameObject* label = MakeObject("MessageLabel");
    AddRenderer(label);
    Manager()->messageLabel.get()->labelObject = gref<Object>(label->wrapper);
    script().Call(fn::SoundManager_SetUp,
                  script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance));
    script().Call(fn::NamedEntryList_LoadSlots, Manager()->namedEntries.get(),
                  script().NewString("BoardLevel"));
  }

  // A character from the player prefab, with a body the triggers see.
  engine::GameObject* PlayerFromPrefab() {
    const uint32_t prefab = eng().scenes().LoadResource("Player");
    EXPECT_NE(prefab, 0u) << eng().scenes().last_error().Text();
    engine::GameObject* player =
        eng().scene().FindGameObject(eng().scene().Instantiate(prefab, &script().ctx()));
    if (!player) return player;
    eng().physics().AddBoxCollider(player, {0, 0.5f, 0}, {0.6f, 1.0f, 0.6f});
    // The tracker path the match set-up gives every player it spawns (its number marker follows
    // it from the character to a point above).
    engine::GameObject* point = MakeObject("TrackerPoint");
    point->transform->local_position = {0, 2, 0};
    const gref<TrackerHelper> helper(AddBehaviour(player, "TrackerHelper"));
    helper->Waypoints = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray(
        "UnityEngine.Transform", {player->transform->wrapper, point->transform->wrapper}));
    return player;
  }

  // The classes the character and the manager reach that are not built yet.
  void StandIns() {
    StandInClass(kClassCameraRig, "CameraRig", sizeof(CameraRig));
    StandInClass(kClassPlayerFlagComponent, "PlayerFlagComponent", sizeof(PlayerFlagComponent));
    StandInClass(kClassEffectSettings, "EffectSettings", sizeof(EffectSettings));
    StandInClass(kClassPlayerLook, "PlayerLook", sizeof(PlayerLook));
    StandInClass(kClassPopupScaler, "PopupScaler", sizeof(PopupScaler));
    // The mode's cue that the level start plays.
    script().BindStub(stub::ModeCues_PlayCueA, [](int32_t) {});
    script().BindStub(stub::ModeCues_PlayCueB, [](int32_t) {});
    // The main camera two levels below the rig's object.
    engine::GameObject* rig = MakeObject("Rig");
    engine::GameObject* arm = MakeObject("RigArm");
    engine::GameObject* camera = MakeObject("MainCamera");
    camera->tag = "MainCamera";
    eng().scene().SetParent(arm->transform, rig->transform);
    eng().scene().SetParent(camera->transform, arm->transform);
    eng().render().AddCamera(camera);
    managed::ClassDesc settings;
    settings.name = "Tests.RigSettings";
    settings.instance_size = sizeof(CameraRigSettings);
    const gref<CameraRig> r(AddBehaviour(rig, "Tests.CameraRig"));
    r->settings = gref<CameraRigSettings>(managed::NewObject(managed::RegisterClass(settings)));
  }
};

}  // namespace game_test
