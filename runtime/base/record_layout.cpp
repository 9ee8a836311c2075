/*
 * Learns, per thread, which fields each record class registers for a version, and pools the member
 * lists used for registering. LayoutFromLists turns a registration into offsets from the record;
 * LearnRecordLayout stores the first as a candidate and lets a second record confirm it or rule it
 * out. FindRecordLayout hands out confirmed layouts only. Prepare derives the copy and compare
 * plans from the entries, so it has to run again whenever they change.
 */
#include "runtime/base/record_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace {

// Spare lists: more than any nesting of records holds at once.
constexpr size_t kMaxSpareLists = 16;
// Fields lie inside their record; an address further away belongs to something else.
constexpr std::ptrdiff_t kMaxOffset = 1 << 16;

// Both ends are excluded: 65535 passes, 65536 does not.
bool Near(std::ptrdiff_t offset) { return offset > -kMaxOffset && offset < kMaxOffset; }

// The distance of an address from the record, which gives the address back when added to
// the address of another record of the class.
std::ptrdiff_t Offset(const cDataRecord* owner, const void* p) {
  // The subtraction is done on integers because the address may lie outside the record, where
  // subtracting pointers is undefined.
  return static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(owner));
}

struct sKey {
  std::type_index type;
  int version;
  bool operator==(const sKey&) const = default;
};

struct sKeyHash {
  size_t operator()(const sKey& k) const { return k.type.hash_code() * 31u + static_cast<size_t>(k.version); }
};

class cLayoutCache {
 public:
  sRecordLayout* Find(const std::type_info& type, int version) {
    // The cells of a stage come in long runs of one class: the last few lookups first.
    for (const sRecent& r : m_Recent) {
      // Comparing type_info addresses is only a shortcut: a miss falls through to the map, which
      // compares the types themselves.
      if (r.type == &type && r.version == version) return r.layout;
    }
    auto it = m_Layouts.find(sKey{std::type_index(type), version});
    sRecordLayout* found = it == m_Layouts.end() ? nullptr : it->second.get();
    // A miss is not remembered; a stored null would keep hiding the layout once Add makes it.
    if (found) Remember(type, version, found);
    return found;
  }
  sRecordLayout& Add(const std::type_info& type, int version) {
    auto& slot = m_Layouts[sKey{std::type_index(type), version}];
    // A layout that exists already is kept with its contents. Each one has its own allocation, so
    // the pointers in m_Recent and t_Last stay good when the map grows.
    if (!slot) slot = std::make_unique<sRecordLayout>();
    Remember(type, version, slot.get());
    return *slot;
  }

  std::vector<V<MEMBERDATA>> m_vSpareMembers;
  std::vector<V<STRMEMBERDATA>> m_vSpareStrings;

 private:
  struct sRecent {
    const std::type_info* type = nullptr;
    int version = 0;
    sRecordLayout* layout = nullptr;
  };
  void Remember(const std::type_info& type, int version, sRecordLayout* layout) {
    // The four places are filled in turn, so the oldest entry is the one overwritten.
    m_Recent[m_nNext] = sRecent{&type, version, layout};
    m_nNext = (m_nNext + 1) % kRecent;
  }

  static constexpr size_t kRecent = 4;
  sRecent m_Recent[kRecent];
  size_t m_nNext = 0;
  std::unordered_map<sKey, std::unique_ptr<sRecordLayout>, sKeyHash> m_Layouts;
};

thread_local cLayoutCache t_Cache;

template <class T>
void Take(std::vector<V<T>>& spare, V<T>& list) {
  // A list that has storage already keeps it, as the swap would otherwise put that storage into
  // the spare slot about to be popped.
  if (list.capacity() != 0 || spare.empty()) return;
  list.swap(spare.back());
  spare.pop_back();
}

template <class T>
void Give(std::vector<V<T>>& spare, V<T>& list) {
  if (list.capacity() == 0) return;
  list.clear();
  if (spare.size() < kMaxSpareLists) {
    spare.emplace_back();
    spare.back().swap(list);
  } else {
    // Clearing alone keeps the capacity; swapping with a temporary gives the memory back once the
    // pool holds 16 lists.
    V<T>().swap(list);
  }
}

}  // namespace

void TakeMemberLists(V<MEMBERDATA>& members, V<STRMEMBERDATA>& strings) {
  Take(t_Cache.m_vSpareMembers, members);
  Take(t_Cache.m_vSpareStrings, strings);
}

void GiveMemberLists(V<MEMBERDATA>& members, V<STRMEMBERDATA>& strings) {
  Give(t_Cache.m_vSpareMembers, members);
  Give(t_Cache.m_vSpareStrings, strings);
}

namespace {
// The last confirmed layout found on this thread: the cells of a stage come in long runs.
struct sLastFound {
  const std::type_info* type;
  int version;
  const sRecordLayout* layout;
};
thread_local sLastFound t_Last{nullptr, 0, nullptr};
}  // namespace

const sRecordLayout* FindRecordLayout(const std::type_info& type, int version) {
  // The state is tested again because RuleOutRecordLayout may have changed the layout since it was
  // remembered. The null type at the start matches no class, so the null layout is not read.
  if (t_Last.type == &type && t_Last.version == version && t_Last.layout->state == sRecordLayout::eState::Confirmed)
    return t_Last.layout;
  const sRecordLayout* layout = t_Cache.Find(type, version);
  if (!layout || layout->state != sRecordLayout::eState::Confirmed) return nullptr;
  t_Last = sLastFound{&type, version, layout};
  return layout;
}

