// UnityEngine.Application and UnityEngine.Resources: scenes by name, the platform identifier, and
// resources by name.
#include "unity_engine.h"

void Application_LoadLevel(Frame&, StringRef name) {
  Current().scenes().LoadScene(FromGuest(name));
}

StringRef Application_get_loadedLevelName(Frame&) {
  return managed::NewStringUtf8(Current().scenes().scene_name());
}

int32_t Application_get_platform(Frame&) { return Current().platform(); }

uint32_t Resources_Load(Frame&, StringRef name) {
  return Current().scenes().LoadResource(FromGuest(name));
}
