#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "cadhost/dxf/two_thread_parts.h"

namespace cadhost::dxf {
namespace {

using namespace std::chrono_literals;

struct PartsRun {
  std::string handed;   // the parts handed on, in the order they came
  std::string failure;  // what was thrown, if anything
  std::atomic<int> madeHere{0};
  std::atomic<int> madeThere{0};
  std::atomic<bool> workerOnThisThread{false};
};

// Runs `parts` parts with the two ways of making them, each of which may
// throw; every part is written as its number.
template <class Here, class There>
void RunParts(PartsRun& run, std::size_t parts, Here here, There there) {
  const auto caller = std::this_thread::get_id();
  MakePart<std::string> onThisThread = [&](std::size_t part, std::string& into) {
    here(part);
    ++run.madeHere;
    into += std::to_string(part);
  };
  MakePart<std::string> onTheWorker = [&](std::size_t part, std::string& into) {
    if (std::this_thread::get_id() == caller) run.workerOnThisThread = true;
    there(part);
    ++run.madeThere;
    into += std::to_string(part);
  };
  try {
    makePartsOnTwoThreads<std::string>(parts, onThisThread, onTheWorker, [&](std::string& made) {
      run.handed += made + ",";
      made.clear();
    });
  } catch (const std::runtime_error& e) {
    run.failure = e.what();
  }
}

std::string Listed(std::size_t count) {
  std::string text;
  for (std::size_t part = 0; part < count; ++part) text += std::to_string(part) + ",";
  return text;
}

// Every part is made once and handed on in order, whichever thread made it;
// a failing part, whichever thread took it, is thrown here once the parts
// before it were handed on, and nothing after it is.
TEST(MakePartsOnTwoThreads, HandsEveryPartOnInOrderAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::size_t parts;
    long failingPart;  // -1: none
  };
  const Case cases[] = {
      {"no part", 0, -1},     {"one part", 1, -1},           {"many parts", 40, -1},
      {"the first part fails", 6, 0}, {"a middle part fails", 40, 17}, {"the last part fails", 9, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsRun run;
    auto fails = [&](std::size_t part) {
      if (static_cast<long>(part) == c.failingPart) throw std::runtime_error("part " + std::to_string(part));
      std::this_thread::sleep_for(200us);
    };
    RunParts(run, c.parts, fails, fails);
    const std::size_t handed = c.failingPart < 0 ? c.parts : static_cast<std::size_t>(c.failingPart);
    EXPECT_EQ(run.handed, Listed(handed));
    EXPECT_EQ(run.failure, c.failingPart < 0 ? "" : "part " + std::to_string(c.failingPart));
    if (c.failingPart < 0) {
      EXPECT_EQ(run.madeHere + run.madeThere, static_cast<int>(c.parts));
    }
    EXPECT_FALSE(run.workerOnThisThread);
  }
}

// A failure on one side only: the part it failed on is thrown, after every
// part before it, which the other side may have made.
TEST(MakePartsOnTwoThreads, AFailureOnEitherSideComesAfterThePartsBeforeIt) {
  for (const bool workerFails : {true, false}) {
    SCOPED_TRACE(workerFails ? "the worker fails" : "this thread fails");
    PartsRun run;
    std::atomic<bool> failed{false};
    auto failsOnce = [&](std::size_t part) {
      std::this_thread::sleep_for(300us);
      if (part >= 3 && !failed.exchange(true)) throw std::runtime_error(std::to_string(part));
    };
    auto makes = [](std::size_t) { std::this_thread::sleep_for(300us); };
    if (workerFails) {
      RunParts(run, 30, makes, failsOnce);
    } else {
      RunParts(run, 30, failsOnce, makes);
    }
    ASSERT_TRUE(failed) << "the failing side made no part from the fourth on";
    ASSERT_FALSE(run.failure.empty());
    EXPECT_EQ(run.handed, Listed(std::stoul(run.failure)));
  }
}

// The shares follow the threads' speeds: while the worker is held up on a
// part, this thread makes the parts after it instead of waiting, and a slow
// side makes fewer parts.
TEST(MakePartsOnTwoThreads, TheQuickerThreadMakesMoreParts) {
  {
    SCOPED_TRACE("the worker held up on its first part");
    PartsRun run;
    std::mutex mutex;
    std::condition_variable changed;
    bool heldUp = true;
    bool workerHeld = false;
    bool releasedInTime = false;
    int madeHereMeanwhile = 0;
    auto here = [&](std::size_t) {
      std::unique_lock lock(mutex);
      // Each part made here waits until the worker holds one of its own.
      changed.wait_for(lock, 5s, [&] { return workerHeld; });
      if (heldUp) ++madeHereMeanwhile;
      changed.notify_all();
    };
    auto there = [&](std::size_t) {
      std::unique_lock lock(mutex);
      if (!heldUp) return;
      workerHeld = true;
      changed.notify_all();
      // Released once this thread has made two parts while the worker could not.
      releasedInTime = changed.wait_for(lock, 5s, [&] { return madeHereMeanwhile >= 2; });
      heldUp = false;
    };
    RunParts(run, 12, here, there);
    EXPECT_TRUE(releasedInTime);
    EXPECT_EQ(run.handed, Listed(12));
  }
  for (const bool workerSlow : {true, false}) {
    SCOPED_TRACE(workerSlow ? "a slow worker" : "a slow thread here");
    PartsRun run;
    auto quick = [](std::size_t) {};
    auto slow = [](std::size_t) { std::this_thread::sleep_for(2ms); };
    if (workerSlow) {
      RunParts(run, 40, quick, slow);
    } else {
      RunParts(run, 40, slow, quick);
    }
    EXPECT_EQ(run.handed, Listed(40));
    EXPECT_GT(workerSlow ? run.madeHere.load() : run.madeThere.load(), 20);
  }
}

}  // namespace
}  // namespace cadhost::dxf
