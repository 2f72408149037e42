// PassQuadOverlay and its coroutine: the first step only waits; each later step makes the
// material when there is none (from the class's shader text) and draws one quad per pass between
// the drawing-state calls; a finished enumerator does nothing.
#include "pass_quad_overlay.h"

#include "late_fixture.h"
#include "player/engine/rendering.h"
#include "quad_draw_coroutine.h"

namespace late_test {
namespace {

using Symbols = std::vector<std::string>;

// The expected call orders below are built from these names. They must match the recorder's
// symbols character for character, since SymbolsOf compares whole strings.
constexpr const char* kTruth = "UnityEngine.Object::op_Implicit";
constexpr const char* kConcat = "System.String::Concat(string,string)";
constexpr const char* kCreate = "UnityEngine.Material::Create(string)";
constexpr const char* kPush = "UnityEngine.GL::PushMatrix";
constexpr const char* kOrtho = "UnityEngine.GL::LoadOrtho";
constexpr const char* kPasses = "UnityEngine.Material::get_passCount";
constexpr const char* kSetPass = "UnityEngine.Material::SetPass(int)";
constexpr const char* kBegin = "UnityEngine.GL::Begin(int)";
constexpr const char* kVertex = "UnityEngine.GL::Vertex3(float,float,float)";
constexpr const char* kEnd = "UnityEngine.GL::End";
constexpr const char* kPop = "UnityEngine.GL::PopMatrix";

// The calls one pass leaves in the record, in order. The closing kPasses is the loop reading its
// bound again after each quad, so n passes make n + 1 reads of the count: one before the first
// quad and one after each.
Symbols QuadCalls() {
  return {kSetPass, kBegin, kVertex, kVertex, kVertex, kVertex, kEnd, kPasses};
}

// Each test gets one overlay and one enumerator taken from DrawQuads, and resumes it by hand with
// StepOnce. State, current object and pass index can therefore be read, or set, between two steps.
class PassQuadOverlayTest : public LateFixture {
 protected:
  // A fatal assertion in the base SetUp only returns from that function, so it is checked here
  // before any object is made on a fixture that did not come up.
  void SetUp() override {
    LateFixture::SetUp();
    if (HasFatalFailure()) return;
    overlay_ = AddBehaviourOf<PassQuadOverlay>(MakeObject("overlay"), "PassQuadOverlay");
    enumerator_ = gref<QuadDrawCoroutineEnumerator>(
        script().Call<uint32_t>(fn::PassQuadOverlay_DrawQuads, overlay_));
  }
  // Resumes the enumerator once and returns whether it yielded again. Recording starts just before
  // the call and stops just after it, so calls holds the stub calls of this step alone. It is
  // stopped even when the caller wants no list, so nothing runs over into the next step.
  bool StepOnce(std::vector<scripting::StubCall>* calls = nullptr) {
    scripting::StartStubCallRecord();
    const bool more = script().Call<bool>(fn::QuadDrawCoroutineEnumerator_Step, enumerator_);
    const auto record = scripting::StopStubCallRecord();
    if (calls) *calls = record;
    return more;
  }
  // Picks the immediate-mode draws out of the log, in drawing order. The pointers refer to the
  // log's own records, not to copies, so the tests ask for a new list after a step.
  std::vector<const engine::DrawRecord*> Quads() {
    std::vector<const engine::DrawRecord*> quads;
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      if (d.source == engine::DrawSource::kImmediate) quads.push_back(&d);
    }
    return quads;
  }
  // Every yield must leave this pair: the state at which the next step draws, and an end-of-frame
  // wait as the current object.
  void ExpectWaitYielded() {
    EXPECT_EQ(enumerator_->state.get(), kQuadDrawAfterWait);
    EXPECT_EQ(managed::ClassOf(enumerator_->current.get().address),
              managed::FindClass("UnityEngine.WaitForEndOfFrame"));
  }

