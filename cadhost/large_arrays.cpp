#include "cadhost/large_arrays.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace cadhost {
namespace {

// One thread for the whole process, started at the first request. It is
// never stopped: it holds nothing but its queue and waits on it when idle,
// and ending the process ends it.
class PageReadier {
 public:
  void Request(void* memory, std::size_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      queue_.emplace_back(memory, bytes);
    }
    wake_.notify_one();
  }

  void Run() {
    for (;;) {
      std::pair<void*, std::size_t> next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        next = queue_.front();
        queue_.pop_front();
      }
      // Whole huge pages at a time, so that memory the caller reached first
      // is passed over quickly.
      auto* at = static_cast<std::byte*>(next.first);
      for (std::size_t done = 0; done < next.second; done += kHugePageBytes) {
        const std::size_t step = std::min(kHugePageBytes, next.second - done);
        if (::madvise(at + done, step, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
          supported.store(false, std::memory_order_relaxed);  // a system older than Linux 5.14
          break;
        }
      }
    }
  }

  std::atomic<bool> supported{true};

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<void*, std::size_t>> queue_;
};

PageReadier* StartReadier() {
  auto* readier = new PageReadier;  // lives as long as the process
  try {
    std::thread([readier] { readier->Run(); }).detach();
  } catch (const std::system_error&) {
    delete readier;  // no thread to be had: memory is faulted in where it is used
    return nullptr;
  }
  return readier;
}

}  // namespace

void ReadyInBackground(void* memory, std::size_t bytes) {
  static PageReadier* const readier = StartReadier();
  if (readier == nullptr || !readier->supported.load(std::memory_order_relaxed)) return;
  // The system readies whole pages from a page's start, and refuses any
  // other start as it refuses an unknown request: only the pages wholly
  // inside the memory are asked for (an array on the heap, or the room left
  // in one, rarely starts on a page).
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end > first) readier->Request(reinterpret_cast<void*>(first), end - first);
}

}  // namespace cadhost
