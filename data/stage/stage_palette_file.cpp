// Stage palette files ("data\plt4\*.plt4"): the version, then the stage's block,
// character and item palettes as record lists; no end mark.
#include "data/stage/stage.h"
#include "data/stage/stage_context.h"

int cStage::SavePaletteFile(const char* path) {
  cDataFile* fp = CreateDataFile(path);
  if (!fp) return 0;
  const cPaletteContextScope scope(StageContext(*this));
  int ok = WriteList(m_vBlockPalette, fp) && WriteList(m_vCharaPalette, fp) && WriteList(m_vItemPalette, fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  return ok;
}

// The palettes are read into separate lists and take the stage's place only when
// the whole file was read: a damaged file leaves the stage as it was.
int cStage::LoadPaletteFile(const char* path, int bStripCR) {
  cDataFile* fp = OpenDataFile(path);
  if (!fp) return 0;
  V<cEdBlock> blocks;
  V<cEdChara> charas;
  V<cEdItem> items;
  sPaletteContext ctx = StageContext(*this);
  ctx.pStageBlock = &blocks;
  ctx.pStageChara = &charas;
  ctx.pStageItem = &items;
  int ok;
  {
    const cPaletteContextScope scope(ctx);
    ok = ReadList(blocks, fp) && ReadList(charas, fp) && ReadList(items, fp);
  }
  if (CloseDataFile(fp) == 0) ok = 0;
  if (!ok) return 0;
  if (bStripCR) {
    for (cEdBlock& e : blocks) e.RemoveCR();
    for (cEdChara& e : charas) e.RemoveCR();
    for (cEdItem& e : items) e.RemoveCR();
  }
  m_vBlockPalette.swap(blocks);
  m_vCharaPalette.swap(charas);
  m_vItemPalette.swap(items);
  UpdateBlockInheritStage();
  UpdateCharaInheritStage();
  UpdateItemInheritStage();
  return 1;
}
