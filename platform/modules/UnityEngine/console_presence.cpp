// UnityEngine.ConsolePresence: the one presence object and its value request.
#include "console_presence.h"

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "unity_engine.h"

uint32_t ConsolePresence_get_Current(script::Frame&) {
  const managed::ClassHandle cls = managed::FindClass(unity::kConsolePresenceClass);
  const script::gref<unity::ConsolePresenceStatics> statics(managed::StaticFields(cls));
  // The object is made once and kept in the class's static field, so later calls return the same
  // one and its request count carries on.
  if (!statics->current) statics->current = managed::New<unity::ConsolePresence>(cls);
  return statics->current.get().address;
}

void ConsolePresence_RequestValue(script::Frame&, uint32_t self, int32_t value, int32_t extra) {
  if (!self) managed::ThrowNullReference();
  const script::gref<unity::ConsolePresence> presence(self);
  presence->value = value;
  presence->extra = extra;
  // Value and extra are overwritten by each request, so only the count shows that the same value
  // was requested twice.
  presence->requests = presence->requests.get() + 1;
}