namespace {
sRecordLayout::sEntry EntryOf(const cDataRecord* owner, const MEMBERDATA& m) {
  // A null address gets offset 0 and the skipped flag; the flag tells it apart from a real field
  // at the start of the record.
  const std::ptrdiff_t offset = m.lpValue ? Offset(owner, m.lpValue) : 0;
  const size_t bytes = static_cast<size_t>(m.nCount > 0 ? m.nCount : 0) * static_cast<size_t>(m.cSize);
  return {offset, m.lpValue == nullptr, m.nCount, m.cSize, bytes};
}

sRecordLayout::sString StringOf(const cDataRecord* owner, const STRMEMBERDATA& t) {
  return {t.lpStr ? Offset(owner, t.lpStr) : 0, t.lpStr == nullptr};
}
}  // namespace

bool sRecordLayout::SameAsLists(const cDataRecord* owner, const V<MEMBERDATA>& members,
                                const V<STRMEMBERDATA>& strs) const {
  // The sizes are compared first, so the loops below can index both sides with one counter.
  if (members.size() != entries.size() || strs.size() != strings.size()) return false;
  for (size_t i = 0; i < members.size(); ++i) {
    if (!(EntryOf(owner, members[i]) == entries[i])) return false;
  }
  for (size_t i = 0; i < strs.size(); ++i) {
    if (!(StringOf(owner, strs[i]) == strings[i])) return false;
  }
  return true;
}

void LayoutFromLists(const cDataRecord* owner, const V<MEMBERDATA>& members, const V<STRMEMBERDATA>& strings,
                     sRecordLayout& out) {
  out.near = true;
  out.bytes = 0;
  out.entries.clear();
  out.strings.clear();
  out.entries.reserve(members.size());
  for (const MEMBERDATA& m : members) {
    out.entries.push_back(EntryOf(owner, m));
    // One far address is enough to clear near for the whole layout, and LearnRecordLayout then
    // rules the class out.
    out.near = out.near && Near(out.entries.back().offset);
  }
  out.strings.reserve(strings.size());
  for (const STRMEMBERDATA& t : strings) {
    out.strings.push_back(StringOf(owner, t));
    out.near = out.near && Near(out.strings.back().offset);
  }
  out.Prepare();
}

// Walks the entries in registration order and gives each its place in the stored bytes. Entries of
// 4 bytes, 2 skipped bytes and 8 bytes get the places 0, 4 and 6, and bytes ends at 14.
void sRecordLayout::Prepare() {
  plan = sPlan();
  bytes = 0;
  for (const sEntry& e : entries) {
    if (e.skipped) {
      plan.skipped.push_back({0, bytes, e.bytes});
    } else if (e.bytes == 1) {
      plan.by1.push_back({e.offset, bytes});
    } else if (e.bytes == 2) {
      plan.by2.push_back({e.offset, bytes});
    } else if (e.bytes == 4) {
      plan.by4.push_back({e.offset, bytes});
    } else if (e.bytes == 8) {
      plan.by8.push_back({e.offset, bytes});
    } else if (e.bytes != 0) {
      plan.other.push_back({e.offset, bytes, e.bytes});
    }
    // Skipped entries advance the place too, since their bytes are present in the stored data.
    bytes += e.bytes;
  }
  std::vector<sMoveN> runs;
  for (const sEntry& e : entries) {
    if (e.skipped || e.bytes == 0) continue;
    if (e.size == 8) {
      // Doubles stay out of the byte runs because equal numbers can differ in their bits, as 0.0
      // and -0.0 do. The last value is the element count here, not a byte count.
      plan.sameDoubles.push_back({e.offset, 0, static_cast<size_t>(e.count)});
    } else {
      runs.push_back({e.offset, 0, e.bytes});
    }
  }
  // Sorted by offset, a run can only touch or overlap the last merged one, so a single look back
  // is enough.
  std::sort(runs.begin(), runs.end(), [](const sMoveN& a, const sMoveN& b) { return a.field < b.field; });
  for (const sMoveN& r : runs) {
    sMoveN* last = plan.sameBytes.empty() ? nullptr : &plan.sameBytes.back();
    const std::ptrdiff_t end = r.field + static_cast<std::ptrdiff_t>(r.bytes);
    // Bytes 0 to 3 followed by 4 to 5 become one run of 6. The larger end is kept so that a field
    // lying inside the run does not shorten it.
    if (last != nullptr && r.field <= last->field + static_cast<std::ptrdiff_t>(last->bytes)) {
      last->bytes =
          static_cast<size_t>(std::max(end, last->field + static_cast<std::ptrdiff_t>(last->bytes)) - last->field);
    } else {
      plan.sameBytes.push_back(r);
    }
  }
}

void LearnRecordLayout(const std::type_info& type, int version, const cDataRecord* owner,
                       const sRecordLayout& registered) {
  sRecordLayout* layout = t_Cache.Find(type, version);
  // Confirmed and ruled-out layouts are final here; only a candidate can still change.
  if (layout && layout->state != sRecordLayout::eState::Candidate) return;
  if (layout && layout->firstOwner == owner) return;  // the same record again proves nothing
  if (!layout) {
    sRecordLayout& made = t_Cache.Add(type, version);
    made.entries = registered.entries;
    made.strings = registered.strings;
    made.near = registered.near;
    // The plan is made along with the candidate, so confirming it later changes nothing but the
    // state.
    made.Prepare();
    made.firstOwner = owner;
    made.state = registered.near ? sRecordLayout::eState::Candidate : sRecordLayout::eState::RuledOut;
    return;
  }
  const bool same = registered.near && registered.SameEntries(*layout);
  layout->state = same ? sRecordLayout::eState::Confirmed : sRecordLayout::eState::RuledOut;
}

void RuleOutRecordLayout(const std::type_info& type, int version) {
  // Add also makes an entry for a class not seen before, and that entry keeps later registrations
  // from starting a candidate.
  t_Cache.Add(type, version).state = sRecordLayout::eState::RuledOut;
}
