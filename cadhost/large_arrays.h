// Memory for the large arrays of an open drawing, on transparent huge pages.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace cadhost {

// Opening a large drawing touches a few hundred megabytes of fresh memory for
// its records and tag positions. In 4 KiB pages the page faults cost more than
// the reading itself (measured: about two thirds of opening a 53 MB drawing),
// so arrays of 2 MiB and more are aligned to 2 MiB and advised to use
// transparent huge pages, where the system offers them on request (madvise
// mode). The advice changes no behaviour: refused, the pages stay small.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

inline std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// Arrays of 2 MiB and more are mapped directly, so that freeing them returns
// them to the system at once (through the heap, aligned blocks this large
// stay behind and a second drawing opened after the first grows the process).
// Mapped fresh, their bytes read as zero until written.
inline void* AllocateLarge(std::size_t bytes) {
  if (bytes < kHugePageBytes) return ::operator new(bytes);
  const std::size_t size = WholeHugePages(bytes);
  // One huge page more than needed, then the unaligned ends given back.
  void* mapped = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + size + kHugePageBytes;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

// Has the system fault in (and clear) the pages of freshly allocated memory
// on a thread of its own, so that the thread about to fill it finds them
// ready. On this platform a fresh page costs more to provide than to fill:
// clearing it was a third to two fifths of opening, changing and saving a
// large drawing, and the second core was idle meanwhile. Only the page
// tables change (MADV_POPULATE_WRITE), never a byte of the memory, so the
// caller may fill the memory at the same time, and a request that comes too
// late, or finds the memory already given back, does no harm. Where the
// system cannot do it, nothing happens.
void ReadyInBackground(void* memory, std::size_t bytes);

inline void FreeLarge(void* memory, std::size_t bytes) {
  if (bytes < kHugePageBytes) ::operator delete(memory);
  else ::munmap(memory, WholeHugePages(bytes));
}

// A standard allocator over AllocateLarge, for vectors that grow large.
template <class T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
  void deallocate(T* memory, std::size_t count) { FreeLarge(memory, count * sizeof(T)); }
  friend bool operator==(const LargeArrayAllocator&, const LargeArrayAllocator&) { return true; }
};

// An array of plain values in memory from AllocateLarge, for the two things
// a vector cannot do without writing memory it need not write (fresh memory
// costs more than the values written into it): a table of zeros made from
// memory mapped fresh (`Zeroed`), and room past the size filled by another
// thread, as a file read in two halves writes its second half's values
// straight after the first's. Values written into room() become part of the
// array through `extendInto`.
template <class T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  LargeArray() = default;
  LargeArray(LargeArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  LargeArray& operator=(LargeArray&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  ~LargeArray() { release(); }

  // `count` values of all zero bytes. Memory mapped fresh is zero already
  // and is not written here, so its pages can be readied elsewhere.
  static LargeArray Zeroed(std::size_t count) {
    LargeArray array;
    array.reserve(count);
    if (count * sizeof(T) < kHugePageBytes) std::memset(static_cast<void*>(array.data_), 0, count * sizeof(T));
    array.size_ = count;
    return array;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  void reserve(std::size_t count) {
    if (count <= capacity_) return;
    T* grown = static_cast<T*>(AllocateLarge(count * sizeof(T)));
    const std::size_t size = size_;
    if (size > 0) std::memcpy(grown, data_, size * sizeof(T));
    release();
    data_ = grown;
    size_ = size;
    capacity_ = count;
  }

  void push_back(const T& value) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : capacity_ * 2);
    std::memcpy(data_ + size_, &value, sizeof(T));
    ++size_;
  }

  // The room after the last value, for values written from elsewhere.
  T* room() { return data_ + size_; }
  std::size_t roomLeft() const { return capacity_ - size_; }
  // The first `count` values written into room() are the array's now.
  void extendInto(std::size_t count) { size_ += count < roomLeft() ? count : roomLeft(); }

 private:
  void release() {
    if (data_ != nullptr) FreeLarge(data_, capacity_ * sizeof(T));
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace cadhost
