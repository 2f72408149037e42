// The two contact handlers and the conditional call: their tests in order, the operations they
// reach and the arguments they hand on.
#include "conditional_object_call.h"
#include "late_fixture.h"
#include "player/engine/animation.h"
#include "player/engine/component_kinds.h"
#include "string_field_switch.h"
#include "two_state_sender.h"

namespace late_test {
namespace {

using Symbols = std::vector<std::string>;

// The tests compare these names with the recorded symbols as whole strings, so where a name
// carries a parameter list, that list must match too.
constexpr const char* kTruth = "UnityEngine.Object::op_Implicit";
constexpr const char* kEmpty = "System.String::IsNullOrEmpty";
constexpr const char* kGameObject = "UnityEngine.Component::get_gameObject";
constexpr const char* kName = "UnityEngine.Object::get_name";
constexpr const char* kEquals = "System.String::op_Equality";
constexpr const char* kPlayAnimation = "UnityEngine.Animation::Play()";
constexpr const char* kPlaySound = "UnityEngine.AudioSource::Play";
constexpr const char* kSend =
    "UnityEngine.GameObject::SendMessage(string,object,SendMessageOptions)";

class ContactHandlersTest : public LateFixture {
 protected:
  uint32_t NewAnimation(const char* name) {
    return eng().animations().AddAnimation(MakeObject(name))->wrapper;
  }
  uint32_t NewSound(const char* name) {
    return eng()
        .scene()
        .AddComponent(MakeObject(name), *engine::FindComponentKind("AudioSource"))
        ->wrapper;
  }
  // The other party: a component of an object of that name.
  uint32_t Other(const char* name) { return MakeObject(name)->transform->wrapper; }
  // The record starts just before the call, so object setup leaves nothing in it. The method is
  // called with the handler first, as its receiver, and the other party second.
  std::vector<scripting::StubCall> Contact(uint32_t handler, uint32_t method, uint32_t other) {
    scripting::StartStubCallRecord();
    script().Call(method, handler, other);
    return scripting::StopStubCallRecord();
  }
};

TEST_F(ContactHandlersTest, TheSwitchActsOnlyOnAMatchingNameWithItsFirstTargetThere) {
  const uint32_t animation = NewAnimation("door");
  const uint32_t sound = NewSound("chime");
  const uint32_t dead = NewAnimation("gone");
  // The wrapper address is kept after the destroy and the Step, so the table can store a reference
  // that is not zero but whose object is gone.
  eng().scene().Destroy(dead);
  Step();
  // The sequence stops at the comparison: with a first target and a name to look for, the other
  // party's name is fetched and compared, and nothing plays when they differ.
  const Symbols kTested = {kTruth, kEmpty, kGameObject, kName, kEquals};
  const Symbols kBoth = {kTruth,  kEmpty,         kGameObject, kName,
                         kEquals, kPlayAnimation, kTruth,      kPlaySound};
  // The last truth test is the one on the second target. It comes after the first target has
  // played, so a missing second target cannot hold back the animation.
  const Symbols kFirstOnly = {kTruth, kEmpty, kGameObject, kName, kEquals, kPlayAnimation, kTruth};
  struct Case {
    const char* what;
    uint32_t first, second;
    const char* match;
    const char* other;
    Symbols calls;
  };
  // The rows follow the handler's order of tests. A missing or destroyed first target ends it
  // after one call. An empty or null name ends it before the other object is touched, so "" does
  // not match an other party named "".
  const Case cases[] = {
      {"both targets and a match", animation, sound, "Hero", "Hero", kBoth},
      {"no second target", animation, 0, "Hero", "Hero", kFirstOnly},
      {"a destroyed second target", animation, dead, "Hero", "Hero", kFirstOnly},
      {"another name", animation, sound, "Hero", "Villain", kTested},
      {"another letter case", animation, sound, "Hero", "hero", kTested},
      {"no first target", 0, sound, "Hero", "Hero", {kTruth}},
      {"a destroyed first target", dead, sound, "Hero", "Hero", {kTruth}},
      {"an empty name", animation, sound, "", "", {kTruth, kEmpty}},
      {"no name", animation, sound, nullptr, "", {kTruth, kEmpty}},
  };
  for (const Case& c : cases) {
    const auto sw = AddBehaviourOf<StringFieldSwitch>(MakeObject("switch"), "StringFieldSwitch");
    sw->firstTarget = gref<Object>(c.first);
    sw->secondTarget = gref<Object>(c.second);
    // A null entry stores a null reference rather than an empty string, which keeps the last two
    // rows distinct.
    sw->matchName =
        c.match ? gref<managed::String>(script().NewString(c.match)) : gref<managed::String>();
    const auto calls =
        Contact(sw.address, fn::StringFieldSwitch_HandleContact.address, Other(c.other));
    EXPECT_EQ(SymbolsOf(calls), c.calls) << c.what;
    // This loop only checks which target each play call received. That the plays happened at all
    // is settled by the sequence comparison above it.
    for (const scripting::StubCall& call : calls) {
      if (call.symbol == kPlayAnimation) {
        EXPECT_EQ(call.arguments[0].word(), animation) << c.what;
      }
      if (call.symbol == kPlaySound) {
        EXPECT_EQ(call.arguments[0].word(), sound) << c.what;
      }
    }
  }
}

TEST_F(ContactHandlersTest, TheSenderSendsOneOfItsTwoMessagesToTheOtherPartysObject) {
  const uint32_t payload = MakeObject("payload")->wrapper;
  const uint32_t dead = MakeObject("dead payload")->wrapper;
  eng().scene().Destroy(dead);
  Step();
  // The fallback is a plain managed object, not an engine object, so the handler must hand it on
  // without needing anything engine-specific from it.
  const uint32_t fallback = script().NewObject("System.Object");
  struct Case {
    const char* what;
    uint32_t primary, fallback;
    uint32_t slot;
    uint32_t sent;
  };
  // The primary payload decides both the message and the argument. A destroyed one has a non-zero
  // address yet still selects the fallback pair, and with neither payload set the fallback message
  // is still sent, with a null argument.
  const Case cases[] = {
      {"the primary payload", payload, fallback, kTssPrimaryMessage, payload},
      {"a destroyed primary payload", dead, fallback, kTssFallbackMessage, fallback},
      {"no payload at all", 0, 0, kTssFallbackMessage, 0},
  };
  for (const Case& c : cases) {
    const auto sender = AddBehaviourOf<TwoStateSender>(MakeObject("sender"), "TwoStateSender");
    sender->primaryPayload = gref<Object>(c.primary);
    sender->fallbackPayload = gref<Object>(c.fallback);
    engine::GameObject* other = MakeObject("other");
    const auto calls = Contact(sender.address, fn::TwoStateSender_HandleContact.address,
                               other->transform->wrapper);
    // Exactly one send is required, and reading it from the back of the record also requires it to
    // be the handler's last recorded call.
    ASSERT_EQ(CallsTo(calls, kSend), 1u) << c.what;
    const scripting::StubCall& send = calls.back();
    EXPECT_EQ(send.symbol, kSend) << c.what;
    EXPECT_EQ(send.arguments[0].word(), other->wrapper) << c.what;
    EXPECT_EQ(script().ReadString(send.arguments[1].word()), SlotText(c.slot)) << c.what;
    EXPECT_EQ(send.arguments[2].word(), c.sent) << c.what;
    EXPECT_EQ(send.arguments[3].word(), 1u) << c.what << ": no receiver needed";
  }
  // If both slots held the same text, the message comparison in the loop could not tell the two
  // branches apart.
  EXPECT_NE(SlotText(kTssPrimaryMessage), SlotText(kTssFallbackMessage));
  EXPECT_FALSE(script().logs().contains("has no receiver"));
}

TEST_F(ContactHandlersTest, TheConditionalCallRemovesItsObjectOnlyOnPlatformNine) {
  struct Case {
    int32_t platform;
    size_t destroys;
  };
  // The neighbours 8 and 10 show that the check is for equality with 9 and not for a threshold on
  // either side.
  const Case cases[] = {{8, 0}, {9, 1}, {10, 0}};
  for (const Case& c : cases) {
    eng().set_platform(c.platform);
    engine::GameObject* go = MakeObject("conditional");
    const auto call = AddBehaviourOf<ConditionalObjectCall>(go, "ConditionalObjectCall");
    scripting::StartStubCallRecord();
    script().Call(fn::ConditionalObjectCall_RunCheck, call);
    const auto calls = scripting::StopStubCallRecord();
    ASSERT_EQ(CallsTo(calls, "UnityEngine.Object::Destroy(Object,float)"), c.destroys)
        << c.platform;
    // The object destroyed is the behaviour's whole game object, not the behaviour alone, and the
    // delay is compared with the value held in the library's slot.
    if (c.destroys) {
      EXPECT_EQ(calls.back().arguments[0].word(), go->wrapper);
      EXPECT_EQ(calls.back().arguments[1].number, SlotFloatValue(kCocDelay));
    }
  }
}

}  // namespace
}  // namespace late_test
