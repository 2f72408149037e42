// UnityEngine.Joint: the connected body's setter, which places the connected anchor. (The other
// properties of the joints are plain ones: properties.inc.)
#include "unity_engine.h"

void Joint_set_connectedBody(Frame&, uint32_t self, uint32_t body) {
  engine::Joint& joint = NeedJoint(self);
  Current().physics().Connect(joint, body ? &NeedRigidbody(body) : nullptr);
}
