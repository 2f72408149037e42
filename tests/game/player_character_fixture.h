// A player character on its game object in a booted runtime with an engine: the character and its
// input controller, the camera rig above the main camera, stand-ins for the classes of the game
// that are not built yet, doubles that note the engine's animation states, placed copies,
// rotations, moves, context log lines and delayed destroys (so a test sets a clip's length and
// reads what was asked), and a test-only strategy whose eight operations note their calls.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/awards.h"
#include "behaviour_fixture.h"
#include "character/body_effect.h"
#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "effects/game_screen_effect7.h"
#include "triggers/goal_bay.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "strategies/player_character_strategy.h"
#include "character/player_flag_component.h"
#include "input/player_input_controller.h"
#include "character/player_look.h"
#include "carriers/rotation_follower.h"
#include "character/popup_scaler.h"
#include "sound/sound_manager.h"
#include "character/effect_settings.h"
#include "trackers/tracker_c.h"

namespace game_test {

class PlayerCharacterFixture : public BehaviourFixture {
 protected:
  // An animation clip's state as the doubles keep it.
  struct ClipState {
    uint32_t animation = 0;
    std::string clip;
    float speed = 1.0f;
    float time = 0.0f;
    float length = 1.0f;
    int plays = 0;
  };

  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    StandIns();
    if (DoublesEngine()) EngineDoubles();
    GameDoubles();
    MakeCameraRig();
    if (DoublesEngine()) MakeCharacter();
  }
  // False for a fixture that runs the engine's own animation, transform and log operations and
  // makes its character from the prefab.
  virtual bool DoublesEngine() const { return true; }

  void StandIns() {
    StandInClass(kClassCameraRig, "CameraRig", sizeof(CameraRig));
    StandInClass(kClassTrackerC, "TrackerC", sizeof(TrackerC));
    StandInClass(kClassPlayerFlagComponent, "PlayerFlagComponent", sizeof(PlayerFlagComponent));
    if (DoublesEngine()) StandInClass(kClassAnimation, "Animation", 0x10);
    StandInClass(kClassEffectSettings, "EffectSettings", sizeof(EffectSettings));
    StandInClass(kClassBodyEffect, "BodyEffect", sizeof(BodyEffect));
    StandInClass(kClassPlayerLook, "PlayerLook", sizeof(PlayerLook));
    StandInClass(kClassPopupScaler, "PopupScaler", sizeof(PopupScaler));
    managed::ClassDesc settings;
    settings.name = "Tests.RigSettings";
    settings.instance_size = sizeof(CameraRigSettings);
    rig_settings_class_ = managed::RegisterClass(settings);
  }

  ClipState& State(uint32_t animation, const std::string& clip) {
    for (auto& s : clips_) {
      if (s.animation == animation && s.clip == clip) return s;
    }
    clips_.push_back({animation, clip});
    return clips_.back();
  }
  ClipState& StateOf(uint32_t handle) { return clips_.at(handle - kStateBase); }
  uint32_t HandleOf(const ClipState& s) {
    return kStateBase + static_cast<uint32_t>(&s - clips_.data());
  }

