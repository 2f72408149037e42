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

// The pairs' constructors: the generator keeps the owner; the enumerator starts in state 0 with it.
template <typename Generator, typename Owner>
void ConstructGenerator(gref<Generator> self, gref<Owner> owner) {
  self->owner = owner;
}
template <typename Enumerator, typename Owner>
void ConstructEnumerator(gref<Enumerator> self, gref<Owner> owner) {
  self->state = 0;
  self->owner = owner;
}

// What CreateEnumerator makes: a new enumerator of the class in the slot, constructed (by the
// pair's constructor at its address) with the owner.
template <typename Enumerator, typename Owner, typename Ctor>
uint32_t NewEnumerator(Frame& f, uint32_t class_slot, const Ctor& ctor, gref<Owner> owner) {
  const auto enumerator = managed::New<Enumerator>(SlotClass(f, class_slot));
  ctor(f, enumerator, owner);
  return enumerator.address;
}

// A coroutine method: a generator for the owner, and the enumerator it would make, built in place
// (the generator is dropped).
template <typename Generator, typename Enumerator, typename Owner, typename GeneratorCtor,
          typename EnumeratorCtor>
uint32_t StartPair(Frame& f, gref<Owner> owner, uint32_t generator_slot,
                   const GeneratorCtor& generator_ctor, uint32_t enumerator_slot,
                   const EnumeratorCtor& enumerator_ctor) {
  const auto generator = managed::New<Generator>(SlotClass(f, generator_slot));
  generator_ctor(f, generator, owner);
  return NewEnumerator<Enumerator>(f, enumerator_slot, enumerator_ctor, generator->owner.get());
}

// A new timed wait of that many seconds.
inline uint32_t NewTimedWait(Frame& f, float seconds) {
  const uint32_t wait = managed::NewObject(SlotClass(f, kClassWaitForSeconds));
  stub::WaitForSeconds_ctor(f, wait, seconds);
  return wait;
}
