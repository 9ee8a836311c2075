// Reader profile: how the records of a project are read in this process.
//
// The editor and the game share one code base. The game reads the same files
// with a few differences: it removes CR characters from strings, it empties
// memo texts it never shows, and it drops flows marked "test play only"
// unless it was started for a test play or its keep switch is set.
// The program chooses its profile once at start-up; the editor is the default.
#pragma once

#include <atomic>

enum class eReaderProfile { Editor, Game, GameTestPlay };

namespace reader_profile_detail {
inline std::atomic<int> g_nProfile{static_cast<int>(eReaderProfile::Editor)};
// The game's second switch that keeps test-only flows (0 at start).
inline std::atomic<bool> g_bKeepTestOnlyFlows{false};
}  // namespace reader_profile_detail

inline void SetReaderProfile(eReaderProfile profile) {
  reader_profile_detail::g_nProfile.store(static_cast<int>(profile));
}

inline eReaderProfile GetReaderProfile() {
  return static_cast<eReaderProfile>(reader_profile_detail::g_nProfile.load());
}

inline void SetKeepTestOnlyFlows(bool keep) { reader_profile_detail::g_bKeepTestOnlyFlows.store(keep); }

inline bool GetKeepTestOnlyFlows() { return reader_profile_detail::g_bKeepTestOnlyFlows.load(); }

// True in both game profiles: the game's readers remove CR from strings and
// empty memos.
inline bool IsGameReader() { return GetReaderProfile() != eReaderProfile::Editor; }

// True when a reader must run RemoveTestOnlyFlows on the flow lists it reads:
// the game outside a test play, with the keep switch off.
inline bool ReaderDropsTestOnlyFlows() { return GetReaderProfile() == eReaderProfile::Game && !GetKeepTestOnlyFlows(); }
