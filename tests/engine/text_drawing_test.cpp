// Texts drawn with fonts: a text's renderer draws its glyphs in a drawn frame (the draw log keeps
// the text), placed by its anchor and sized by its em; fonts of scene data name font files, found
// in the game data's "Fonts" folder before the system's, and a text without a font that can be
// found draws with the built-in font.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine_fixture.h"
#include "player/engine/glyph_cache.h"
#include "player/engine/text.h"
#include "player/managed/class.h"
#include "script/guest.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

// An orthographic camera ten units in front of the origin over a black frame, and a white text
// at the origin.
class TextDrawingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    eng().render().set_presenting(true);
    engine::GameObject* eye = eng().scene().CreateGameObject("eye");
    eye->transform->local_position = {0, 0, -10};
    camera_ = eng().render().AddCamera(eye);
    camera_->orthographic = true;
    camera_->orthographic_size = 5;
    camera_->clear_color = {0, 0, 0, 1};
    engine::GameObject* go = eng().scene().CreateGameObject("label");
    text_ = eng().text().Add(go);
    eng().render().AddRenderer(go, nullptr);
    text_->color = {1, 1, 1, 1};
  }
  // The lit pixels of the frame (any channel above the clear colour) and their box.
  struct Lit {
    size_t count = 0;
    int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;  // rows from the top
  };
  Lit Frame() {
    Step();
    const engine::Framebuffer& fb = eng().render().framebuffer();
    Lit lit;
    for (uint32_t y = 0; y < fb.height; ++y) {
      for (uint32_t x = 0; x < fb.width; ++x) {
        const auto p = fb.Pixel(x, y);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        ++lit.count;
        lit.left = std::min(lit.left, static_cast<int32_t>(x));
        lit.right = std::max(lit.right, static_cast<int32_t>(x));
        lit.top = std::min(lit.top, static_cast<int32_t>(y));
        lit.bottom = std::max(lit.bottom, static_cast<int32_t>(y));
      }
    }
    return lit;
  }
  int32_t CentreX() { return static_cast<int32_t>(eng().render().framebuffer().width / 2); }
  int32_t CentreY() { return static_cast<int32_t>(eng().render().framebuffer().height / 2); }

  engine::Camera* camera_ = nullptr;
  engine::TextMesh* text_ = nullptr;
};

TEST_F(TextDrawingTest, ATextDrawsItsGlyphsWhereItsAnchorPutsIt) {
  text_->text = "Zandrel";
  text_->anchor = engine::TextAnchor::kUpperLeft;
  const Lit upper_left = Frame();
  ASSERT_GT(upper_left.count, 50u) << "the glyphs are drawn";
  // Glyphs cover part of their box, not all of it.
  const size_t box = size_t(upper_left.right - upper_left.left + 1) *
                     size_t(upper_left.bottom - upper_left.top + 1);
  EXPECT_LT(upper_left.count, box);
  // Upper left: the text starts at the origin and hangs below it.
  EXPECT_GE(upper_left.left, CentreX());
  EXPECT_GE(upper_left.top, CentreY() - 1);

  text_->anchor = engine::TextAnchor::kMiddleCenter;
  const Lit centre = Frame();
  EXPECT_LT(centre.left, CentreX());
  EXPECT_GT(centre.right, CentreX());
  EXPECT_LT(centre.top, CentreY());
  EXPECT_GT(centre.bottom, CentreY());
  EXPECT_NEAR((centre.left + centre.right) / 2.0, CentreX(), 3.0);

  text_->anchor = engine::TextAnchor::kLowerRight;
  const Lit lower_right = Frame();
  EXPECT_LE(lower_right.right, CentreX());
  EXPECT_LE(lower_right.bottom, CentreY());
}

TEST_F(TextDrawingTest, SizeTextAndColourChangeWhatIsDrawn) {
  text_->text = "W";
  const Lit one = Frame();
  text_->text = "WWW";
  const Lit three = Frame();
  EXPECT_GT(three.count, 2 * one.count);
  text_->character_size = 2.0f;
  const Lit twice = Frame();
  EXPECT_GT(twice.bottom - twice.top, (three.bottom - three.top) * 3 / 2);
  text_->font_size = 26;  // twice the default size doubles it again
  const Lit four = Frame();
  EXPECT_GT(four.bottom - four.top, (twice.bottom - twice.top) * 3 / 2);
  text_->text = "";
  EXPECT_EQ(Frame().count, 0u);
  text_->text = "A\nB";
  const Lit two_lines = Frame();
  text_->text = "A";
  const Lit one_line = Frame();
  EXPECT_GT(two_lines.bottom - two_lines.top, (one_line.bottom - one_line.top) * 3 / 2);

  text_->color = {1, 0, 0, 1};
  text_->text = "III";
  Frame();
  const engine::Framebuffer& fb = eng().render().framebuffer();
  bool red = false;
  for (uint32_t y = 0; y < fb.height && !red; ++y) {
    for (uint32_t x = 0; x < fb.width && !red; ++x) {
      const auto p = fb.Pixel(x, y);
      red = p[0] > 200 && p[1] == 0 && p[2] == 0;
    }
  }
  EXPECT_TRUE(red);
  text_->color = {1, 1, 1, 0};
  EXPECT_EQ(Frame().count, 0u) << "a see-through text draws nothing";
}

