#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cadhost/leased_file_mapping.h"
#include "tests/cadhost/signals_held_back.h"

namespace cadhost {
namespace {

namespace fs = std::filesystem;

// A file of whole pages, so that a read one byte past its end would fault.
struct LargeFile {
  fs::path path = fs::temp_directory_path() / ("cindral-leased-" + std::to_string(::getpid()) + ".dxf");
  std::string content;
  LargeFile() {
    for (int i = 0; content.size() < (std::size_t{2} << 20) + 4096; ++i) content += "  0\nLINE\n  5\n" + std::to_string(i) + "\n";
    content.resize((std::size_t{2} << 20) + 4096);
    std::ofstream(path, std::ios::binary) << content;
  }
  ~LargeFile() { fs::remove(path); }
  struct Mapped {
    std::shared_ptr<const char> owner;
    std::string_view bytes;
  };
  std::optional<Mapped> map() const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto mapped = MapUnderReadLease(fd, content.size());
    ::close(fd);
    if (!mapped) return std::nullopt;
    return Mapped{mapped, std::string_view(mapped.get(), content.size())};
  }
};

// Runs a shell command as another program and waits for it; its exit status.
int RunShell(const std::string& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program rewriting the file, then this one truncating it, must wait
// for the mapping to keep what it held: the drawing keeps every byte it read.
TEST(LeasedFileMapping, KeepsTheBytesItReadWhenTheFileIsRewrittenAndTruncated) {
  if (test::kSignalsHeldBack) GTEST_SKIP() << "signals are held back under the thread sanitizer";
  const LargeFile file;
  auto mapped = file.map();
  if (!mapped) GTEST_SKIP() << "this system grants no read lease on " << file.path;
  ASSERT_EQ(mapped->bytes.size(), file.content.size());

  ASSERT_EQ(RunShell("printf 'rewritten by another program' > '" + file.path.string() + "'"), 0);
  ASSERT_EQ(::truncate(file.path.c_str(), 0), 0);

  EXPECT_EQ(fs::file_size(file.path), 0u);
  EXPECT_TRUE(mapped->bytes == file.content) << "the mapped bytes changed with the file";
}

// A file another descriptor has open for writing may change at any time:
// it is not mapped. Mappings given back free their place, so more files than
// the host tracks at once can be mapped one after another.
TEST(LeasedFileMapping, RefusesAFileOpenForWritingAndGivesBackWhatItHeld) {
  const LargeFile file;
  if (!file.map()) GTEST_SKIP() << "this system grants no read lease on " << file.path;
  {
    const int writer = ::open(file.path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(file.map().has_value());
    ::close(writer);
  }
  for (int i = 0; i < 100; ++i) {
    auto mapped = file.map();
    ASSERT_TRUE(mapped.has_value()) << "mapping " << i;
    EXPECT_EQ(mapped->bytes.back(), file.content.back());
  }
}

}  // namespace
}  // namespace cadhost
