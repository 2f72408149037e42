// SceneEvents: the after-load notice. No listener of it exists, so it does nothing.
#include "manager/scene_events.h"

void SceneEvents_Notify(Frame&, StringRef, int32_t) {}