TEST_F(TextDrawingTest, MultiByteCharactersAreOneGlyphAndTinyTextsDrawNothing) {
  text_->text = "e";
  const Lit plain = Frame();
  text_->text = "\xC3\xA9";  // one character in UTF-8: an e with an accent above it
  const Lit accented = Frame();
  ASSERT_GT(plain.count, 0u);
  EXPECT_NEAR(accented.right - accented.left, plain.right - plain.left, 2);
  EXPECT_LT(accented.top, plain.top) << "the accent stands above the letter";
  text_->text = "\xC3";  // a sequence cut short stands for itself
  EXPECT_GT(Frame().count, 0u);
  text_->text = "Zandrel";
  text_->character_size = 0.01f;  // below two pixels an em
  EXPECT_EQ(Frame().count, 0u);
}

TEST_F(TextDrawingTest, TheDrawLogKeepsTheTextEvenWithoutPixels) {
  eng().render().set_presenting(false);
  text_->text = "Round 2";
  Step();
  const auto& draws = eng().render().draw_log().draws;
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].text, "Round 2");
}

// Glyphs are rendered once per face, size and character and kept: a text drawn again, after
// texts of other sizes, or with a character new to a size drawn before, draws the bytes that a
// cache of nothing kept draws.
TEST(GlyphCacheTest, KeptGlyphsDrawWhatNewlyRenderedOnesDraw) {
  const fs::path font = fs::path(engine::kSystemFontFolder) / engine::kBuiltInFontFile;
  ASSERT_TRUE(fs::exists(font));
  const auto draw = [&](engine::GlyphCache& cache, const char* text, float em) {
    engine::Framebuffer fb;
    fb.Resize(96, 48);
    engine::GlyphCache::Placement at;
    at.x = 4;
    at.y = 24;
    at.em_pixels = em;
    at.row = 1;
    EXPECT_TRUE(cache.Draw(font, text, at, {0, 0, 96, 48}, {1, 0.5f, 0.25f, 0.8f}, fb));
    return fb.pixels;
  };
  const std::vector<uint8_t> nothing(size_t{96} * 48 * 4, 0);
  engine::GlyphCache kept;
  struct Row {
    const char* text;
    float em;
  };
  for (const Row& row : {Row{"Ab", 20}, Row{"Ab", 20}, Row{"Ab", 31}, Row{"bA", 20},
                         Row{"Zz", 20}, Row{"Wy", 12}, Row{"Ab\nWy", 31}}) {
    engine::GlyphCache fresh;
    const std::vector<uint8_t> drawn = draw(kept, row.text, row.em);
    EXPECT_EQ(drawn, draw(fresh, row.text, row.em)) << row.text << " at " << row.em;
    EXPECT_NE(drawn, nothing) << row.text;
  }
}

// Fonts of scene data: a behaviour class with a font field, and texts whose font property names
// a font of the file.
class SceneFontsTest : public TextDrawingTest {
 protected:
  void SetUp() override {
    TextDrawingTest::SetUp();
    if (HasFatalFailure()) return;
    root_ = fs::temp_directory_path() /
            ("zandrel-fonts-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Scenes");
    eng().scenes().set_data_folder(root_);
    managed::ClassDesc desc;
    desc.name = "Test.Lettered";
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = 0x14;
    desc.fields = {{"font", 0x10, "UnityEngine.Font", 4, false}};
    lettered_ = managed::RegisterClass(desc);
  }
  void TearDown() override {
    fs::remove_all(root_);
    TextDrawingTest::TearDown();
  }
  bool Load(const std::string& text) {
    std::ofstream(root_ / "Scenes/Fonts.scene.toml") << text;
    return eng().scenes().LoadSceneNow("Fonts", &script().ctx());
  }
  const engine::TextMesh* TextOf(const char* name) {
    return eng().text().TextOf(eng().scene().FindByName(name));
  }

