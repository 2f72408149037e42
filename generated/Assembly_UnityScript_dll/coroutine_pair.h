// What the library's coroutine pairs share (no class): a coroutine method makes a generator
// (a Boo.Lang.GenericGenerator`1 holding the behaviour) and returns the enumerator the
// generator's CreateEnumerator would make; the enumerator derives from the first-pass library's
// enumerator base (`current`, `state`; its MoveNext slot is the pair's Step). Each Step reads
// `state` once: 1 is finished, each yield has a resume state from 2 up, and every other value
// runs the body from its start.
#pragma once

#include "engine_stubs.h"
#include "library.h"
#include "player/managed/object.h"
#include "script_enumerator.h"

// The first resume state: right after the body's first yield.
inline constexpr int32_t kFirstResumeState = 2;

// Yields `object`: the resume state and the object, and the step's result.
template <typename Enumerator>
bool YieldFrom(gref<Enumerator> self, int32_t resume_state, uint32_t object) {
  self->state = resume_state;
  self->current = gref<Object>(object);
  return true;
}

// A new timed wait of that many seconds.
inline uint32_t NewTimedWait(Frame& f, float seconds) {
  const uint32_t wait = managed::NewObject(SlotClass(f, kClassWaitForSeconds));
  stub::WaitForSeconds_ctor(f, wait, seconds);
  return wait;
}
