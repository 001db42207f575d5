// Whether this build holds signals back from the thread they land on.
#pragma once

namespace cadhost::test {

// The thread sanitizer holds a signal back until the thread it lands on makes
// a call the sanitizer watches; a thread waiting in the system for another
// program, or in its own open() of a leased file, makes none. A lease break
// then goes unanswered for the system's whole lease-break time (45 s), after
// which the test sees what a process whose handler never ran would see.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kSignalsHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kSignalsHeldBack = true;
#else
inline constexpr bool kSignalsHeldBack = false;
#endif
#else
inline constexpr bool kSignalsHeldBack = false;
#endif

}  // namespace cadhost::test