  void EngineDoubles() {
    clips_.reserve(64);
    script().BindStub(stub::Animation_get_Item, [this](uint32_t animation, uint32_t name) {
      return HandleOf(State(animation, script().ReadString(name)));
    });
    script().BindStub(stub::Animation_Play, [this](uint32_t animation, uint32_t name) {
      ++State(animation, script().ReadString(name)).plays;
      return true;
    });
    script().BindStub(stub::Animation_IsPlaying, [this](uint32_t animation, uint32_t name) {
      return State(animation, script().ReadString(name)).plays > 0;
    });
    script().BindStub(stub::AnimationState_get_speed,
                      [this](uint32_t s) { return StateOf(s).speed; });
    script().BindStub(stub::AnimationState_set_speed,
                      [this](uint32_t s, float v) { StateOf(s).speed = v; });
    script().BindStub(stub::AnimationState_set_time,
                      [this](uint32_t s, float v) { StateOf(s).time = v; });
    script().BindStub(stub::AnimationState_get_length,
                      [this](uint32_t s) { return StateOf(s).length; });
    script().BindStub(stub::Object_InstantiateAt,
                      [this](uint32_t original, Vector3 position, Quaternion) {
                        const uint32_t copy = eng().scene().Instantiate(original, &script().ctx());
                        engine::GameObject* go = eng().scene().FindGameObject(copy);
                        if (go) {
                          eng().scene().SetWorldPosition(go->transform,
                                                         {position.x, position.y, position.z});
                        }
                        instantiated_at_.push_back({copy, {position.x, position.y, position.z}});
                        return copy;
                      });
    script().BindStub(stub::Debug_LogWithContext, [this](uint32_t message, uint32_t context) {
      context_logs_.emplace_back(script().ReadString(message), context);
    });
    script().BindStub(stub::Transform_Rotate,
                      [this](uint32_t t, Vector3 e) { rotations_.push_back({t, {e.x, e.y, e.z}}); });
    script().BindStub(stub::Transform_Translate, [this](uint32_t t, Vector3 d) {
      translations_.push_back({t, {d.x, d.y, d.z}});
    });
    // The hop's moves, in world axes only (a move in the transform's own axes is not noted).
    script().BindStub(stub::Transform_TranslateSpace, [this](uint32_t t, Vector3 d, int32_t space) {
      if (space == 0) translations_.push_back({t, {d.x, d.y, d.z}});
    });
    script().BindStub(stub::Transform_get_right, [](uint32_t) { return Vector3{1, 0, 0}; });
    script().BindStub(stub::Transform_get_forward, [](uint32_t) { return Vector3{0, 0, 1}; });
    script().BindStub(stub::Vector3_get_up, [] { return Vector3{0, 1, 0}; });
    script().BindStub(stub::Vector3_Normalize, [](Vector3 v) {
      const double n = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
      if (n == 0) return Vector3{0, 0, 0};
      return Vector3{float(v.x / n), float(v.y / n), float(v.z / n)};
    });
    script().BindStub(stub::Object_DestroyAfter, [this](uint32_t object, float delay) {
      delayed_destroys_.emplace_back(object, delay);
    });
  }

  void GameDoubles() {
    script().BindStub(stub::TrackerC_AttachHelper,
                      [this](uint32_t tracker, uint32_t helper) {
                        attached_.emplace_back(tracker, helper);
                      });
    script().BindStub(stub::GoalBay_TryClaim, [this](uint32_t, uint32_t) { return claim_; });
    script().BindStub(stub::GoalBay_Free, [this](uint32_t bay) { freed_.push_back(bay); });
    script().BindStub(stub::BodyEffect_SetAmount, [](uint32_t, float) {});
    script().BindStub(stub::Awards_Grant, [this](int32_t award) { awards_.push_back(award); });
    // The sound manager's plays and levels, noted (what it plays is not the point here).
    script().BindStub(stub::SoundManager_PlayEffectAt, [this](uint32_t, int32_t id, Vector3 p) {
      sounds_.push_back({id, {p.x, p.y, p.z}});
    });
    script().BindStub(stub::SoundManager_SetLevel,
                      [this](uint32_t, int32_t, float level) { levels_.push_back(level); });
  }

  // The main camera two levels below the rig's object.
  void MakeCameraRig() {
    rig_object_ = MakeObject("Rig");
    engine::GameObject* mid = MakeObject("RigArm");
    camera_object_ = MakeObject("MainCamera");
    camera_object_->tag = "MainCamera";
    eng().scene().SetParent(mid->transform, rig_object_->transform);
    eng().scene().SetParent(camera_object_->transform, mid->transform);
    eng().render().AddCamera(camera_object_);
    rig_ = gref<CameraRig>(AddBehaviour(rig_object_, "Tests.CameraRig"));
    rig_->settings = gref<CameraRigSettings>(managed::NewObject(rig_settings_class_));
    rig_->targetC = 0xC0FFEEu;
  }

  // The character's object, inactive so that the engine sends it no messages unless a test
  // switches it on: the character, its input controller, its audio source, the flag component the
  // manager sets, the rotation follower whose Displaced is the character's carried flag, and its
  // spawn points.
  void MakeCharacter() {
    player_ = MakeObject("Player", false);
    model_ = MakeObject("Model");
    AddRenderer(model_);
    respawn_ = MakeObject("Respawn");
    eng().scene().SetWorldPosition(respawn_->transform, {3, 0, 7});
    reset_ = MakeObject("ResetPoint");
    eng().scene().SetWorldPosition(reset_->transform, {-2, 0, 1});
    pivot_ = MakeObject("Pivot");
    eng().audio().AddSource(player_);
    AddBehaviour(player_, "Tests.PlayerFlagComponent");
    flag_ = gref<RotationFollower>(AddBehaviour(player_, "RotationFollower"));
    pc_ = gref<PlayerCharacter>(AddBehaviour(player_, "PlayerCharacter"));
    pic_ = gref<PlayerInputController>(AddBehaviour(player_, "PlayerInputController"));
    pic_->model = gref<Object>(model_->wrapper);
    pic_->playerCharacter = pc_;
    pc_->respawnPoint = gref<Object>(respawn_->transform->wrapper);
    pc_->resetPoint = gref<Object>(reset_->transform->wrapper);
    pc_->pivot = gref<Object>(pivot_->transform->wrapper);
  }

