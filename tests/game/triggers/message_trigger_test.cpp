// MessageTrigger on engine objects: who is sent the message with and without the one-shot limit,
// the trigger's removal once spent, a missing message name, receivers without a handler and the
// engine's trigger message. The receivers are behaviours of a test class that handle the
// message by name.
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "triggers/find_contact_character.h"
#include "triggers/message_trigger.h"
#include "player/managed/class.h"

namespace game_test {
namespace {

class MessageTriggerTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    managed::ClassDesc desc;
    desc.name = "Tests.MessageReceiver";
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = 0x10;
    const uint32_t handler = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
      received_.push_back(
          eng().scene().FindGameObject(static_cast<uint32_t>(ctx.r3.u64))->name);
    });
    desc.messages.push_back({SlotText(kMtMessageName), handler});
    receiver_class_ = managed::RegisterClass(desc);

    holder_ = MakeObject("trigger");
    eng().physics().AddBoxCollider(holder_)->is_trigger = true;
    trigger_ = gref<MessageTrigger>(AddBehaviour(holder_, "MessageTrigger"));
    ASSERT_TRUE(trigger_);
  }

  // An object of that name and tag that handles the message (or not); returns its collider.
  uint32_t Visitor(const std::string& name, const std::string& tag, bool handles = true) {
    engine::GameObject* go = MakeObject(name);
    go->tag = tag;
    if (handles) eng().scene().AddScript(go, receiver_class_, &script().ctx());
    return eng().physics().AddSphereCollider(go)->wrapper;
  }
  void Contact(uint32_t collider) {
    script().Call(fn::MessageTrigger_HandleContact, trigger_, collider);
  }
  std::string Tag() { return SlotText(kPlayerTag); }
  bool TriggerAlive() {
    return eng().scene().FindAs<engine::ScriptBehaviour>(trigger_.address) != nullptr;
  }

  managed::ClassHandle receiver_class_ = 0;
  engine::GameObject* holder_ = nullptr;
  gref<MessageTrigger> trigger_;
  std::vector<std::string> received_;
};

TEST_F(MessageTriggerTest, TheConstructorSetsTheMessageAndThePlayerTag) {
  EXPECT_EQ(script().ReadString(trigger_->messageName.get().address), SlotText(kMtMessageName));
  EXPECT_EQ(script().ReadString(trigger_->triggerTag.get().address), Tag());
  EXPECT_FALSE(trigger_->onceOnly);
  EXPECT_FALSE(trigger_->fired);
}

// Three objects enter in turn: two with the trigger's tag, then one with another tag.
TEST_F(MessageTriggerTest, WhoIsSentTheMessage) {
  struct Case {
    bool once_only;
    std::vector<std::string> received;
    bool fired;
  };
  const Case cases[] = {
      {false, {"first", "second", "other"}, false},
      {true, {"first", "other"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.once_only);
    received_.clear();
    trigger_->onceOnly = c.once_only;
    trigger_->fired = false;
    Contact(Visitor("first", Tag()));
    Contact(Visitor("second", Tag()));
    Contact(Visitor("other", "Untagged"));
    EXPECT_EQ(received_, c.received);
    EXPECT_EQ(static_cast<bool>(trigger_->fired), c.fired);
  }
}

TEST_F(MessageTriggerTest, ASpentOneShotTriggerRemovesItselfAndItsObjectStays) {
  trigger_->onceOnly = true;
  Step();
  EXPECT_TRUE(TriggerAlive());  // not spent yet
  Contact(Visitor("first", Tag()));
  Step();
  Step();
  EXPECT_FALSE(TriggerAlive());
  EXPECT_NE(eng().scene().FindGameObject(holder_->wrapper), nullptr);
}

TEST_F(MessageTriggerTest, WithoutTheLimitTheTriggerStaysAfterTaggedContacts) {
  Contact(Visitor("first", Tag()));
  Step();
  Step();
  EXPECT_TRUE(TriggerAlive());
  EXPECT_FALSE(trigger_->fired);
}

TEST_F(MessageTriggerTest, AMissingMessageNameSendsNothingButUsesTheShot) {
  trigger_->messageName = StringRef(nullptr);
  trigger_->onceOnly = true;
  Contact(Visitor("first", Tag()));
  EXPECT_TRUE(received_.empty());
  EXPECT_TRUE(trigger_->fired);
}

TEST_F(MessageTriggerTest, AnObjectWithoutAHandlerRaisesNothing) {
  Contact(Visitor("plain", Tag(), false));
  Contact(Visitor("first", Tag()));
  EXPECT_EQ(received_, std::vector<std::string>{"first"});
}

TEST_F(MessageTriggerTest, TheEnginesTriggerMessageSendsIt) {
  const uint32_t collider = Visitor("walker", "Untagged");
  engine::GameObject* walker = eng().scene().FindGameObject(collider);
  walker->transform->local_position = {30, 0, 0};
  Step();
  EXPECT_TRUE(received_.empty());
  walker->transform->local_position = {0, 0, 0};
  Step();
  EXPECT_EQ(received_, std::vector<std::string>{"walker"});
}

}  // namespace
}  // namespace game_test
