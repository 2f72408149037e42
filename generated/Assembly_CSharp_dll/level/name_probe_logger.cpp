// NameProbeLogger: the names are first text + i + second text + j for i 1..4 and j 0..19, joined
// from an array of four objects (the counters boxed). The existence test (the engine's scene
// store) runs for all 80 names; a present one is logged only in a debug build.
#include "level/name_probe_logger.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/box.h"

void NameProbeLogger_ctor(Frame&, gref<NameProbeLogger>) {}

// NameProbeLogger::HandOver: the behaviour itself to the behaviour's print.
void NameProbeLogger_HandOver(Frame& f, gref<NameProbeLogger> self) {
  stub::MonoBehaviour_print(f, self.address);
}

void NameProbeLogger_LogPresentNames(Frame& f, gref<NameProbeLogger>) {
  for (int32_t i = kProbeFirstFrom; i <= kProbeFirstTo; ++i) {
    for (int32_t j = 0; j < kProbeSecondCount; ++j) {
      const gref<ArrayOf<gref<Object>>> parts(managed::NewArray(SlotClass(f, kClassObject), 4));
      parts->set(0, gref<Object>(SlotString(f, kNplFirstText).address));
      parts->set(1, gref<Object>(managed::BoxInt32(i)));
      parts->set(2, gref<Object>(SlotString(f, kNplSecondText).address));
      parts->set(3, gref<Object>(managed::BoxInt32(j)));
      const StringRef name = stub::String_ConcatObjectArray(f, parts.address);
      if (stub::Application_CanStreamedLevelBeLoaded(f, name) && stub::Debug_get_isDebugBuild(f)) {
        stub::Debug_Log(f, name.address);
      }
    }
  }
}
