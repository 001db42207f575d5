// Making the parts of a long run of records on two threads, in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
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

// The parts of one run as the two threads take them: each thread takes the
// first part nobody has taken, so that whichever thread is quicker makes
// more of them, and a thread that cannot go on (this one waiting for the
// part it hands on next) makes a later part meanwhile. No part is taken
// more than `ahead` parts past the next one to hand on, which bounds what
// waits in memory. Made parts wait here until they are handed on, in order.
template <class Part>
class SharedParts {
 public:
  SharedParts(std::size_t parts, std::size_t ahead) : parts_(parts), ahead_(ahead) {}

  // The worker's loop: parts taken in turn until none is left, the run
  // stops, or a part fails.
  void makeAll(const MakePart<Part>& make) {
    for (;;) {
      std::size_t part = 0;
      std::unique_ptr<Part> into;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || failure_ || next_ >= parts_ || mayTake(); });
        if (stopped_ || failure_ || next_ >= parts_) return;
        part = next_++;
        into = spareLocked();
      }
      if (!makeInto(make, part, *into)) return;
      const std::lock_guard lock(mutex_);
      made_.emplace(part, std::move(into));
      changed_.notify_all();
    }
  }

  // The part to hand on next (`part`), made by either thread. While it is
  // not made yet, this thread makes the next part nobody has taken, with
  // `make`, or waits. Throws a part's failure once every part before it
  // was taken from here.
  std::unique_ptr<Part> next(std::size_t part, const MakePart<Part>& make) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (const auto found = made_.find(part); found != made_.end()) {
        std::unique_ptr<Part> ready = std::move(found->second);
        made_.erase(found);
        return ready;
      }
      if (failure_ && failedPart_ == part) std::rethrow_exception(failure_);
      if (!failure_ && next_ < parts_ && mayTake()) {
        const std::size_t taken = next_++;
        std::unique_ptr<Part> into = spareLocked();
        lock.unlock();
        const bool made = makeInto(make, taken, *into);
        lock.lock();
        if (made) made_.emplace(taken, std::move(into));
        continue;
      }
      changed_.wait(lock);
    }
  }

  // A part handed on: the parts after it may be taken, and its object is
  // kept to be filled again.
  void handedOn(std::unique_ptr<Part> emptied) {
    const std::lock_guard lock(mutex_);
    ++handed_;
    spare_.push_back(std::move(emptied));
    changed_.notify_all();
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  bool mayTake() const { return next_ < handed_ + ahead_; }

  std::unique_ptr<Part> spareLocked() {
    if (spare_.empty()) return std::make_unique<Part>();
    std::unique_ptr<Part> part = std::move(spare_.back());
    spare_.pop_back();
    return part;
  }

  // Makes a part; a failure is kept (the earliest part's, if both threads
  // fail) and stops the taking of further parts.
  bool makeInto(const MakePart<Part>& make, std::size_t part, Part& into) {
    try {
      make(part, into);
      return true;
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_ || part < failedPart_) {
        failure_ = std::current_exception();
        failedPart_ = part;
      }
      changed_.notify_all();
      return false;
    }
  }

  const std::size_t parts_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;    // the first part nobody has taken
  std::size_t handed_ = 0;  // parts handed on
  std::map<std::size_t, std::unique_ptr<Part>> made_;  // made, not handed on yet
  std::vector<std::unique_ptr<Part>> spare_;
  std::exception_ptr failure_;
  std::size_t failedPart_ = 0;
  bool stopped_ = false;
};

// Stops and joins the worker however the calling thread leaves.
template <class Part>
struct WorkerGuard {
  SharedParts<Part>& parts;
  std::thread& worker;
  ~WorkerGuard() {
    parts.stop();
    if (worker.joinable()) worker.join();
  }
};

}  // namespace two_thread_parts_detail

// Makes parts 0 to `parts` - 1, each once, with `here` on this thread or
// `there` on a worker, whichever thread takes it first, and hands every part
// to `hand` on this thread in part order; `hand` leaves the part ready to be
// filled again. The shares follow the threads' speeds: where handing a part
// on costs about as much as making one, the worker makes about two parts in
// three. A failure of either side stops both and is thrown here after the
// parts before it were handed on. Without a thread to be had, every part is
// made here.
template <class Part>
void makePartsOnTwoThreads(std::size_t parts, const MakePart<Part>& here, const MakePart<Part>& there,
                           const std::function<void(Part&)>& hand) {
  using namespace two_thread_parts_detail;
  // A part being handed on, one being made on each thread, and one more
  // ready for whichever finishes first.
  constexpr std::size_t kAhead = 4;
  SharedParts<Part> shared(parts, kAhead);
  std::thread worker;
  try {
    worker = std::thread([&] { shared.makeAll(there); });
  } catch (const std::system_error&) {
    // No thread to be had: every part is made here, in order.
    Part into;
    for (std::size_t part = 0; part < parts; ++part) {
      here(part, into);
      hand(into);
    }
    return;
  }
  const WorkerGuard<Part> guard{shared, worker};
  for (std::size_t part = 0; part < parts; ++part) {
    std::unique_ptr<Part> made = shared.next(part, here);
    hand(*made);
    shared.handedOn(std::move(made));
  }
}

}  // namespace cadhost::dxf
