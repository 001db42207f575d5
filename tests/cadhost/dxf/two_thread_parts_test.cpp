#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "cadhost/dxf/two_thread_parts.h"

namespace cadhost::dxf {
namespace {

struct Case {
  const char* name;
  std::size_t parts;
  std::size_t period;  // this thread makes every period-th part
  long failingPart;    // -1: none
  const char* handedOn;
};

// Parts reach the hand in order whichever thread made them, with either
// share of the work; a part that fails, on either side, is thrown here once
// the parts before it were handed on, and nothing after it is.
TEST(MakePartsOnTwoThreads, HandsPartsOnInOrderAndStopsAtTheFirstFailure) {
  const Case cases[] = {
      {"no part", 0, 2, -1, ""},
      {"one part", 1, 2, -1, "0"},
      {"many parts", 9, 2, -1, "012345678"},
      {"a worker's part fails", 9, 2, 5, "01234"},
      {"a part of this thread fails", 9, 2, 4, "0123"},
      {"the first part fails", 6, 2, 0, ""},
      {"one part in three here", 10, 3, -1, "0123456789"},
      {"one in three, a worker's part fails", 10, 3, 5, "01234"},
      {"one in three, a part of this thread fails", 10, 3, 6, "012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::thread::id> makers[2];  // of this thread's parts, of the worker's
    auto make = [&](std::size_t part, std::string& into) {
      if (static_cast<long>(part) == c.failingPart) throw std::runtime_error("part " + std::to_string(part));
      const bool here = part % c.period == 0;
      makers[here ? 0 : 1].insert(std::this_thread::get_id());
      // The worker's parts take longer, so this thread waits for them.
      if (!here) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      into += std::to_string(part);
    };
    std::string handed;
    auto hand = [&](std::string& made) {
      handed += made;
      made.clear();
    };
    std::string failure;
    try {
      makePartsOnTwoThreads<std::string>(c.parts, make, make, hand, c.period);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(handed, c.handedOn);
    EXPECT_EQ(failure, c.failingPart < 0 ? "" : "part " + std::to_string(c.failingPart));
    if (!makers[0].empty()) {
      EXPECT_EQ(makers[0], std::set{std::this_thread::get_id()});
    }
    if (!makers[1].empty()) {
      EXPECT_FALSE(makers[1].contains(std::this_thread::get_id()));
    }
  }
}

}  // namespace
}  // namespace cadhost::dxf
