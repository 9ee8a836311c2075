// What the record base keeps between the operations of its records, per thread: spare
// member lists to register into, and the layout that each record class registers for each
// version, so that the many records of one class (the cells of a stage) need not run their
// registration one by one.
//
// A layout is the list of registered entries with their addresses taken relative to the
// record. It stands for every record of the class once a second record of the class has
// registered the same relative entries (a class that registered something outside itself
// would differ there and is never served from a layout). Builds with assertions compare
// every use of a layout with a real registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

struct sRecordLayout {
  struct sEntry {
    std::ptrdiff_t offset;  // from the record; 0 when skipped
    bool skipped;           // a field of older versions: its bytes are passed over or zeros
    int32_t count;
    int8_t size;
    size_t bytes;  // count x size, none for a count below 1
    bool operator==(const sEntry&) const = default;
  };
  struct sString {
    std::ptrdiff_t offset;
    bool skipped;
    bool operator==(const sString&) const = default;
  };
  enum class eState { Candidate, Confirmed, RuledOut };

  // The stored fields grouped by size, each with its place in the record and in the
  // stored bytes of all entries: the full-count read, the write and the clear go through
  // them size by size.
  struct sMove {
    std::ptrdiff_t field;
    size_t stream;
  };
  struct sMoveN {
    std::ptrdiff_t field;
    size_t stream;
    size_t bytes;
  };
  struct sPlan {
    std::vector<sMove> by1, by2, by4, by8;
    std::vector<sMoveN> other;    // arrays and other sizes
    std::vector<sMoveN> skipped;  // stream places only
    // What a comparison of two records of the layout looks at: the fields of 1-, 2- and
    // 4-byte elements as runs of bytes (fields that touch make one run), and the fields
    // of doubles, compared as numbers (bytes: their count).
    std::vector<sMoveN> sameBytes;
    std::vector<sMoveN> sameDoubles;
  };

  eState state = eState::Candidate;
  const cDataRecord* firstOwner = nullptr;  // the record that made a candidate
  bool near = true;                         // every address lies close to the record
  size_t bytes = 0;                         // of all entries
  std::vector<sEntry> entries;
  std::vector<sString> strings;
  sPlan plan;

  // Fills bytes and plan from the entries.
  void Prepare();

  bool SameEntries(const sRecordLayout& other) const { return entries == other.entries && strings == other.strings; }
  // Whether a registration of the record gave this layout's entries and strings: what
  // SameEntries says of the layout that LayoutFromLists makes of them.
  bool SameAsLists(const cDataRecord* owner, const V<MEMBERDATA>& members, const V<STRMEMBERDATA>& strings) const;
  // The addresses of an entry and of a string of the record; null for skipped ones.
  static void* At(cDataRecord* owner, const sEntry& e) {
    return e.skipped ? nullptr : reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(owner) + e.offset);
  }
  static cStr* At(cDataRecord* owner, const sString& s) {
    return s.skipped ? nullptr : reinterpret_cast<cStr*>(reinterpret_cast<std::uintptr_t>(owner) + s.offset);
  }
};

// Member lists with room to spare: Take gives an empty list its storage from the pool,
// Give empties a list and keeps its storage for the next one.
void TakeMemberLists(V<MEMBERDATA>& members, V<STRMEMBERDATA>& strings);
void GiveMemberLists(V<MEMBERDATA>& members, V<STRMEMBERDATA>& strings);

// The confirmed layout of the class for the version; null while there is none.
const sRecordLayout* FindRecordLayout(const std::type_info& type, int version);
// The layout of a registration of the record.
void LayoutFromLists(const cDataRecord* owner, const V<MEMBERDATA>& members, const V<STRMEMBERDATA>& strings,
                     sRecordLayout& out);
// Learns from a real registration of the record: the first one makes a candidate layout,
// a second record's confirms it or rules the class out.
void LearnRecordLayout(const std::type_info& type, int version, const cDataRecord* owner,
                       const sRecordLayout& registered);
// A class whose registration did not match its layout is served by registration only.
void RuleOutRecordLayout(const std::type_info& type, int version);
