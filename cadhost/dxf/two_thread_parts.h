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

// Which thread makes which part: the calling thread every `period`-th part
// from the first, the worker the others.
struct Share {
  std::size_t period = 2;
  bool here(std::size_t part) const { return part % period == 0; }
};

// The parts the worker made, waiting to be handed on, and the parts handed
// on already, to be filled again.
template <class Part>
class WorkerParts {
 public:
  // The worker's loop: every part of its share, in order, never more than
  // a period's worth waiting.
  void makeAll(std::size_t parts, Share share, const MakePart<Part>& make) {
    for (std::size_t part = 0; part < parts; ++part) {
      if (share.here(part)) continue;
      std::unique_ptr<Part> into;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || ready_.size() < share.period; });
        if (stopped_) return;
        if (spare_.empty()) {
          into = std::make_unique<Part>();
        } else {
          into = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      try {
        make(part, *into);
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

  // The worker's next part, waiting for it; throws the worker's failure
  // instead once every part it finished was taken.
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
  WorkerParts<Part>& parts;
  std::thread& worker;
  ~WorkerGuard() {
    parts.stop();
    if (worker.joinable()) worker.join();
  }
};

}  // namespace two_thread_parts_detail

// Makes every `period`-th part from the first (part 0, 2, 4 ... by default)
// with `here` on this thread, and the other parts with `there` on a worker
// that keeps up to `period` parts ahead, and hands every part to `hand` on
// this thread in part order; `hand` leaves the part ready to be filled
// again. Where handing a part on costs about as much as making one, a
// period of 3 gives the worker two parts in three, so both threads finish
// together. A failure of either side stops both and is thrown here after
// the parts before it were handed on. Without a thread to be had, every
// part is made here.
template <class Part>
void makePartsOnTwoThreads(std::size_t parts, const MakePart<Part>& here, const MakePart<Part>& there,
                           const std::function<void(Part&)>& hand, std::size_t period = 2) {
  using namespace two_thread_parts_detail;
  const Share share{period < 2 ? 2 : period};
  WorkerParts<Part> workerParts;
  std::thread worker;
  try {
    worker = std::thread([&] { workerParts.makeAll(parts, share, there); });
  } catch (const std::system_error&) {
    // No thread to be had: every part is made here, in order.
    Part into;
    for (std::size_t part = 0; part < parts; ++part) {
      (share.here(part) ? here : there)(part, into);
      hand(into);
    }
    return;
  }
  const WorkerGuard<Part> guard{workerParts, worker};
  Part mine;
  for (std::size_t part = 0; part < parts; ++part) {
    if (share.here(part)) {
      here(part, mine);
      hand(mine);
    } else {
      std::unique_ptr<Part> theirs = workerParts.next();
      hand(*theirs);
      workerParts.giveBack(std::move(theirs));
    }
  }
}

}  // namespace cadhost::dxf
