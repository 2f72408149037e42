// The concrete menu screens in a booted runtime with an engine: screens of a given kind with
// items of their own, other screens to open and go back to, the sound manager set up as a level
// leaves it (its playlist lists in place), the menu sounds and the scene loads asked for, and the
// items' actions counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "class_library_stubs.h"
#include "menus/widget_fixture.h"

namespace game_test {

class ScreensFixture : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    // The playlist's third list, beside the names and clips the widget fixture gives.
    sound()->TrackVolumes = managed::NewListOf(managed::FindClass("System.Single"));
    for (int i = 0; i < managed::ListCount(sound()->TrackNames.get()); ++i) {
      managed::ListAdd(sound()->TrackVolumes.get(), std::bit_cast<uint32_t>(1.0f));
    }
  }
  // The scene loads asked for are noted instead of made.
  void NoteLoads() {
    script().BindStub(stub::Application_LoadLevel, [this](uint32_t name) {
      loads_.push_back(script().ReadString(name));
    });
  }
  gref<SoundManager> sound() { return script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance); }

  // A screen of the class with n plain items on an inactive object (the engine sends it no
  // messages), its layout slots built.
  template <typename T = MenuScreen>
  gref<T> MakeScreenOf(const char* cls, const std::string& name, int32_t n) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<MenuScreen> screen(AddBehaviour(go, cls));
    screen->items = managed::NewListOf(managed::FindClass("MenuItem"));
    for (int32_t i = 0; i < n; ++i) {
      managed::ListAdd(screen->items.get(), MakeItem(name + "-item" + std::to_string(i)).address);
    }
    script().Call(fn::MenuScreen_BuildLayoutSlots, screen);
    Name(screen.address, name);
    return gref<T>(screen.address);
  }
  // Shows the screen as the start or a transition leaves it: shown, its object active.
  void ShowNow(gref<MenuScreen> screen) {
    screen->shown = true;
    eng().scene().SetActive(eng().scene().FindGameObject(screen.address), true, &script().ctx());
  }
  using WidgetFixture::Active;
  bool Active(gref<MenuScreen> screen) {
    return eng().scene().FindGameObject(screen.address)->active_self;
  }
  // A press of the word on slot 0 in one run of the screen's button handling, its release in
  // the next (no engine frame runs: the screen gets no start).
  void Press(gref<MenuScreen> screen, int32_t word) {
    for (int32_t w : {word, 0}) {
      SetButtons(0, w);
      script().Call(fn::MenuScreen_HandleButtons, screen);
    }
  }
  // Every item action notes itself.
  void CountActivations() {
    Redirect(fn::MenuItem_Activate, [this](uint32_t item) { activated_.push_back(item); });
  }

  std::vector<std::string> loads_;
  std::vector<uint32_t> activated_;
};

}  // namespace game_test
