// Stand-in console images: the writer's layout and TOML descriptions, and their decoding into guest
// memory by XexModule (including every reason a file is refused), plus the built game data.

#include "rex/runtime/xex_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rex/memory.h"
#include "support/log_capture.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xf = rex::runtime::xex_format;
namespace xw = rex::xex_writer;
using rex::runtime::XexModule;

// Descriptions, either built in code or parsed from TOML, are turned into an Image by BuildImage,
// into file bytes by SerializeImage, and into committed guest pages by XexModule::Load. The tests
// check each stage against values worked out separately from the description. Damage is applied at
// the stage that can express it: to a description for the writer's checks, to a built Image or its
// bytes for the loader's. The load tests share a fixture that counts committed pages, which is how
// they tell that a refusal or an unload leaves nothing behind. The asset tests need the built game
// data on disk.
constexpr uint32_t kPage = 0x1000;

// A small image in the 4 KiB image heap: five pages, code in pages 1 and 2 (the code range ends
// inside page 2), blocks in code and data pages and one across a page boundary.
xw::ImageDescription SmallDescription(uint32_t base = 0x8A000000) {
  xw::ImageDescription d;
  d.image_base = base;
  d.image_size = 5 * kPage;
  d.code_base = base + 0x1000;
  // The code ends at base + 0x2800, halfway through page 2, yet the whole page counts as code. The
  // image therefore has three runs: one data page, two code pages, two data pages.
  d.code_size = 0x1800;
  d.entry_point = base + 0x1010;
  // The ordinals leave gaps and include the largest 16-bit value. The last address lies outside
  // the image and must still be accepted.
  d.exports = {{1, base + 0x3000}, {7, base + 0x1010}, {0xFFFF, 0x12345678}};
  d.data.push_back({base + 0x1000, {0x7C, 0x08, 0x02, 0xA6, 0x4E, 0x80, 0x00, 0x20}});
  d.data.push_back({base + 0x3000, {'h', 'e', 'l', 'l', 'o', 0}});
  // Bytes 0x3FFE to 0x4000; three bytes also force one byte of padding in the file.
  d.data.push_back({base + 0x3FFE, {0xAA, 0xBB, 0xCC}});  // crosses into page 4, odd length
  return d;
}

// The image's bytes as the description says they must be in guest memory.
std::vector<uint8_t> ExpectedBytes(const xw::ImageDescription& d) {
  // Bytes that no block covers must read as zero in guest memory, so the buffer starts zeroed.
  std::vector<uint8_t> bytes(d.image_size, 0);
  // Blocks have to lie inside the image, because the copy does no bounds check of its own.
  for (const auto& block : d.data) {
    std::copy(block.bytes.begin(), block.bytes.end(),
              bytes.begin() + (block.address - d.image_base));
  }
  return bytes;
}

// For tests that need just the finished file. Tests that damage the built image call the two steps
// themselves and make their edit in between.
std::vector<uint8_t> FileOf(const xw::ImageDescription& d) {
  return xw::SerializeImage(xw::BuildImage(d));
}

// The caller makes sure that four bytes follow the offset.
uint32_t ReadBeWord(const std::vector<uint8_t>& bytes, size_t offset) {
  return rex::load_be<uint32_t>(bytes.data() + offset);
}

// Gives each test its own guest memory, so pages left committed by one test cannot disturb the
// next.
class GuestMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(memory_.Initialize()); }

  // Committed pages of [base, base + size) that lie in some heap, counted in 4 KiB steps.
  size_t CommittedPages(uint32_t base, uint64_t size) const {
    size_t count = 0;
    // The address is 64 bits wide so that a range reaching the top of guest space ends the loop
    // instead of wrapping to 0. From 0xFFFFE000 with size 0x5000 it visits two pages and stops.
    for (uint64_t a = base; a < uint64_t{base} + size && a < 0x100000000ull; a += kPage) {
      auto* heap = memory_.LookupHeap(static_cast<uint32_t>(a));
      // An address that belongs to no heap counts as not committed.
      if (heap && heap->IsCommitted(static_cast<uint32_t>(a))) ++count;
    }
    return count;
  }
  // Returns a copy, which stays usable after the image is unloaded. One translation serves the
  // whole range, so the range must be contiguous in host memory too.
  std::vector<uint8_t> GuestBytes(uint32_t address, size_t size) const {
    const uint8_t* p = memory_.TranslateVirtual(address);
    return {p, p + size};
  }

  rex::memory::Memory memory_;
};

// --- the digest ---

TEST(XexDigest, IsFnv1a64BigEndianThenZeros) {
  struct Case {
    const char* text;
    uint64_t hash;  // published FNV-1a 64 test vectors
  } cases[] = {
      {"", 0xCBF29CE484222325ull}, {"a", 0xAF63DC4C8601EC8Cull}, {"foobar", 0x85944171F73967E8ull}};
  for (const auto& c : cases) {
    const auto* p = reinterpret_cast<const uint8_t*>(c.text);
    EXPECT_EQ(xf::Fnv1a64(p, std::strlen(c.text)), c.hash) << c.text;
    uint8_t digest[20];
    // Filling the buffer with 0xEE first proves that PageDigest writes the zero tail itself; a
    // digest that touched just 8 bytes would leave 0xEE behind.
    std::memset(digest, 0xEE, sizeof(digest));
    xf::PageDigest(p, std::strlen(c.text), digest);
    // The hash is stored high byte first, so for "a" the digest begins with 0xAF.
    EXPECT_EQ(rex::load_be<uint64_t>(digest), c.hash) << c.text;
    for (int i = 8; i < 20; ++i) EXPECT_EQ(digest[i], 0) << c.text << " byte " << i;
  }
}

