// MenuSceneLoader: the scene loads at the end of the frame; the start flags are noted and read by
// nothing.
#include "match/menu_scene_loader.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "manager/scene_events.h"

// Notes start presses in an array that Update only ever marks true, while ReturnToMenu resets the
// manager before it asks for the menu scene.
void MenuSceneLoader_ctor(Frame& f, gref<MenuSceneLoader> self) {
  self->startPressed = managed::NewArray<bool>(SlotClass(f, kClassBoolean), kMslControllers);
}

void MenuSceneLoader_ReturnToMenu(Frame& f, gref<MenuSceneLoader> self) {
  static_cast<void>(self);
  fn::CentralManager_ResetToDefaults(f, Manager(f));
  // Written after the reset, so whatever name the reset may leave does not survive.
  Manager(f)->startScreenName = SlotString(f, kMslStartScreenName);
  stub::Application_LoadLevel(f, SlotString(f, kMslMenuSceneName));
  stub::SceneEvents_Notify(f, SlotString(f, kMslSceneEventName), 1);
}

void MenuSceneLoader_Update(Frame& f, gref<MenuSceneLoader> self) {
  for (int32_t c = 0; c < kMslControllers; ++c) {
    const int32_t buttons =
        stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f), c);
    // One bit is tested, so other buttons held with it do not matter: 0x41 & 0x40 gives 0x40 and
    // marks the controller, 0x3F gives 0.
    if ((buttons & kMslStartButton) != 0) {
      const Array<bool> pressed = self->startPressed;
      if (!pressed) managed::ThrowNullReference();
      pressed->set(static_cast<uint32_t>(c), true);
    }
  }
}
