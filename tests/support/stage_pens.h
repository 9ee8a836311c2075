// The editing state's pens set up for a test: width x height entries of block, chara and
// item graphics (0 for an empty entry); the charas are computer charas unless `player`.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/services/stage_editor.h"

namespace stage_pens {

inline void SetPens(cStageEditor& editor, int w, int h, const std::vector<int>& graphics, bool player = false) {
  editor.m_nPenWidth = w;
  editor.m_nPenHeight = h;
  editor.m_vPenBlock.Reset(w * h);
  editor.m_vPenChara.Reset(w * h);
  editor.m_vPenItem.Reset(w * h);
  for (size_t e = 0; e < graphics.size(); ++e) {
    const auto g = static_cast<int16_t>(graphics[e]);
    editor.m_vPenBlock[e].m_sGraphic = g;
    editor.m_vPenChara[e].m_sGraphic = g;
    editor.m_vPenChara[e].m_cControl = player ? 0 : 1;
    editor.m_vPenItem[e].m_sGraphic = g;
  }
}

}  // namespace stage_pens