  gref<PassQuadOverlay> overlay_;
  gref<QuadDrawCoroutineEnumerator> enumerator_;
};

TEST_F(PassQuadOverlayTest, TheFirstStepOnlyWaits) {
  // DrawQuads itself has already filled in the owner and a zero pass index, before any step has
  // run.
  EXPECT_EQ(enumerator_->owner.get().address, overlay_.address);
  EXPECT_EQ(enumerator_->passIndex.get(), 0);
  std::vector<scripting::StubCall> calls;
  EXPECT_TRUE(StepOnce(&calls));
  // The macro evaluates the streamed part only on failure, that is, when calls has an element, so
  // front() is never taken of an empty vector.
  EXPECT_TRUE(calls.empty()) << calls.front().symbol;
  ExpectWaitYielded();
  EXPECT_EQ(overlay_->overlayMaterial.get().address, 0u);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(PassQuadOverlayTest, WithoutAMaterialTheShaderTextMakesOneAndItsPassIsDrawn) {
  ASSERT_TRUE(StepOnce());
  const uint32_t first_wait = enumerator_->current.get().address;
  std::vector<scripting::StubCall> calls;
  ASSERT_TRUE(StepOnce(&calls));
  // One truth test finds no material. The text then has nine operands, the eight pieces and the
  // last one again, so it takes eight joins.
  Symbols expected = {kTruth};
  for (int i = 0; i < 8; ++i) expected.push_back(kConcat);  // ((L1 + L2) + ... + L8) + L8
  for (const char* s : {kCreate, kPush, kOrtho, kPasses}) expected.push_back(s);
  for (const std::string& s : QuadCalls()) expected.push_back(s);
  expected.push_back(kPop);
  EXPECT_EQ(SymbolsOf(calls), expected);
  // The expected text is put together from the class's own slots, so the test holds whatever they
  // contain. The last piece is added twice, as the joins do.
  std::string text;
  for (uint32_t i = 0; i < kQuadShaderPieceCount; ++i) text += SlotText(kPqoShaderPieces + i);
  text += SlotText(kPqoShaderPieces + kQuadShaderPieceCount - 1);
  const auto create = std::find_if(
      calls.begin(), calls.end(), [](const scripting::StubCall& c) { return c.symbol == kCreate; });
  // Create is static: its first argument is the shader text and its result is the new material,
  // which must be the one kept in the overlay.
  EXPECT_EQ(script().ReadString(create->arguments[0].word()), text);
  const uint32_t material = overlay_->overlayMaterial.get().address;
  EXPECT_EQ(material, create->result.word());
  ExpectWaitYielded();
  EXPECT_NE(enumerator_->current.get().address, first_wait) << "a new wait at every yield";
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Quads()[0]->material.material, material);
  // The loop ends when the index reaches the pass count, so one pass leaves 1 here, not 0.
  EXPECT_EQ(enumerator_->passIndex.get(), 1);
  EXPECT_EQ(eng().render().matrix_depth(), 0u) << "pushed and popped";
}

TEST_F(PassQuadOverlayTest, AMaterialAlreadyThereIsDrawnOnceForEachOfItsPasses) {
  // The stand-in's corners share one depth: told apart here, each corner must take its own.
  for (uint32_t k = 0; k < 4; ++k) {
    // The depths become 0.125, 0.25, 0.375 and 0.5. All are exact in binary, so the corners can be
    // compared with EXPECT_EQ.
    script().Write<float>(scripting::SlotAddress(kModule, kPqoCornerDepths + k),
                          0.125f * static_cast<float>(k + 1));
  }
  struct Case {
    int32_t passes;
  };
  for (const Case c : {Case{2}, Case{0}, Case{3}}) {
    SCOPED_TRACE(c.passes);
    engine::Material* m = eng().render().CreateMaterial("Tinted");
    m->pass_count = c.passes;
    overlay_->overlayMaterial = gref<Object>(m->wrapper);
    // Setting the state skips the waiting step. The pass index is not reset, so the step must
    // start it at 0 itself: the case of 0 passes follows one that left it at 2 and still has to
    // end at 0.
    enumerator_->state = kQuadDrawAfterWait;
    // The log grows over the cases, so each one looks only past what was there: the first adds
    // quads 0 and 1, the second none, the third 2 to 4.
    const size_t drawn_before = Quads().size();
    std::vector<scripting::StubCall> calls;
    ASSERT_TRUE(StepOnce(&calls));
    // With 0 passes only these four calls and the final pop remain: the matrix is pushed and
    // popped even when nothing is drawn.
    Symbols expected = {kTruth, kPush, kOrtho, kPasses};
    for (int i = 0; i < c.passes; ++i) {
      for (const std::string& s : QuadCalls()) expected.push_back(s);
    }
    expected.push_back(kPop);
    EXPECT_EQ(SymbolsOf(calls), expected);
    EXPECT_EQ(overlay_->overlayMaterial.get().address, m->wrapper) << "no new material";
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), drawn_before + static_cast<size_t>(c.passes));
    for (int i = 0; i < c.passes; ++i) {
      const engine::DrawRecord& q = *quads[drawn_before + static_cast<size_t>(i)];
      EXPECT_EQ(q.pass, i);
      EXPECT_EQ(q.call, "GL.Quads");
      ASSERT_EQ(q.vertices.size(), 4u);
      // The corners go round the unit square, which LoadOrtho maps to the whole viewport. The
      // order matters, as a quad joins its vertices in sequence.
      const engine::Vec3 corners[] = {{0, 0, 0.125f}, {1, 0, 0.25f}, {1, 1, 0.375f}, {0, 1, 0.5f}};
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(q.vertices[k].x, corners[k].x) << k;
        EXPECT_EQ(q.vertices[k].y, corners[k].y) << k;
        EXPECT_EQ(q.vertices[k].z, corners[k].z) << k;
      }
    }
    ExpectWaitYielded();
    EXPECT_EQ(enumerator_->passIndex.get(), c.passes);
  }
}

