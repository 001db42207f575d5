// Starting the desktop program from the `cindral` command.
#pragma once

namespace app {

// The desktop program is an executable of its own beside `cindral`, so that
// the command run from scripts loads no window system: the desktop's
// toolkit and its few dozen shared libraries took longer to load and link
// than a small drawing takes to open. Replaces this process with the program
// named `name` in this executable's folder, given the same arguments; it
// returns only when that could not be done, with the exit status, after
// saying why on standard error.
int StartDesktopProgram(const char* name, char** argv);

}  // namespace app
