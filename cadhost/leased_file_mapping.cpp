#include "cadhost/leased_file_mapping.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace cadhost {
namespace {

// The signal the system sends when another program wants to write a leased
// file. A real-time signal carries the file descriptor; this one is taken
// only if nothing else in the process has claimed it.
int LeaseBreakSignal() { return SIGRTMIN + 4; }

// One mapped file. The state guards the slot's fields between the thread
// that maps or unmaps the file and the signal handler answering a lease
// break, which may run on any thread at any moment.
struct MappingSlot {
  enum State : int { kFree, kClaimed, kLive, kAnswering };
  std::atomic<int> state{kFree};
  std::atomic<int> fd{-1};
  void* memory = nullptr;
  std::size_t bytes = 0;
};

// A few files at most are open as drawings at once; when every slot is
// taken, a file is read into memory as before.
std::array<MappingSlot, 32> slots;

// Puts a copy of the mapped bytes in the mapping's place, then gives the
// lease up so the waiting program may go on. Making the mapped pages private
// is not enough: truncating a file takes even a private mapping's pages past
// its new end away. Readers on other threads see the same bytes throughout,
// as the file cannot change before the lease is given up. Only system calls
// and memcpy, so it is safe in a signal handler. Without memory for the copy
// the lease is kept, and the other program waits until the system ends it.
void KeepBytesAndGiveUpLease(MappingSlot& slot) {
  void* copy = ::mmap(nullptr, slot.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return;
  std::memcpy(copy, slot.memory, slot.bytes);
  ::mprotect(copy, slot.bytes, PROT_READ);
  if (::mremap(copy, slot.bytes, slot.bytes, MREMAP_MAYMOVE | MREMAP_FIXED, slot.memory) == MAP_FAILED) {
    ::munmap(copy, slot.bytes);
    return;
  }
  ::fcntl(slot.fd.load(std::memory_order_relaxed), F_SETLEASE, F_UNLCK);
}

// Answers a lease break for the slot if it is live; a slot being mapped or
// unmapped is left to its own thread.
void AnswerLeaseBreak(MappingSlot& slot) {
  int live = MappingSlot::kLive;
  if (!slot.state.compare_exchange_strong(live, MappingSlot::kAnswering, std::memory_order_acquire)) return;
  KeepBytesAndGiveUpLease(slot);
  slot.state.store(MappingSlot::kLive, std::memory_order_release);
}

void OnLeaseBreak(int, siginfo_t* info, void*) {
  const int savedErrno = errno;
  for (MappingSlot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == MappingSlot::kLive &&
        slot.fd.load(std::memory_order_relaxed) == info->si_fd)
      AnswerLeaseBreak(slot);
  }
  errno = savedErrno;
}

// Mapping needs the signal handler in place.
bool CanMapUnderLease() {
  static const bool can = [] {
    struct sigaction current {};
    if (::sigaction(LeaseBreakSignal(), nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
    struct sigaction handler {};
    handler.sa_sigaction = OnLeaseBreak;
    handler.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&handler.sa_mask);
    return ::sigaction(LeaseBreakSignal(), &handler, nullptr) == 0;
  }();
  return can;
}

// A lease protects the mapping from writers on this machine only. On a
// network file system (NFS, SMB, a FUSE mount) another machine may write
// the file without this one being told, so only file systems of this
// machine's own disks and memory are mapped.
bool OnLocalFileSystem(int fd) {
  constexpr unsigned long kZfsMagic = 0x2FC12FC1;  // not in the kernel's list: ZFS is built apart
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case kZfsMagic:
      return true;
    default:
      return false;
  }
}

MappingSlot* ClaimSlot() {
  for (MappingSlot& slot : slots) {
    int free = MappingSlot::kFree;
    if (slot.state.compare_exchange_strong(free, MappingSlot::kClaimed, std::memory_order_acquire)) return &slot;
  }
  return nullptr;
}

// Unmaps the file and gives up its lease. A lease break being answered on
// another thread is waited for; one arriving after the slot is claimed back
// finds no live slot, and the lease is given up here a moment later.
void ReleaseSlot(MappingSlot& slot) {
  int live = MappingSlot::kLive;
  while (!slot.state.compare_exchange_weak(live, MappingSlot::kClaimed, std::memory_order_acquire)) {
    live = MappingSlot::kLive;
    ::sched_yield();
  }
  const int fd = slot.fd.load(std::memory_order_relaxed);
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::munmap(slot.memory, slot.bytes);
  ::close(fd);
  slot.fd.store(-1, std::memory_order_relaxed);
  slot.state.store(MappingSlot::kFree, std::memory_order_release);
}

// Closes a leased descriptor on a path that maps nothing.
void GiveUp(int fd) {
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
}

}  // namespace

std::shared_ptr<const char> MapUnderReadLease(int fd, std::size_t size) {
  if (size == 0 || !OnLocalFileSystem(fd) || !CanMapUnderLease()) return nullptr;
  // A descriptor of its own: the lease belongs to it, and it lives as long
  // as the mapping, whatever the caller does with `fd`.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  if (::fcntl(own, F_SETSIG, LeaseBreakSignal()) != 0 || ::fcntl(own, F_SETLEASE, F_RDLCK) != 0) {
    ::close(own);  // refused: not our file, open for writing elsewhere, or a file system without leases
    return nullptr;
  }
  // Under the lease no other program can change the file's length; it may
  // have changed since the caller looked.
  struct stat info {};
  if (::fstat(own, &info) != 0 || static_cast<std::size_t>(info.st_size) != size) {
    GiveUp(own);
    return nullptr;
  }
  void* memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, own, 0);
  if (memory == MAP_FAILED) {
    GiveUp(own);
    return nullptr;
  }
  MappingSlot* slot = ClaimSlot();
  if (slot == nullptr) {
    ::munmap(memory, size);
    GiveUp(own);
    return nullptr;
  }
  slot->memory = memory;
  slot->bytes = size;
  slot->fd.store(own, std::memory_order_relaxed);
  slot->state.store(MappingSlot::kLive, std::memory_order_release);
  // A break that came before the slot was live found nothing to answer it:
  // the lease then shows the break pending, and it is answered here.
  if (::fcntl(own, F_GETLEASE) != F_RDLCK) AnswerLeaseBreak(*slot);
  return std::shared_ptr<const char>(static_cast<const char*>(memory), [slot](const char*) { ReleaseSlot(*slot); });
}

}  // namespace cadhost
