// How deep the flow record being read or written sits: flows hold commands, and commands
// hold flows again. Each Read and Write of a flow or a command holds one cFlowNesting for
// its duration.
//
// Reading refuses flows nested deeper than kMaxFlowNesting (damaged files: a file of
// 100,000 levels overflowed the stack; a person builds a handful). Only the outermost flow
// or command normalises, since its Normalize walks every record below it: normalising at
// every level made reading and writing take time in the square of the depth.
#pragma once

constexpr int kMaxFlowNesting = 64;

class cFlowNesting {
 public:
  enum eKind { Flow, Command };
  explicit cFlowNesting(eKind kind) : m_bFlow(kind == Flow) {
    ++s_nRecords;
    if (m_bFlow) ++s_nFlows;
  }
  ~cFlowNesting() {
    --s_nRecords;
    if (m_bFlow) --s_nFlows;
  }
  cFlowNesting(const cFlowNesting&) = delete;
  cFlowNesting& operator=(const cFlowNesting&) = delete;

  // The record is not inside another flow or command being read or written.
  bool Outermost() const { return s_nRecords == 1; }
  // More flows are open around this point than a file may nest.
  bool TooDeep() const { return s_nFlows > kMaxFlowNesting; }

 private:
  bool m_bFlow;
  static inline thread_local int s_nRecords = 0;
  static inline thread_local int s_nFlows = 0;
};
