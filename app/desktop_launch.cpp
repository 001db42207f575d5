#include "app/desktop_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace app {

int StartDesktopProgram(const char* name, char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The folder of this executable as the system ran it, wherever the command
  // was called from and whatever name it was called by.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    std::cerr << "cindral: cannot find the desktop program: " << error.message() << '\n';
    return 1;
  }
  const fs::path program = self.parent_path() / name;
  std::cout.flush();
  std::fflush(nullptr);
  ::execv(program.c_str(), argv);
  const int failure = errno;
  std::cerr << "cindral: cannot start the desktop program " << program.string() << ": " << std::strerror(failure)
            << '\n';
  return 1;
}

}  // namespace app