TEST_F(PassQuadOverlayTest, ADestroyedMaterialIsMadeAnew) {
  engine::Material* m = eng().render().CreateMaterial("Gone");
  const uint32_t gone = m->wrapper;
  overlay_->overlayMaterial = gref<Object>(gone);
  eng().scene().Destroy(gone);
  // Destruction takes effect with the frame. Afterwards the overlay still holds the old address,
  // but the truth test no longer accepts it, so a test for a zero address alone would miss this
  // case.
  Step();
  enumerator_->state = kQuadDrawAfterWait;
  ASSERT_TRUE(StepOnce());
  EXPECT_NE(overlay_->overlayMaterial.get().address, gone);
  EXPECT_TRUE(eng().scene().IsAlive(overlay_->overlayMaterial.get().address));
}

TEST_F(PassQuadOverlayTest, OtherStatesOnlyWaitAndAFinishedEnumeratorDoesNothing) {
  struct Case {
    int32_t state;
    bool more;
  };
  // The values 0, 3 and -4 all take the waiting branch, the negative one included. Only 1 ends the
  // enumeration.
  for (const Case c : {Case{0, true}, Case{3, true}, Case{-4, true}, Case{1, false}}) {
    enumerator_->state = c.state;
    // Cleared so that a wait left by the case before cannot pass for a new one. For the finished
    // enumerator, the reference staying null shows that nothing was written.
    enumerator_->current = gref<Object>();
    std::vector<scripting::StubCall> calls;
    EXPECT_EQ(StepOnce(&calls), c.more) << c.state;
    EXPECT_TRUE(calls.empty()) << c.state;
    if (c.more) {
      ExpectWaitYielded();
    } else {
      EXPECT_EQ(enumerator_->state.get(), 1);
      EXPECT_EQ(enumerator_->current.get().address, 0u);
    }
  }
  EXPECT_TRUE(Quads().empty());
}

}  // namespace
}  // namespace late_test
