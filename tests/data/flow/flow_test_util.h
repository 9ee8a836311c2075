// Shared helpers of the flow record tests: a stand-in for the palettes, a guard
// that restores the program-wide reader settings, and the command and flow
// layouts built by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/flow/reader_profile.h"
#include "data/record_io.h"
#include "data/stub_database.h"

// Palettes of given sizes: [palette 0 common / 1 stage][block, chara, item].
class cStubPalettes : public iFlowPalettes {
 public:
  int m_nSize[2][3] = {{10, 10, 10}, {10, 10, 10}};

  int GetPaletteSize(int palette, ePaletteKind kind) const override { return m_nSize[palette][static_cast<int>(kind)]; }
};

// Registers a database and palettes for one test and restores the reader
// settings afterwards.
class cFlowEnv {
 public:
  cFlowEnv(const iFlowDatabase* db = nullptr, const iFlowPalettes* pal = nullptr)
      : m_pDb(GetFlowDatabase()),
        m_pPal(GetFlowPalettes()),
        m_Profile(GetReaderProfile()),
        m_bKeep(GetKeepTestOnlyFlows()) {
    SetFlowDatabase(db);
    SetFlowPalettes(pal);
  }
  ~cFlowEnv() {
    SetFlowDatabase(m_pDb);
    SetFlowPalettes(m_pPal);
    SetReaderProfile(m_Profile);
    SetKeepTestOnlyFlows(m_bKeep);
    SetDataVersion(691, FALSE);
  }
  cFlowEnv(const cFlowEnv&) = delete;
  cFlowEnv& operator=(const cFlowEnv&) = delete;

 private:
  const iFlowDatabase* m_pDb;
  const iFlowPalettes* m_pPal;
  eReaderProfile m_Profile;
  bool m_bKeep;
};

// The record part of a command (fields and text), as every version stores it.
struct CmdF {
  int category = 0, kind = 0, time = 0, timePerClone = 0, parallel = 0, sound = 0, onScreenOnly = 1, anime = 0;
  std::string text;
};

inline cFixtureBytes CommandHead(const CmdF& f) {
  cFixtureBytes b;
  b.Count(8).I8(f.category).I8(f.kind).I16(f.time).I16(f.timePerClone).I8(f.parallel).I16(f.sound);
  b.I8(f.onScreenOnly).I16(f.anime).I32(1).Str(f.text.c_str());
  return b;
}

// A whole command: record, move and shot (each absent when null), the flows
// (their count and bytes), the values.
inline cFixtureBytes CommandBytes(const CmdF& f, const std::vector<int32_t>& values,
                                  const cFixtureBytes* move = nullptr, const cFixtureBytes* shot = nullptr,
                                  int flowCount = 0, const cFixtureBytes& flows = cFixtureBytes()) {
  cFixtureBytes b = CommandHead(f);
  if (move)
    b.I32(1).Append(*move);
  else
    b.I32(0);
  if (shot)
    b.I32(1).Append(*shot);
  else
    b.I32(0);
  b.I32(flowCount).Append(flows);
  b.I32(static_cast<int32_t>(values.size()));
  for (int32_t v : values) b.I32(v);
  return b;
}

// The record part of a flow as a file of the given version stores it.
struct FlowF {
  int id = 0, group = 0, testOnly = 0, condJudge = 0, condLatch = 0, trigger = 0, keyEase = 3, keyRepeat = 0;
  std::string memo;
};

inline cFixtureBytes FlowHead(const FlowF& f, int version = 691) {
  cFixtureBytes b;
  b.Count(8).I8(f.id).I8(f.group).I8(f.testOnly).I8(f.condJudge).I8(f.condLatch).I8(f.trigger).I8(f.keyEase);
  b.I8(f.keyRepeat);
  if (version >= 676)
    b.I32(1).Str(f.memo.c_str());
  else
    b.I32(0);
  return b;
}

// A flow without conditions and key conditions, holding the given commands.
inline cFixtureBytes FlowBytes(const FlowF& f, int version = 691, int commandCount = 0,
                               const cFixtureBytes& commands = cFixtureBytes()) {
  cFixtureBytes b = FlowHead(f, version);
  b.I32(0).I32(0).I32(commandCount).Append(commands);
  return b;
}
