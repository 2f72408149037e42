// Menu screens and items in a booted runtime with an engine: a main camera, screens whose items
// stand on objects of their own with a background each (a renderer with a `_Color` material),
// slot 0's button word, and the menu sounds the sound manager is asked to play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "menus/menu_screen.h"
#include "player/managed/list.h"
#include "sound/sound_manager.h"

namespace game_test {

class MenuFixture : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = MakeObject("Main Camera");
    camera_object_->tag = "MainCamera";
    camera_object_->transform->local_position = {0, 0, -10};
    camera_ = eng().render().AddCamera(camera_object_);
    script().BindStub(stub::SoundManager_PlayEffect,
                      [this](uint32_t, int32_t id) { sounds_.push_back(id); });
  }

  // An item on an inactive object of its own; with a background object (active, with a
  // renderer) unless asked otherwise.
  gref<MenuItem> MakeItem(const std::string& name, bool with_background = true) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<MenuItem> item(AddBehaviour(go, "MenuItem"));
    if (with_background) {
      engine::GameObject* bg = MakeObject(name + "-bg");
      AddRenderer(bg);
      item->background = gref<Object>(bg->wrapper);
    }
    return item;
  }
  // A screen of n items on an inactive object (the engine sends it no messages; tests call its
  // operations), its layout slot table built.
  gref<MenuScreen> MakeScreen(const std::string& name, int32_t n) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<MenuScreen> screen(AddBehaviour(go, "MenuScreen"));
    screen->items = managed::NewListOf(managed::FindClass("MenuItem"));
    for (int32_t i = 0; i < n; ++i) {
      managed::ListAdd(screen->items.get(), MakeItem(name + "-item" + std::to_string(i)).address);
    }
    script().Call(fn::MenuScreen_BuildLayoutSlots, screen);
    return screen;
  }
  gref<MenuItem> ItemOf(gref<MenuScreen> screen, int32_t i) {
    return gref<MenuItem>(managed::ListGet(screen->items.get(), i));
  }
  engine::Renderer* BackgroundRenderer(gref<MenuItem> item) {
    engine::GameObject* go = eng().scene().FindGameObject(item->background.raw);
    for (engine::Component* c : go->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) return r;
    }
    return nullptr;
  }
  engine::Color ColourOf(gref<MenuItem> item) {
    return BackgroundRenderer(item)->materials.front()->colors["_Color"];
  }

  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
  std::vector<int32_t> sounds_;
};

}  // namespace game_test
