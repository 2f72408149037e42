// UnityEngine.Behaviour and UnityEngine.MonoBehaviour: enabling, coroutines and timed calls.
#include "player/managed/exception.h"
#include "unity_engine.h"

void Behaviour_set_enabled(Frame& f, uint32_t self, bool value) {
  Current().scene().SetEnabled(&NeedBehaviour(self), value, &f.ctx());
}

uint32_t MonoBehaviour_StartCoroutine(Frame& f, uint32_t self, uint32_t enumerator) {
  if (!enumerator) managed::ThrowNullReference();
  Current().scripts().StartCoroutine(&NeedScript(self), enumerator, &f.ctx());
  return enumerator;
}

// By the name of the coroutine method (a message method of the behaviour's class); the result
// is the enumerator the method returned, or null when nothing was started.
uint32_t MonoBehaviour_StartCoroutineByName(Frame& f, uint32_t self, StringRef method) {
  return Current().scripts().StartCoroutine(&NeedScript(self), FromGuest(method), &f.ctx());
}

// The same with one argument for the method (a boxed value is passed as its value).
uint32_t MonoBehaviour_StartCoroutineByNameWithArgument(Frame& f, uint32_t self, StringRef method,
                                                        uint32_t argument) {
  return Current().scripts().StartCoroutine(&NeedScript(self), FromGuest(method), &f.ctx(), true,
                                            argument);
}

void MonoBehaviour_StopAllCoroutines(Frame&, uint32_t self) {
  Current().scripts().StopAllCoroutines(&NeedScript(self));
}

void MonoBehaviour_Invoke(Frame&, uint32_t self, StringRef method, float delay) {
  Current().scripts().Invoke(&NeedScript(self), FromGuest(method), delay);
}

void MonoBehaviour_InvokeRepeating(Frame&, uint32_t self, StringRef method, float delay,
                                   float rate) {
  Current().scripts().Invoke(&NeedScript(self), FromGuest(method), delay, rate);
}

void MonoBehaviour_CancelInvoke(Frame&, uint32_t self) {
  Current().scripts().CancelInvoke(&NeedScript(self));
}

bool MonoBehaviour_IsInvoking(Frame&, uint32_t self, StringRef method) {
  return Current().scripts().IsInvoking(&NeedScript(self), FromGuest(method));
}

// The script behaviour's base constructor: the engine made its part with the component.
void MonoBehaviour_ctor(Frame&, uint32_t self) {
  if (!self) managed::ThrowNullReference();
}
