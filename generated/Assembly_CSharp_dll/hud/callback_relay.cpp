// CallbackRelay: the callback is kept, so each Relay runs it again; an empty relay raises the
// null-reference error (the relay does not test it).
#include "hud/callback_relay.h"

#include "player/managed/delegate.h"

void CallbackRelay_ctor(Frame&, gref<CallbackRelay>) {}

void CallbackRelay_Relay(Frame& f, gref<CallbackRelay> self) {
  managed::InvokeDelegate<void>(f, self->callback.get());
}

void CallbackRelay_Idle(Frame&, gref<CallbackRelay>) {}
