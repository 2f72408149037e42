// Awards: the one instance, and the two requests that go on to the platform services with a log
// line each. Whether an award was granted before is the platform's business: every grant is
// passed on.
#include "services/awards.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "services/platform_services.h"
#include "player/managed/object.h"

void Awards_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassAwards);
  const gref<Awards> instance = managed::New<Awards>(cls);
  fn::Awards_ctor(f, instance);
  script::Statics<AwardsStatics>(f, cls)->instance = instance;
}

void Awards_ctor(Frame&, gref<Awards>) {}

gref<Awards> Awards_get_Instance(Frame& f) {
  return script::Statics<AwardsStatics>(f, SlotClass(f, kClassAwards))->instance;
}

void Awards_Submit(Frame& f, gref<Awards>, int32_t value) {
  stub::Debug_Log(f, SlotString(f, kAwardsSubmitText).address);
  stub::PlatformServices_ForwardValue(f, stub::PlatformServices_get_Instance(f), value);
}

void Awards_Idle(Frame&, gref<Awards>, uint32_t) {}

// The platform's awards are numbered from 1: award n goes on as n + 1.
void Awards_Grant(Frame& f, int32_t award) {
  const StringRef number = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(award)));
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, kAwardsGrantPrefix), number).address);
  stub::PlatformServices_Award(f, stub::PlatformServices_get_Instance(f),
                               static_cast<int32_t>(static_cast<uint32_t>(award) + 1u));
}
