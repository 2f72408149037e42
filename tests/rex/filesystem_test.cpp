// The runtime's file reading: whole regular files, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rex/filesystem.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the process id and the test, so test processes
// running side by side do not share files.
class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("read-file-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Write(const std::string& name, const std::string& content) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(ReadFileTest, ReadsARegularFileWhole) {
  // Larger than one read chunk, with every byte value.
  std::string content;
  for (int i = 0; i < 200'000; ++i) content.push_back(static_cast<char>(i * 7));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(rex::filesystem::ReadFile(Write("big.bin", content), &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

  // bytes still holds the 200,000 bytes of the first read, so an empty result shows that old
  // content is replaced, not appended to.
  ASSERT_TRUE(rex::filesystem::ReadFile(Write("empty.bin", ""), &bytes));
  EXPECT_TRUE(bytes.empty());
  // Through a symbolic link to a regular file.
  fs::create_symlink(dir_ / "big.bin", dir_ / "link.bin");
  ASSERT_TRUE(rex::filesystem::ReadFile(dir_ / "link.bin", &bytes));
  EXPECT_EQ(bytes.size(), content.size());
}

TEST_F(ReadFileTest, AnythingButARegularFileCannotBeRead) {
  fs::create_directories(dir_ / "default.xex");
  // A blocking open of a pipe for reading waits for a writer, and none comes, so opening before
  // checking the type would hang here.
  ASSERT_EQ(mkfifo((dir_ / "pipe.xex").c_str(), 0600), 0);
  const fs::path cases[] = {dir_ / "default.xex", dir_ / "missing.xex", dir_ / "pipe.xex",
                            "/dev/zero", "/dev/null"};
  for (const fs::path& path : cases) {
    SCOPED_TRACE(path.string());
    // Non-empty start content makes a failed read that clears or fills the buffer visible.
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(rex::filesystem::ReadFile(path, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  }
}

}  // namespace