// --- the writer's layout ---

TEST(XexWriterLayout, OneDescriptorPerRunOfPagesOfOneKind) {
  // A page counts as code as soon as one code byte lies in it. Two pages plus one byte of code
  // make three code pages. Eight bytes starting at 2 * kPage - 4 touch pages 1 and 2, which leaves
  // one data page before and five after. A code size of 0 gives a single data run and no empty
  // code run.
  struct Case {
    const char* what;
    uint32_t image_size, code_offset, code_size;
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // (page count, kind)
  } cases[] = {
      {"code in the middle",
       8 * kPage,
       2 * kPage,
       3 * kPage,
       {{2, xf::kPageKindData}, {3, xf::kPageKindCode}, {3, xf::kPageKindData}}},
      {"code ends inside a page",
       8 * kPage,
       2 * kPage,
       2 * kPage + 1,
       {{2, xf::kPageKindData}, {3, xf::kPageKindCode}, {3, xf::kPageKindData}}},
      {"code starts inside a page",
       8 * kPage,
       2 * kPage - 4,
       8,
       {{1, xf::kPageKindData}, {2, xf::kPageKindCode}, {5, xf::kPageKindData}}},
      {"code at the start", 4 * kPage, 0, kPage, {{1, xf::kPageKindCode}, {3, xf::kPageKindData}}},
      {"code at the end",
       4 * kPage,
       3 * kPage,
       kPage,
       {{3, xf::kPageKindData}, {1, xf::kPageKindCode}}},
      {"all code", 4 * kPage, 0, 4 * kPage, {{4, xf::kPageKindCode}}},
      {"no code", 4 * kPage, kPage, 0, {{4, xf::kPageKindData}}},
  };
  for (const auto& c : cases) {
    // No entry point is set. The writer accepts that even though 0 lies outside the code range.
    xw::ImageDescription d;
    d.image_base = 0x8A000000;
    d.image_size = c.image_size;
    d.code_base = d.image_base + c.code_offset;
    d.code_size = c.code_size;
    const auto image = xw::BuildImage(d);
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const auto& descriptor : image.page_descriptors) {
      // A descriptor packs both numbers in one word: the kind in the low four bits and the page
      // count above them.
      runs.emplace_back(descriptor.page_count(), descriptor.info());
    }
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

TEST(XexWriterLayout, DigestsCoverEachRunsBytes) {
  const auto d = SmallDescription();
  const auto image = xw::BuildImage(d);
  // Taken straight from the description, so that a mistake in how the writer lays out its blocks
  // cannot hide in both sides of the comparison.
  const auto bytes = ExpectedBytes(d);
  size_t offset = 0;
  for (const auto& descriptor : image.page_descriptors) {
    const size_t run = size_t{descriptor.page_count()} * kPage;
    uint8_t digest[20];
    xf::PageDigest(bytes.data() + offset, run, digest);
    EXPECT_EQ(0, std::memcmp(digest, descriptor.data_digest, 20)) << "run at " << offset;
    // Runs follow each other without gaps, so this run's end is the next one's start.
    offset += run;
  }
  // 0x1000 + 0x2000 + 0x2000 = 0x5000: the runs cover the image exactly, with no page left out or
  // hashed twice.
  EXPECT_EQ(offset, d.image_size);
}

TEST(XexWriterLayout, SerialisesHeaderTablesAndPaddedBlocks) {
  const auto d = SmallDescription();
  const auto image = xw::BuildImage(d);
  const auto file = xw::SerializeImage(image);

  // Fatal, since the header words are read next without further size checks.
  ASSERT_GE(file.size(), sizeof(xf::Header));
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RXEX");
  // The array order is the file order. The twelfth word is expected to be 0 for this image, which
  // has no export thunks.
  const uint32_t header_words[] = {xf::kMagic,
                                   xf::kVersion,
                                   d.image_base,
                                   d.image_size,
                                   d.entry_point,
                                   d.code_base,
                                   d.code_size,
                                   d.page_size,
                                   static_cast<uint32_t>(image.page_descriptors.size()),
                                   static_cast<uint32_t>(d.exports.size()),
                                   static_cast<uint32_t>(d.data.size()),
                                   0};
  for (size_t i = 0; i < std::size(header_words); ++i) {
    EXPECT_EQ(ReadBeWord(file, 4 * i), header_words[i]) << "header word " << i;
  }

  size_t offset = sizeof(xf::Header);
  for (const auto& descriptor : image.page_descriptors) {
    // The descriptors are compared raw, without conversion: in memory they already have the file's
    // byte order. The 24 bytes are a 4-byte value and a 20-byte digest.
    EXPECT_EQ(0, std::memcmp(file.data() + offset, &descriptor, 24));
    offset += 24;
  }
  for (const auto& [ordinal, address] : d.exports) {  // ascending ordinals
    EXPECT_EQ(rex::load_be<uint16_t>(file.data() + offset), ordinal);
    // The kind field is 0, which means code, as the small image names no data exports.
    EXPECT_EQ(rex::load_be<uint16_t>(file.data() + offset + 2), 0);
    EXPECT_EQ(ReadBeWord(file, offset + 4), address);
    offset += 8;
  }
  for (const auto& block : d.data) {
    EXPECT_EQ(ReadBeWord(file, offset), block.address);
    // The stored size is the real one, without padding, so the reader has to round it up itself to
    // find the next block.
    EXPECT_EQ(ReadBeWord(file, offset + 4), block.bytes.size());
    offset += 8;
    EXPECT_TRUE(std::equal(block.bytes.begin(), block.bytes.end(), file.begin() + offset));
    // Rounded up to a multiple of 4: the blocks of 8, 6 and 3 bytes take 8, 8 and 4 bytes in the
    // file.
    const size_t padded = (block.bytes.size() + 3) / 4 * 4;
    for (size_t i = block.bytes.size(); i < padded; ++i) EXPECT_EQ(file[offset + i], 0);
    offset += padded;
  }
  // Nothing may follow the last block; the loader refuses files that have extra bytes there.
  EXPECT_EQ(offset, file.size());
}

TEST(XexWriterLayout, RefusesDescriptionsThatCannotBeImages) {
  // Each edit is applied to a fresh copy of the small description, which is valid by itself, so an
  // exception comes from the edit.
  struct Case {
    const char* what;
    std::function<void(xw::ImageDescription&)> edit;
  } cases[] = {
      {"page size 0", [](auto& d) { d.page_size = 0; }},
      {"page size not a power of two", [](auto& d) { d.page_size = 0x3000; }},
      {"page size below 4 KiB", [](auto& d) { d.page_size = 0x800; }},
      {"empty image", [](auto& d) { d.image_size = 0; }},
      {"unaligned base", [](auto& d) { d.image_base += 0x800; }},
      {"unaligned size", [](auto& d) { d.image_size += 0x10; }},
      {"image leaves the 32-bit space",
       [](auto& d) {
         // 0xFFFFE000 + 0x5000 is 0x100003000, which no longer fits in 32 bits.
         d = SmallDescription(0xFFFFE000);
         // The block addresses have wrapped past 0 (base + 0x3000 becomes 0x1000). Removing them
         // keeps a misplaced block from being the reason for the refusal.
         d.data.clear();
       }},
      {"code before the image", [](auto& d) { d.code_base = d.image_base - 4; }},
      {"code past the image", [](auto& d) { d.code_size = d.image_size; }},
      {"entry before the code", [](auto& d) { d.entry_point = d.code_base - 4; }},
      {"entry at the end of the code", [](auto& d) { d.entry_point = d.code_base + d.code_size; }},
      {"block before the image",
       [](auto& d) {
         // The second byte already lies inside the image, so checking the end of a block is not
         // enough.
         d.data.push_back({d.image_base - 1, {1, 2}});
       }},
      {"block past the image",
       [](auto& d) {
         // The mirror image: the block starts on the image's last byte and runs one byte past it.
         d.data.push_back({d.image_base + d.image_size - 1, {1, 2}});
       }},
      {"overlapping blocks",
       [](auto& d) {
         // Bytes 0x1004 to 0x1008 cover the second half of the first block, which holds 0x1000 to
         // 0x1007.
         d.data.push_back({d.image_base + 0x1004, {1, 2, 3, 4, 5}});
       }},
  };
  for (const auto& c : cases) {
    auto d = SmallDescription();
    c.edit(d);
    EXPECT_THROW(xw::BuildImage(d), xw::DescriptionError) << c.what;
  }
}

// --- TOML descriptions ---

class XexDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() /
           ("xex_description_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // Runs after failed assertions too, so a failing test does not leave its folder behind.
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& name, const std::string& content) {
    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before a parser or the tool reads it. Subfolders have to exist already.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  fs::path dir_;
};

TEST_F(XexDescriptionTest, ReadsEveryKeyAndDataForm) {
  WriteFile("blob.bin", std::string("\x01\x02\x03", 3));
  // This checks parsing alone; no image is built, so the blocks need not suit a real file. The
  // second export uses the largest ordinal and the largest address to show that the upper limits
  // are accepted. File names are resolved against the folder passed last.
  const auto d = xw::ParseDescription(R"(
image_base = 0x82000000
image_size = 0xBC0000
code_base = 0x821F0000
code_size = 0x86D12C
entry = 0x821F1000
page_size = 0x10000

[[exports]]
ordinal = 5
address = 0x82001000

[[exports]]
ordinal = 0xFFFF
address = 0xFFFFFFFF

[[data]]
address = 0x82000000
words = [0x4E800020, 0, 0xFFFFFFFF]

[[data]]
address = 0x82000100
text = "Zandrel"

[[data]]
address = 0x82000200
file = "blob.bin"

[[data]]
address = 0x82000300
file = "blob.bin"
size = 6

[[data]]
address = 0x82000400
size = 0x10
)",
                                      dir_);
  EXPECT_EQ(d.image_base, 0x82000000u);
  EXPECT_EQ(d.image_size, 0xBC0000u);
  EXPECT_EQ(d.code_base, 0x821F0000u);
  EXPECT_EQ(d.code_size, 0x86D12Cu);
  EXPECT_EQ(d.entry_point, 0x821F1000u);
  EXPECT_EQ(d.page_size, 0x10000u);
  EXPECT_EQ(d.exports, (std::map<uint16_t, uint32_t>{{5, 0x82001000}, {0xFFFF, 0xFFFFFFFF}}));

  // The rows follow the order of the data tables. Words become big-endian bytes. Text gains a
  // closing zero, so seven letters give eight bytes. A file shorter than its size is filled up
  // with zeros, here from 3 to 6 bytes, and a size without content gives zeros throughout.
  struct Expected {
    uint32_t address;
    std::vector<uint8_t> bytes;
  } expected[] = {
      {0x82000000, {0x4E, 0x80, 0x00, 0x20, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0x82000100, {'Z', 'a', 'n', 'd', 'r', 'e', 'l', 0}},
      {0x82000200, {1, 2, 3}},
      {0x82000300, {1, 2, 3, 0, 0, 0}},
      {0x82000400, std::vector<uint8_t>(0x10, 0)},
  };
  // Fatal, because the loop indexes both lists by the same counter.
  ASSERT_EQ(d.data.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(d.data[i].address, expected[i].address) << "data[" << i << "]";
    EXPECT_EQ(d.data[i].bytes, expected[i].bytes) << "data[" << i << "]";
  }
}

TEST_F(XexDescriptionTest, EntryAndPageSizeHaveDefaults) {
  // These four keys are enough for a valid description; the rest may be left out.
  const auto d = xw::ParseDescription(
      "image_base = 0x88000000\nimage_size = 0x60000\ncode_base = 0x88010000\ncode_size = "
      "0x40000\n",
      dir_);
  // 0 stands for an image without an entry point, as in the managed modules further down.
  EXPECT_EQ(d.entry_point, 0u);
  EXPECT_EQ(d.page_size, 4096u);
  EXPECT_TRUE(d.exports.empty());
  EXPECT_TRUE(d.data.empty());
}

TEST_F(XexDescriptionTest, LoadReadsFilesBesideTheDescription) {
  // The description sits in a subfolder together with its payload, so looking the file up in the
  // parent or the working folder would fail.
  fs::create_directories(dir_ / "sub");
  WriteFile("sub/payload.bin", "xyz");
  WriteFile("sub/image.toml",
            "image_base = 0x8A000000\nimage_size = 0x2000\ncode_base = 0x8A001000\n"
            "code_size = 0x100\n[[data]]\naddress = 0x8A000010\nfile = \"payload.bin\"\n");
  const auto d = xw::LoadDescription(dir_ / "sub" / "image.toml");
  ASSERT_EQ(d.data.size(), 1u);
  EXPECT_EQ(d.data[0].bytes, (std::vector<uint8_t>{'x', 'y', 'z'}));
  // A description that cannot be read raises the same exception type as a malformed one, so
  // callers need one handler.
  EXPECT_THROW(xw::LoadDescription(dir_ / "missing.toml"), xw::DescriptionError);
}

TEST_F(XexDescriptionTest, RefusesBadDescriptionsNamingTheProblem) {
  // The head takes up four lines, which is why the syntax error appended to it is expected at
  // "description:5".
  const std::string head =
      "image_base = 0x8A000000\nimage_size = 0x2000\ncode_base = 0x8A001000\ncode_size = 0x100\n";
  // The expected texts are fragments that name the key or table at fault. Table numbers count from
  // 0, so a repeated ordinal in the second table is reported as exports[1]. The last row depends
  // on the closing zero of text: "abcd" takes five bytes and does not fit size 4.
  struct Case {
    const char* what;
    std::string toml;
    const char* message;  // part of the error text
  } cases[] = {
      {"syntax error", head + "entry = = 1\n", "description:5"},
      {"missing key", "image_size = 0x2000\ncode_base = 0\ncode_size = 0\n",
       "'image_base' is missing"},
      {"negative value", head + "entry = -1\n", "'entry' = -1"},
      {"value above 32 bits", head + "page_size = 0x100000000\n", "'page_size'"},
      {"not an integer", head + "entry = \"0x1000\"\n", "'entry' must be an integer"},
      {"float value", head + "entry = 1.0\n", "'entry' must be an integer"},
      {"unknown top-level key", head + "entry_point = 0\n", "unknown key 'entry_point'"},
      {"exports not tables", head + "exports = [1, 2]\n", "exports"},
      {"ordinal above 16 bits", head + "[[exports]]\nordinal = 0x10000\naddress = 0\n",
       "'ordinal'"},
      {"ordinal twice",
       head + "[[exports]]\nordinal = 3\naddress = 0\n[[exports]]\nordinal = 3\naddress = 4\n",
       "exports[1]: ordinal 3 is given twice"},
      {"export without address", head + "[[exports]]\nordinal = 3\n", "'address' is missing"},
      {"data without address", head + "[[data]]\ntext = \"a\"\n", "data[0]: 'address' is missing"},
      {"unknown data key", head + "[[data]]\naddress = 0\nbytes = [1]\n", "unknown key 'bytes'"},
      {"two data forms", head + "[[data]]\naddress = 0\ntext = \"a\"\nwords = [1]\n", "only one"},
      {"no data form", head + "[[data]]\naddress = 0\n", "give one of"},
      {"words not integers", head + "[[data]]\naddress = 0\nwords = [\"a\"]\n",
       "array of integers"},
      {"words not an array", head + "[[data]]\naddress = 0\nwords = 5\n", "array of integers"},
      {"word above 32 bits", head + "[[data]]\naddress = 0\nwords = [0x100000000]\n", "'words'"},
      {"text not a string", head + "[[data]]\naddress = 0\ntext = 5\n", "'text' must be a string"},
      {"missing file", head + "[[data]]\naddress = 0\nfile = \"nope.bin\"\n", "cannot read"},
      {"content longer than size", head + "[[data]]\naddress = 0\ntext = \"abcd\"\nsize = 4\n",
       "longer than 'size'"},
  };
  for (const auto& c : cases) {
    try {
      xw::ParseDescription(c.toml, dir_);
      // Reached just when parsing did not throw, so a description accepted by mistake fails under
      // its own label and the loop goes on.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const xw::DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// The command-line tool writes what the library builds, and nothing when it fails.
TEST_F(XexDescriptionTest, ToolWritesTheImageOrNothing) {
  // The tool is a separate program and has to be built before this test can run.
  const fs::path tool = fs::path(ZANDREL_BIN_DIR) / "xex_writer";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  WriteFile("good.toml",
            "image_base = 0x8A000000\nimage_size = 0x2000\ncode_base = 0x8A001000\n"
            "code_size = 0x100\nentry = 0x8A001000\n[[data]]\naddress = 0x8A001000\n"
            "words = [0x4E800020]\n");
  // One of the four required keys is present, so parsing fails before there is an image to write.
  WriteFile("bad.toml", "image_base = 0x8A000000\n");
  // The out folder does not exist yet, so the tool has to create it.
  const fs::path out = dir_ / "out" / "good.xex";
  const auto run = [&](const fs::path& description, const fs::path& output) {
    // Quoting keeps paths with spaces in one piece. Error output is dropped because two of the
    // three runs are meant to fail.
    const std::string command = "'" + tool.string() + "' '" + description.string() + "' '" +
                                output.string() + "' 2>/dev/null";
    // The result is a wait status rather than a plain exit code, so the checks below just compare
    // it with 0.
    return std::system(command.c_str());
  };

  ASSERT_EQ(run(dir_ / "good.toml", out), 0);
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
  // Byte equality also requires serialising to be repeatable: the same description must give the
  // same file in another process.
  EXPECT_EQ(written, FileOf(xw::LoadDescription(dir_ / "good.toml")));

  const fs::path bad_out = dir_ / "bad.xex";
  EXPECT_NE(run(dir_ / "bad.toml", bad_out), 0);
  // A failed run must not leave an empty or partial file that a later build step could take for an
  // image.
  EXPECT_FALSE(fs::exists(bad_out));
  EXPECT_NE(run(dir_ / "missing.toml", bad_out), 0);
  EXPECT_FALSE(fs::exists(bad_out));
}

// --- loading ---

using XexLoadTest = GuestMemoryTest;

TEST_F(XexLoadTest, LoadPlacesTheImageAndUnloadFreesIt) {
  const auto d = SmallDescription();
  const auto file = FileOf(d);
  // Built a second time to have the writer's descriptors at hand for the comparison with what the
  // loader decoded.
  const auto built = xw::BuildImage(d);

  XexModule module(&memory_);
  ASSERT_TRUE(module.Load("small.xex", "/data/small.xex", file.data(), file.size()));
  EXPECT_TRUE(module.loaded());
  // Name and path come from the caller; the file itself stores neither.
  EXPECT_EQ(module.name(), "small.xex");
  EXPECT_EQ(module.path(), "/data/small.xex");
  EXPECT_EQ(module.base_address(), d.image_base);
  EXPECT_EQ(module.image_size(), d.image_size);
  EXPECT_EQ(module.code_base(), d.code_base);
  EXPECT_EQ(module.code_size(), d.code_size);
  EXPECT_EQ(module.entry_point(), d.entry_point);

  ASSERT_EQ(module.page_descriptors().size(), built.page_descriptors.size());
  uint64_t pages = 0;
  for (size_t i = 0; i < built.page_descriptors.size(); ++i) {
    EXPECT_EQ(0, std::memcmp(&module.page_descriptors()[i], &built.page_descriptors[i], 24));
    pages += module.page_descriptors()[i].page_count();
  }
  // Descriptors count pages of the heap's size: 5 pages of 0x1000 bytes give the image size of
  // 0x5000.
  EXPECT_EQ(pages * memory_.LookupHeap(d.image_base)->page_size(), module.image_size());

  EXPECT_EQ(module.exports(), d.exports);
  for (const auto& [ordinal, address] : d.exports) {
    EXPECT_EQ(module.GetProcAddressByOrdinal(ordinal), address) << ordinal;
  }
  // An ordinal that is not exported gives 0, so callers have to treat 0 as not found.
  EXPECT_EQ(module.GetProcAddressByOrdinal(2), 0u);

  EXPECT_EQ(CommittedPages(d.image_base, d.image_size), d.image_size / kPage);
  // One page on either side is checked as well, so that committing too much would show up.
  EXPECT_EQ(CommittedPages(d.image_base + d.image_size, kPage), 0u);
  EXPECT_EQ(CommittedPages(d.image_base - kPage, kPage), 0u);
  EXPECT_EQ(GuestBytes(d.image_base, d.image_size), ExpectedBytes(d));

  EXPECT_TRUE(module.Unload());
  EXPECT_FALSE(module.loaded());
  EXPECT_EQ(CommittedPages(d.image_base, d.image_size), 0u);
  // Unload clears the export table too; a lookup afterwards must not hand out addresses into freed
  // pages.
  EXPECT_EQ(module.exports().size(), 0u);
  EXPECT_EQ(module.GetProcAddressByOrdinal(1), 0u);
  // With nothing loaded, Unload reports false and does no harm, so a second call is allowed.
  EXPECT_FALSE(module.Unload());

  // The range is free again: the same image loads a second time, with the same bytes.
  ASSERT_TRUE(module.Load("small.xex", "/data/small.xex", file.data(), file.size()));
  EXPECT_EQ(GuestBytes(d.image_base, d.image_size), ExpectedBytes(d));
}

TEST_F(XexLoadTest, DestroyingALoadedModuleFreesItsImage) {
  const auto d = SmallDescription();
  const auto file = FileOf(d);
  {
    // The inner scope ends the module's life without a call to Unload, which leaves the freeing to
    // its destructor.
    XexModule module(&memory_);
    ASSERT_TRUE(module.Load("small.xex", "", file.data(), file.size()));
    EXPECT_EQ(CommittedPages(d.image_base, d.image_size), 5u);
  }
  EXPECT_EQ(CommittedPages(d.image_base, d.image_size), 0u);
}

TEST_F(XexLoadTest, ALoadedModuleRefusesASecondImage) {
  const auto first = SmallDescription(0x8A000000);
  // The second image has a base of its own, so a range conflict cannot be the cause; the refusal
  // has to come from the module already being loaded.
  const auto second = SmallDescription(0x8B000000);
  const auto file1 = FileOf(first);
  const auto file2 = FileOf(second);
  XexModule module(&memory_);
  ASSERT_TRUE(module.Load("a.xex", "", file1.data(), file1.size()));
  EXPECT_FALSE(module.Load("b.xex", "", file2.data(), file2.size()));
  // The failed call must leave the name, base and image of the first load as they were.
  EXPECT_EQ(module.name(), "a.xex");
  EXPECT_EQ(module.base_address(), first.image_base);
  EXPECT_EQ(CommittedPages(second.image_base, second.image_size), 0u);
}

TEST_F(XexLoadTest, RefusesARangeAnotherImageHolds) {
  const auto d = SmallDescription();
  const auto file = FileOf(d);
  XexModule first(&memory_);
  ASSERT_TRUE(first.Load("first.xex", "", file.data(), file.size()));
  // Scribble on the first image: a refused load must not overwrite it.
  *memory_.TranslateVirtual(d.image_base + 0x20) = 0x5A;

  testing_support::LogCapture log;
  XexModule second(&memory_);
  EXPECT_FALSE(second.Load("second.xex", "", file.data(), file.size()));
  EXPECT_FALSE(second.loaded());
  EXPECT_TRUE(log.contains("second.xex rejected: image range already in use"));
  // The file holds 0 at this offset, so a loader that copied before checking the range would wipe
  // out the 0x5A.
  EXPECT_EQ(*memory_.TranslateVirtual(d.image_base + 0x20), 0x5A);
  EXPECT_EQ(CommittedPages(d.image_base, d.image_size), 5u);

  // A page committed by anyone else inside the range counts the same; it stays committed.
  first.Unload();
  auto* heap = memory_.LookupHeap(d.image_base);
  // The last of the five pages is taken, so a loader that looked just at the start of the range
  // would miss it.
  ASSERT_TRUE(heap->AllocFixed(d.image_base + 4 * kPage, kPage));
  EXPECT_FALSE(second.Load("second.xex", "", file.data(), file.size()));
  // One page, the foreign one: the refused load neither committed the other four nor released this
  // one.
  EXPECT_EQ(CommittedPages(d.image_base, d.image_size), 1u);
  EXPECT_TRUE(heap->IsCommitted(d.image_base + 4 * kPage));
}

TEST_F(XexLoadTest, RefusesWithoutGuestMemory) {
  const auto file = FileOf(SmallDescription());
  // The cast selects the constructor that takes a dispatcher. With no memory behind the module,
  // Load has to return false rather than use a null pointer.
  XexModule module(static_cast<rex::runtime::FunctionDispatcher*>(nullptr), nullptr);
  EXPECT_FALSE(module.Load("small.xex", "", file.data(), file.size()));
}

// Every way a file is refused; each refusal leaves no guest memory committed and logs its reason.
struct RejectionCase {
  const char* name;
  const char* reason;  // the logged reason
  // Runs on the built Image before it is serialised, for faults that its fields can express. Null
  // means no edit.
  std::function<void(xw::Image&)> edit_image = nullptr;
  // Runs on the finished bytes, for files that are cut short, extended or changed in place. A case
  // may use both hooks, in which case the image is edited first.
  std::function<void(std::vector<uint8_t>&)> edit_file = nullptr;
};

// GoogleTest finds this function by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RejectionCase& c, std::ostream* os) { *os << c.name; }

class XexRejectionTest : public GuestMemoryTest,
                         public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(XexRejectionTest, RefusesAndLeavesNothingAllocated) {
  const auto& c = GetParam();
  // Edits come after BuildImage, so they get past the checks that would have refused such a
  // description, and the loader has to notice them alone.
  auto image = xw::BuildImage(SmallDescription());
  if (c.edit_image) c.edit_image(image);
  auto file = xw::SerializeImage(image);
  if (c.edit_file) c.edit_file(file);

  testing_support::LogCapture log;
  XexModule module(&memory_);
  EXPECT_FALSE(module.Load("bad.xex", "", file.data(), file.size()));
  EXPECT_FALSE(module.loaded());
  EXPECT_TRUE(log.contains(std::string("bad.xex rejected: ") + c.reason))
      << "log: " << ::testing::PrintToString(log.lines());
  // This looks at the range the edited image claims. It may lie elsewhere or be empty, as for
  // EmptyImage, where it counts nothing; the fixed range on the next line covers that case.
  EXPECT_EQ(CommittedPages(image.image_base, image.image_size), 0u);
  EXPECT_EQ(CommittedPages(0x8A000000, 5 * kPage), 0u);
  // A refused load also leaves the module blank, with no half-filled fields from the rejected
  // header.
  EXPECT_EQ(module.base_address(), 0u);
  EXPECT_TRUE(module.page_descriptors().empty());
  EXPECT_TRUE(module.exports().empty());
}

// Offset of the first data block's bytes in the small image's file.
size_t FirstBlockBytes(const xw::Image& image) {
  // Skips the header, three descriptors of 24 bytes, three exports of 8 bytes and the first
  // block's own 8 bytes of address and size. It must be changed along with the file layout.
  return sizeof(xf::Header) + 24 * image.page_descriptors.size() + 8 * image.exports.size() + 8;
}

// The second string has to appear in the log right after "rejected: ". Where one change would
// break several rules, the edit adjusts the other fields too, so that the named rule is the one
// that trips. ChangedDigestTail sets byte 19, beyond the 8 hash bytes, which shows that the
// comparison covers the full 20 bytes of a digest.
const RejectionCase kRejections[] = {
    {"EmptyFile", "file shorter than the header", nullptr, [](auto& f) { f.clear(); }},
    {"ShortHeader", "file shorter than the header", nullptr, [](auto& f) { f.resize(47); }},
    {"BadMagic", "bad magic", [](auto& i) { i.magic = 0x58455832; }},
    {"BadVersion", "unsupported version", [](auto& i) { i.version = 2; }},
    {"EmptyImage", "empty image",
     [](auto& i) {
       i.image_size = 0;
       // With no descriptors the page total is 0 as well and agrees with the image size, leaving
       // emptiness as the fault.
       i.page_descriptors.clear();
     }},
    {"CodeOutsideImage", "code range outside the image range",
     [](auto& i) { i.code_size = i.image_size; }},
    {"EntryOutsideCode", "entry point outside the code range",
     [](auto& i) { i.entry_point = i.code_base + i.code_size; }},
    {"StraddlesTwoHeaps", "image range outside the guest heap",
     [](auto& i) { i = xw::BuildImage(SmallDescription(0x8FFFE000)); }},
    {"WrapsTheAddressSpace", "image range outside the guest heap",
     [](auto& i) {
       i.image_base = 0xFFFFE000;
       // The code moves along and ends at 0xFFFFF800, still below 4 GiB, so the image range is the
       // one that wraps. An entry point of 0 skips the entry check.
       i.code_base = i.image_base;
       i.entry_point = 0;
     }},
    {"OtherPageSize", "built for a page size other than the heap's",
     [](auto& i) { i.page_size = 0x10000; }},
    {"UnalignedBase", "image base not page aligned",
     [](auto& i) {
       // Base, code and entry shift together by half a page. Their relation to each other stays
       // valid, and just the alignment is wrong.
       i.image_base += 0x800;
       i.code_base += 0x800;
       i.entry_point += 0x800;
     }},
    {"ShortInDescriptors", "file ends inside the page descriptors", nullptr,
     [](auto& f) { f.resize(sizeof(xf::Header) + 30); }},
    {"DescriptorWithoutPages", "page descriptor without pages",
     [](auto& i) {
       i.page_descriptors.push_back({});
       // The kind alone sits in the low four bits, so the page count above it is 0.
       i.page_descriptors.back().value = xf::kPageKindData;
     }},
    {"DescriptorOfUnknownKind", "page descriptor of unknown kind",
     [](auto& i) { i.page_descriptors[0].value = (i.page_descriptors[0].page_count() << 4) | 3; }},
    {"DescriptorsShort", "page descriptors do not add up to the image size",
     [](auto& i) { i.page_descriptors.pop_back(); }},
    {"DescriptorsLong", "page descriptors do not add up to the image size",
     [](auto& i) { i.page_descriptors.back().value = i.page_descriptors.back().value + 0x10; }},
    {"ShortInExports", "file ends inside the export table", nullptr,
     [](auto& f) {
       // The image is rebuilt to learn how many descriptors precede the exports. The cut falls 4
       // bytes into the first 8-byte entry, after its ordinal and kind.
       const auto image = xw::BuildImage(SmallDescription());
       f.resize(sizeof(xf::Header) + 24 * image.page_descriptors.size() + 4);
     }},
    {"OrdinalTwice", "export ordinal given twice",
     [](auto& i) { i.exports.push_back(i.exports.front()); }},
    {"ShortInBlockHeader", "file ends inside a data block", [](auto& i) { i.data.pop_back(); },
     [](auto& f) {
       // Claim one more block than the file holds, and give it half a header.
       rex::store_be<uint32_t>(
           f.data() + offsetof(xf::Header, block_count),
           rex::load_be<uint32_t>(f.data() + offsetof(xf::Header, block_count)) + 1);
       // Four bytes are enough for the address of a block but not for its size.
       f.insert(f.end(), {0x8A, 0x00, 0x00, 0x00});
     }},
    {"ShortInBlockBytes", "file ends inside a data block", nullptr,
     [](auto& f) { f.resize(f.size() - 4); }},
    {"BlockOutsideImage", "data block outside the image range",
     [](auto& i) {
       // The block begins two bytes before the image end and is three bytes long, so its last byte
       // falls outside.
       i.data.push_back({i.image_base + i.image_size - 2, {1, 2, 3}});
     }},
    {"BytesAfterLastBlock", "bytes after the last data block", nullptr,
     [](auto& f) {
       f.insert(f.end(), {0, 0, 0, 0});
     }},
    {"ChangedBlockByte", "page digest mismatch", nullptr,
     [](auto& f) {
       // The first block byte turns from 0x7C into 0x7D. Sizes and tables still add up, so nothing
       // but the digest can reveal the change.
       const auto image = xw::BuildImage(SmallDescription());
       f[FirstBlockBytes(image)] ^= 0x01;
     }},
    {"ChangedDigest", "page digest mismatch",
     [](auto& i) { i.page_descriptors[1].data_digest[0] ^= 0x80; }},
    {"ChangedDigestTail", "page digest mismatch",
     [](auto& i) { i.page_descriptors.back().data_digest[19] = 1; }},
    {"MovedBlock", "page digest mismatch", [](auto& i) { i.data[1].address += 4; }},
};

// GoogleTest builds test names from these, so case names must be unique and use just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Xex, XexRejectionTest, ::testing::ValuesIn(kRejections),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the built game data ---

struct AssetImage {
  const char* file;  // below the assets folder
  // An entry point of 0 marks a managed module, and the load test below chooses its content checks
  // by it.
  uint32_t image_base, image_size, code_base, code_size, entry_point;
};

// The ranges do not overlap, though some touch: the first managed module ends at 0x88060000, where
// the next begins. Whoever changes an image's layout has to update its row here.
constexpr AssetImage kAssetImages[] = {
    {"default.xex", 0x82000000, 0xBC0000, 0x821F0000, 0x86D12C, 0x821F1000},
    {"Media/Managed/assembly-csharp-firstpass.dll.xex", 0x88000000, 0x60000, 0x88010000, 0x40000,
     0},
    {"Media/Managed/assembly-csharp.dll.xex", 0x88060000, 0xF0000, 0x88070000, 0xC0000, 0},
    {"Media/Managed/assembly-unityscript-firstpass.dll.xex", 0x88150000, 0x80000, 0x88160000,
     0x60000, 0},
    {"Media/Managed/assembly-unityscript.dll.xex", 0x881D0000, 0x30000, 0x881E0000, 0x18000, 0},
    {"Media/Managed/boo.lang.dll.xex", 0x88200000, 0x40000, 0x88210000, 0x20000, 0},
    {"Media/Managed/mono.security.dll.xex", 0x88240000, 0x80000, 0x88250000, 0x60000, 0},
    {"Media/Managed/mscorlib.dll.xex", 0x882C0000, 0x400000, 0x882D0000, 0x3C0000, 0},
    {"Media/Managed/system.configuration.dll.xex", 0x886C0000, 0x40000, 0x886D0000, 0x20000, 0},
    {"Media/Managed/system.dll.xex", 0x88700000, 0x200000, 0x88710000, 0x1D0000, 0},
    {"Media/Managed/system.security.dll.xex", 0x88900000, 0x40000, 0x88910000, 0x20000, 0},
    {"Media/Managed/system.xml.dll.xex", 0x88940000, 0x200000, 0x88950000, 0x1D0000, 0},
    {"Media/Managed/unityengine.dll.xex", 0x89100000, 0x200000, 0x89110000, 0x1E0000, 0},
    {"Media/Managed/unityscript.lang.dll.xex", 0x89300000, 0x40000, 0x89310000, 0x20000, 0},
};

using XexAssetsTest = GuestMemoryTest;

TEST_F(XexAssetsTest, EveryBuiltImageLoadsSideBySide) {
  // Keeping the modules alive to the end of the test is the point: each image has to load while
  // the earlier ones still hold their ranges, so an overlap would be refused.
  std::vector<std::unique_ptr<XexModule>> modules;
  for (const auto& a : kAssetImages) {
    SCOPED_TRACE(a.file);
    const fs::path path = fs::path(ZANDREL_ASSETS_DIR) / a.file;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    auto module = std::make_unique<XexModule>(&memory_);
    ASSERT_TRUE(module->Load(path.filename().string(), path.string(), bytes.data(), bytes.size()));
    EXPECT_EQ(module->base_address(), a.image_base);
    EXPECT_EQ(module->image_size(), a.image_size);
    EXPECT_EQ(module->code_base(), a.code_base);
    EXPECT_EQ(module->code_size(), a.code_size);
    EXPECT_EQ(module->entry_point(), a.entry_point);

    // The size the decode-all diagnostics compute from the descriptors.
    uint64_t pages = 0;
    for (const auto& p : module->page_descriptors()) pages += p.page_count();
    // Multiplied by the page size of the heap the image lies in, not by kPage, since heaps can
    // differ in page size.
    EXPECT_EQ(pages * memory_.LookupHeap(a.image_base)->page_size(), a.image_size);

    if (a.entry_point == 0) {
      // A managed module: its first code word points at its global offset table, which starts
      // zeroed at image base + 0x1000.
      const uint32_t table = a.image_base + 0x1000;
      // For the first managed module, the word at 0x88010000 must read 0x88001000.
      EXPECT_EQ(rex::load_be<uint32_t>(memory_.TranslateVirtual(a.code_base)), table);
      // The table page is copied whole, and a single non-zero byte in it fails the test.
      const auto got = GuestBytes(table, 0x1000);
      EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0; }));
    } else {
      // The executable carries readable data outside its code.
      const auto head = GuestBytes(a.image_base, 0x1000);
      EXPECT_TRUE(std::any_of(head.begin(), head.end(), [](uint8_t b) { return b != 0; }));
    }
    // Moving the pointer keeps the image loaded; a module destroyed here would free its range
    // before the next load.
    modules.push_back(std::move(module));
  }
}

TEST(XexAssets, ManagedFolderHoldsExactlyTheThirteenModules) {
  std::vector<std::string> expected;
  for (const auto& a : kAssetImages) {
    const fs::path file = a.file;
    // default.xex has no parent folder in the table, so this leaves it out.
    if (file.parent_path() == "Media/Managed") expected.push_back(file.filename().string());
  }
  std::vector<std::string> found;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Managed")) {
    if (entry.path().extension() == ".xex") found.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  // Guards the table itself: dropping a module from both the table and the folder would still pass
  // the comparison below.
  EXPECT_EQ(expected.size(), 13u);
  EXPECT_EQ(found, expected);
}

}  // namespace
