// Making the parts of a long run of records on two threads, in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace cadhost::dxf {

// How one part is made: its index, and where it goes (a part object used
// again, part after part, so what it holds keeps its capacity).
template <class Part>
using MakePart = std::function<void(std::size_t part, Part& into)>;

namespace two_thread_parts_detail {

// The odd parts the worker made, waiting to be handed on, and the parts
// handed on already, to be filled again.
template <class Part>
class OddParts {
 public:
  static constexpr std::size_t kAhead = 2;

  // The worker's loop: every odd part, never more than kAhead waiting.
  void makeAll(std::size_t parts, const MakePart<Part>& odd) {
    for (std::size_t part = 1; part < parts; part += 2) {
      std::unique_ptr<Part> into;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || ready_.size() < kAhead; });
        if (stopped_) return;
        if (spare_.empty()) {
          into = std::make_unique<Part>();
        } else {
          into = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      try {
        odd(part, *into);
      } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        changed_.notify_all();
        return;
      }
      const std::lock_guard lock(mutex_);
      ready_.push_back(std::move(into));
      changed_.notify_all();
    }
  }

  // The next odd part, waiting for it; throws the worker's failure instead
  // once every part it finished was taken.
  std::unique_ptr<Part> next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || !ready_.empty(); });
    if (ready_.empty()) std::rethrow_exception(failure_);
    std::unique_ptr<Part> part = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return part;
  }

  void giveBack(std::unique_ptr<Part> emptied) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(emptied));
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Part>> ready_;
  std::vector<std::unique_ptr<Part>> spare_;
  std::exception_ptr failure_;
  bool stopped_ = false;
};

// Stops and joins the worker however the calling thread leaves.
template <class Part>
struct WorkerGuard {
  OddParts<Part>& odd;
  std::thread& worker;
  ~WorkerGuard() {
    odd.stop();
    if (worker.joinable()) worker.join();
  }
};

}  // namespace two_thread_parts_detail

// Makes part 0, 2, 4 ... with `even` on this thread and part 1, 3, 5 ... with
// `odd` on a worker that keeps up to two parts ahead, and hands every part to
// `hand` on this thread in part order; `hand` leaves the part ready to be
// filled again. A failure of either side stops both and is thrown here after
// the parts before it were handed on. Without a thread to be had, the odd
// parts are made here too.
template <class Part>
void makePartsOnTwoThreads(std::size_t parts, const MakePart<Part>& even, const MakePart<Part>& odd,
                           const std::function<void(Part&)>& hand) {
  using namespace two_thread_parts_detail;
  OddParts<Part> oddParts;
  std::thread worker;
  try {
    worker = std::thread([&] { oddParts.makeAll(parts, odd); });
  } catch (const std::system_error&) {
    // No thread to be had: every part is made here, in order.
    Part into;
    for (std::size_t part = 0; part < parts; ++part) {
      (part % 2 == 0 ? even : odd)(part, into);
      hand(into);
    }
    return;
  }
  const WorkerGuard<Part> guard{oddParts, worker};
  Part mine;
  for (std::size_t part = 0; part < parts; part += 2) {
    even(part, mine);
    hand(mine);
    if (part + 1 < parts) {
      std::unique_ptr<Part> theirs = oddParts.next();
      hand(*theirs);
      oddParts.giveBack(std::move(theirs));
    }
  }
}

}  // namespace cadhost::dxf
