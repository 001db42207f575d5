#include "cadhost/dxf/two_thread_parts.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace cadhost::dxf {

namespace {

// The odd parts the worker formatted, waiting to be handed on, and the
// pieces handed on already, to be filled again.
class OddParts {
 public:
  static constexpr std::size_t kAhead = 2;

  // The worker's loop: every odd part, never more than kAhead waiting.
  void formatAll(std::size_t parts, const PartFormat& odd) {
    for (std::size_t part = 1; part < parts; part += 2) {
      std::unique_ptr<Pieces> into;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || ready_.size() < kAhead; });
        if (stopped_) return;
        into = spare_.empty() ? std::make_unique<Pieces>() : std::move(spare_.back());
        if (!spare_.empty()) spare_.pop_back();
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
  std::unique_ptr<Pieces> next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || !ready_.empty(); });
    if (ready_.empty()) std::rethrow_exception(failure_);
    std::unique_ptr<Pieces> part = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return part;
  }

  void giveBack(std::unique_ptr<Pieces> emptied) {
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
  std::deque<std::unique_ptr<Pieces>> ready_;
  std::vector<std::unique_ptr<Pieces>> spare_;
  std::exception_ptr failure_;
  bool stopped_ = false;
};

// Stops and joins the worker however this thread leaves.
struct WorkerGuard {
  OddParts& odd;
  std::thread& worker;
  ~WorkerGuard() {
    odd.stop();
    if (worker.joinable()) worker.join();
  }
};

}  // namespace

void formatPartsOnTwoThreads(std::size_t parts, const PartFormat& even, const PartFormat& odd,
                             const std::function<void(Pieces&)>& hand) {
  OddParts oddParts;
  std::thread worker;
  try {
    worker = std::thread([&] { oddParts.formatAll(parts, odd); });
  } catch (const std::system_error&) {
    // No thread to be had: every part is formatted here, in order.
    Pieces into;
    for (std::size_t part = 0; part < parts; ++part) {
      (part % 2 == 0 ? even : odd)(part, into);
      hand(into);
    }
    return;
  }
  const WorkerGuard guard{oddParts, worker};
  Pieces mine;
  for (std::size_t part = 0; part < parts; part += 2) {
    even(part, mine);
    hand(mine);
    if (part + 1 < parts) {
      std::unique_ptr<Pieces> theirs = oddParts.next();
      hand(*theirs);
      oddParts.giveBack(std::move(theirs));
    }
  }
}

}  // namespace cadhost::dxf