  fs::path root_;
  managed::ClassHandle lettered_ = 0;
};

constexpr const char* kFontsScene = R"([[font]]
id = "bold"
name = "Heading"
file = "DejaVuSans-Bold.ttf"

[[font]]
id = "own"
file = "Own.ttf"

[[font]]
id = "absent"
file = "NoSuchFont.ttf"

[[object]]
name = "Bold"
  [[object.component]]
  type = "TextMesh"
  text = "Menu"
  font = "bold"
  [[object.component]]
  script = "Test.Lettered"
  [object.component.fields]
  font = "bold"

[[object]]
name = "Own"
  [[object.component]]
  type = "TextMesh"
  font = "own"

[[object]]
name = "Absent"
  [[object.component]]
  type = "TextMesh"
  font = "absent"

[[object]]
name = "Plain"
  [[object.component]]
  type = "TextMesh"
)";

TEST_F(SceneFontsTest, FontsOfTheFileNameTheirFilesFoundInTheDataBeforeTheSystem) {
  fs::create_directories(root_ / "Fonts");
  fs::copy_file(fs::path(engine::kSystemFontFolder) / "DejaVuSansMono.ttf", root_ / "Fonts/Own.ttf");
  ASSERT_TRUE(Load(kFontsScene)) << eng().scenes().last_error().Text();
  const engine::TextMesh* bold = TextOf("Bold");
  ASSERT_NE(bold, nullptr);
  const auto* font = eng().scene().FindAs<engine::Font>(bold->font);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "Heading");
  EXPECT_EQ(font->file, "DejaVuSans-Bold.ttf");
  // The script field holds the same font object.
  engine::Component* c = eng().scene().GetComponent(eng().scene().FindByName("Bold"), lettered_);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(script::Load<uint32_t>(c->wrapper + 0x10), bold->font);

  const fs::path system(engine::kSystemFontFolder);
  EXPECT_EQ(eng().text().FontFileOf(*bold), system / "DejaVuSans-Bold.ttf");
  EXPECT_EQ(eng().text().FontFileOf(*TextOf("Own")), root_ / "Fonts/Own.ttf");
  EXPECT_EQ(eng().text().FontFileOf(*TextOf("Absent")), system / engine::kBuiltInFontFile);
  EXPECT_EQ(eng().text().FontFileOf(*TextOf("Plain")), system / engine::kBuiltInFontFile);
}

TEST_F(SceneFontsTest, TheFontChangesTheGlyphs) {
  // One text drawn with the built-in font, then with the bold one: the bold covers more.
  text_->text = "Zandrel";
  const Lit regular = Frame();
  engine::Font* bold = eng().text().CreateFont("b", "DejaVuSans-Bold.ttf");
  text_->font = bold->wrapper;
  const Lit heavier = Frame();
  EXPECT_GT(heavier.count, regular.count);
}

TEST_F(SceneFontsTest, AFontMustNameAFontFileAndNothingElse) {
  struct Case {
    const char* text;
    uint32_t line;
    const char* message;
  };
  const Case cases[] = {
      {"[[font]]\nid = \"f\"\nfile = \"../../etc/passwd.ttf\"\n", 3, "no font file name"},
      {"[[font]]\nid = \"f\"\nfile = \"/usr/share/fonts/x.ttf\"\n", 3, "no font file name"},
      {"[[font]]\nid = \"f\"\nfile = \"sub/x.ttf\"\n", 3, "no font file name"},
      {"[[font]]\nid = \"f\"\nfile = \".hidden.ttf\"\n", 3, "no font file name"},
      {"[[font]]\nid = \"f\"\nfile = \"notes.txt\"\n", 3, "no font file name"},
      {"[[font]]\nid = \"f\"\n", 1, "a font needs a file"},
      {"[[font]]\nid = \"f\"\nfile = \"a.ttf\"\nsize = 3\n", 4, "unknown key \"size\" in a font"},
      {"[[font]]\nid = \"f\"\nfile = \"a.ttf\"\n[[object]]\nname = \"A\"\n  [[object.component]]\n"
       "  type = \"Renderer\"\n  materials = [\"f\"]\n",
       8, "not a UnityEngine.Font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Load(c.text));
    const engine::SceneError& error = eng().scenes().last_error();
    EXPECT_EQ(error.line, c.line) << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
  }
  for (const char* good : {"DejaVuSans.ttf", "My_Font-2.otf"}) {
    EXPECT_TRUE(engine::IsFontFileName(good)) << good;
  }
}

}  // namespace
}  // namespace engine_test
