// A large drawing file's bytes mapped into memory, kept as they were read.
#pragma once

#include <cstddef>
#include <memory>

namespace cadhost {

// Maps `size` bytes of the regular file open as `fd` (for reading), if it is
// on a local file system and the system grants a read lease on it, and
// returns its first byte; the mapping, the lease and the descriptor holding
// it are given back when the last copy goes. Otherwise null, and the caller
// reads the file into memory of its own. `fd` stays the caller's to close.
//
// Why: an open drawing keeps its unchanged records as the file's bytes until
// it is saved. Copying a large file into fresh memory costs far more on this
// platform than mapping pages the system already holds (a 97 MB drawing: 300
// ms and more against 20 ms), but a plain mapping changes, or faults, as soon
// as another program rewrites or truncates the file. Under a read lease the
// system tells this process before any other may open the file for writing
// or truncate it, and holds that program back until the lease is given up:
// a copy of the pages as they are first takes the mapping's place, so the
// drawing keeps exactly the bytes it read. The system waits for that answer
// for its lease-break time (45 s by default); only a process stopped longer
// than that (by a debugger, say) could miss it.
std::shared_ptr<const char> MapUnderReadLease(int fd, std::size_t size);

}  // namespace cadhost
