// The `cindral` command: a scripted run with --script, or the desktop program
// (started as `cindral-desktop`, the same main built with the desktop in it).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_mode.h"

#ifdef CINDRAL_HAS_DESKTOP
#include "app/desktop_mode.h"
#else
#include "app/desktop_launch.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  app::Options options;
  try {
    options = app::ParseOptions(arguments);
  } catch (const app::UsageError& failure) {
    std::cerr << "cindral: " << failure.what() << "\nTry 'cindral --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "cindral " << CINDRAL_VERSION << '\n';
    return 0;
  }
  if (options.scriptPath) {
    const int status = app::RunScript(options, std::cin, std::cout, std::cerr);
    // The run is over and its drawing saved, if asked: the host still holds
    // every drawing it opened. Freeing their records one by one takes longer
    // than the save did on a large drawing (a million records at 100,000
    // references), so the process ends here and the system takes the memory
    // back whole. Nothing left holds data that is not yet written.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
#if defined(CINDRAL_HAS_DESKTOP)
  return app::RunDesktop(options, argc, argv);
#elif defined(CINDRAL_DESKTOP_PROGRAM)
  return app::StartDesktopProgram(CINDRAL_DESKTOP_PROGRAM, argv);
#else
  std::cerr << "cindral: the desktop program is not built in this build; use --script FILE\n";
  return 1;
#endif
}