  // A child of the character's object with the given name (a game object with a renderer).
  engine::GameObject* Child(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* child = MakeObject(name);
    eng().scene().SetParent(child->transform, (parent ? parent : player_)->transform);
    return child;
  }

  void Start() { script().Call(fn::PlayerCharacter_Start, pc_); }

  void SetMode(int32_t mode) { Manager()->mode = mode; }

  // The character started as player slot 1 of `players` in mode 1, with the test-only strategy
  // and its manager record; the slots the manager is told have finished are noted in finished_.
  void StartAsSlotOne(int32_t players) {
    pic_->playerIndex = 1;
    SetMode(1);
    Start();
    UseNoteStrategy();
    Manager()->playerCount = players;
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 1,
                  gref<Object>(player_->wrapper));
    script().BindStub(stub::CentralManager_PlayerFinished,
                      [this](uint32_t, int32_t slot) { finished_.push_back(slot); });
  }

  // A strategy of a test-only class whose eight operations note "<operation>" in order;
  // HandleDeath also runs `on_death_` when set.
  gref<PlayerCharacterStrategy> NoteStrategy() {
    if (!strategy_class_) {
      managed::ClassDesc desc;
      desc.name = "Tests.NoteStrategy";
      desc.base_name = "PlayerCharacterStrategy";
      desc.instance_size = sizeof(PlayerCharacterStrategy);
      const std::pair<const char*, uint32_t> ops[] = {
          {"HandleTouch", kSlotStrategyHandleTouch},
          {"HandleRowReached", kSlotStrategyHandleRowReached},
          {"HandleGoalReached", kSlotStrategyHandleGoalReached},
          {"HandleHandover", kSlotStrategyHandleHandover},
          {"HandleDeath", kSlotStrategyHandleDeath},
          {"HandleRestart", kSlotStrategyHandleRestart},
          {"HandleFinish", kSlotStrategyHandleFinish},
          {"HandleRoundStart", kSlotStrategyHandleRoundStart}};
      for (const auto& [name, slot] : ops) {
        const std::string op = name;
        const uint32_t method =
            script().AddTypedDouble<void(uint32_t, uint32_t)>([this, op](uint32_t self, uint32_t arg) {
              strategy_calls_.push_back(op);
              strategy_args_.push_back(arg);
              if (op == "HandleDeath" && on_death_) on_death_(self);
            });
        desc.virtuals.push_back({name, method, true, slot});
      }
      strategy_class_ = managed::RegisterClass(desc);
    }
    const gref<PlayerCharacterStrategy> s(managed::NewObject(strategy_class_));
    s->owner = pc_;
    return s;
  }
  void UseNoteStrategy() { pc_->strategy = NoteStrategy(); }

  static constexpr uint32_t kStateBase = 0x100;

  engine::GameObject* player_ = nullptr;
  engine::GameObject* model_ = nullptr;
  engine::GameObject* respawn_ = nullptr;
  engine::GameObject* reset_ = nullptr;
  engine::GameObject* pivot_ = nullptr;
  engine::GameObject* rig_object_ = nullptr;
  engine::GameObject* camera_object_ = nullptr;
  gref<PlayerCharacter> pc_;
  gref<PlayerInputController> pic_;
  gref<RotationFollower> flag_;  // the carried flag
  gref<CameraRig> rig_;
  ClassHandle rig_settings_class_ = 0;
  ClassHandle strategy_class_ = 0;
  std::vector<ClipState> clips_;
  std::vector<std::pair<uint32_t, engine::Vec3>> instantiated_at_;
  std::vector<std::pair<uint32_t, engine::Vec3>> rotations_;
  std::vector<std::pair<uint32_t, engine::Vec3>> translations_;
  std::vector<std::pair<std::string, uint32_t>> context_logs_;
  std::vector<std::pair<uint32_t, float>> delayed_destroys_;
  std::vector<std::pair<uint32_t, uint32_t>> attached_;
  std::vector<uint32_t> freed_;
  std::vector<int32_t> awards_;
  std::vector<std::pair<int32_t, engine::Vec3>> sounds_;
  std::vector<float> levels_;
  std::vector<std::string> strategy_calls_;
  std::vector<uint32_t> strategy_args_;
  std::vector<int32_t> finished_;
  std::function<void(uint32_t)> on_death_;
  bool claim_ = true;
};

}  // namespace game_test
