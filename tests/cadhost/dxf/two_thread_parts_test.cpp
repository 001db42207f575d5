#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "cadhost/dxf/two_thread_parts.h"

namespace cadhost::dxf {
namespace {

struct Case {
  const char* name;
  std::size_t parts;
  long failingPart;  // -1: none
  const char* handedOn;
};

// Parts reach the hand in order whichever thread made them; a part that
// fails, on either side, is thrown here once the parts before it were handed
// on, and nothing after it is.
TEST(MakePartsOnTwoThreads, HandsPartsOnInOrderAndStopsAtTheFirstFailure) {
  const Case cases[] = {
      {"no part", 0, -1, ""},
      {"one part", 1, -1, "0"},
      {"many parts", 9, -1, "012345678"},
      {"an odd part fails", 9, 5, "01234"},
      {"an even part fails", 9, 4, "0123"},
      {"the first part fails", 6, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto make = [&](std::size_t part, std::string& into) {
      if (static_cast<long>(part) == c.failingPart) throw std::runtime_error("part " + std::to_string(part));
      // Odd parts take longer, so the even side waits for them.
      if (part % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      into += std::to_string(part);
    };
    std::string handed;
    auto hand = [&](std::string& made) {
      handed += made;
      made.clear();
    };
    std::string failure;
    try {
      makePartsOnTwoThreads<std::string>(c.parts, make, make, hand);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(handed, c.handedOn);
    EXPECT_EQ(failure, c.failingPart < 0 ? "" : "part " + std::to_string(c.failingPart));
  }
}

}  // namespace
}  // namespace cadhost::dxf
