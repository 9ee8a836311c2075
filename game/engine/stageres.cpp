// The project pictures the play scene loads beside its fixed surfaces (special chara
// bitmaps, swords, effects), the releases that stage set-up runs, the 32-dot shot sheets
// and the darkness of a dark stage.
#include <algorithm>
#include <cstring>

#include "data/global/globals.h"
#include "game/engine/instances.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"

namespace {

// One surface of an entry: its file, memory, whether it is a Direct3D view of another
// surface of the entry (its position in the entry, -1 none), mirror cell width, optional.
struct sPart {
  const char* file;
  int memory;
  int link;
  int mirrorW;
  int optional;
};

// Appends and creates the surfaces of one entry; a picture that cannot be loaded is
// logged with the kind's message and leaves its surface without a picture.
void LoadEntry(sSurfaceSet& set, const sPart* parts, int count, const char* kind) {
  const int first = set.vSurface.Size();
  for (int k = 0; k < count; ++k) {
    set.vSurface.push_back(DDSURFACEDATA{});
    DDSURFACEINFO info{};
    DDSetName(info.szFileName, parts[k].file);
    info.bColorKey = 1;
    info.nMemory = parts[k].memory;
    info.nDTMemoryType = 0;
    info.bOptional = parts[k].optional;
    info.nMirrorW = parts[k].mirrorW;
    set.vInfo.push_back(info);
  }
  const bool d3d = DDIsD3D();
  for (int k = 0; k < count; ++k) {
    DDSURFACEDATA* sd = &set.vSurface[static_cast<size_t>(first + k)];
    DDSURFACEINFO& info = set.vInfo[static_cast<size_t>(first + k)];
    // Under Direct3D a derived surface shows the one it copies; the link is made now
    // that every surface of the entry has its place.
    if (d3d && parts[k].link >= 0) info.lpMirrorSD = &set.vSurface[static_cast<size_t>(first + parts[k].link)];
    const int r = DDCreateSurfaceFromFile(sd, parts[k].file, 1, g_DD.nBpp, info.nMemory, 0, info.lpMirrorSD, 0,
                                          info.nMirrorW, 0, 0);
    // Any non-zero result is a failure (the layer's own report counts some as success).
    if (r != 0) WriteECf("%s %s 読み込み失敗！", kind, parts[k].file);
  }
}

void ResetSet(sSurfaceSet& set, int surfaces) {
  DDReleaseSurfaceVector(set.vSurface);
  set.vSurface.clear();
  set.vInfo.clear();
  // The vector never grows while loading, so the links between its surfaces stay valid.
  set.vSurface.reserve(static_cast<size_t>(surfaces));
  set.vInfo.reserve(static_cast<size_t>(surfaces));
}

}  // namespace

void cScenePlay::LoadCharaSpBmp() {
  const V<cDbBmpCharaExc>& list = g_Database.m_vBmpCharaExc;
  ResetSet(g_SpCharaBmp, 4 * std::max(0, list.Size() - 1));
  for (int i = 1; i < list.Size(); ++i) {
    const cDbBmpCharaExc& e = list[static_cast<size_t>(i)];
    const char* f = e.m_strFile.c_str();
    const int cell = e.m_bGiant ? 32 * ClampTileScale(e.m_nGiantSize) : 32;
    const sPart parts[4] = {{f, 0, -1, 0, 0}, {f, 0, 0, cell, 0}, {f, 1, 0, 0, 0}, {f, 1, 0, cell, 0}};
    LoadEntry(g_SpCharaBmp, parts, 4, "専用bmp");
  }
}

void cScenePlay::LoadSwordBmp() {
  const V<cDbSwordType>& list = g_Database.m_vSwordType;
  ResetSet(g_SwordBmp, 4 * list.Size());
  for (const cDbSwordType& e : list) {
    const char* l = e.m_strBmpLeft.c_str();
    const char* r = e.m_strBmpRight.c_str();
    const sPart parts[4] = {{l, 0, -1, 0, 0}, {r, 0, -1, 0, 0}, {l, 1, 0, 0, 0}, {r, 1, 1, 0, 0}};
    LoadEntry(g_SwordBmp, parts, 4, "ソード");
  }
}

void cScenePlay::LoadEffectBmp() {
  const V<cDbEffect>& list = g_Database.m_vEffect;
  ResetSet(g_EffectBmp, 2 * std::max(0, list.Size() - 1));
  for (int i = 1; i < list.Size(); ++i) {
    const char* f = list[static_cast<size_t>(i)].m_strFile.c_str();
    const sPart parts[2] = {{f, 0, -1, 0, 1}, {f, 1, 0, 0, 1}};
    LoadEntry(g_EffectBmp, parts, 2, "エフェクト");
  }
}

void cScenePlay::ClearPictures() { ClearPictureInstances(*this); }

void cScenePlay::ClearMessageSurfaces() {
  for (DDSURFACEDATA& sd : Off_Msg.lSurface) DDReleaseSurface(&sd);
  Off_Msg.lSurface.clear();
  Off_Msg.lInfo.clear();
}

void cScenePlay::BuildShotSheets() {
  DDSURFACEDATA* sheet[2] = {&g_DefaultSD[SHEET_SHOT32], &g_DefaultSD[SHEET_SHOT32_MIRROR]};
  DDSURFACEDATA* from[2] = {&g_DefaultSD[SHEET_SHOT], &g_DefaultSD[SHEET_SHOT_MIRROR]};
  for (int k = 0; k < 2; ++k) {
    if (!HasImage(sheet[k])) continue;
    DDFillSurface(sheet[k], 0);
    if (!HasImage(from[k])) continue;
    for (int r = 0; r < 30; ++r) {
      for (int d = 0; d < 4; ++d) {
        DDBlt(sheet[k], 8 + 64 * d, 8 + 32 * r, 16, 16, from[k], 32 * d, 16 * r, DDBLT_OPAQUE);
        DDBlt(sheet[k], 40 + 64 * d, 8 + 32 * r, 16, 16, from[k], 32 * d + 16, 16 * r, DDBLT_OPAQUE);
      }
    }
  }
}

void cScenePlay::MakeLightSurface() {
  DDReleaseSurface(&m_DarkSD);
  DDReleaseSurface(&m_LightSD);
  if (g_vPlayHero.empty() || !g_DD.bInitialized) return;
  const cHero& h = g_vPlayHero[0];
  const int kind = h.m_Entry.m_cView;
  if (kind == 0) return;
  const int r = std::max(0, h.m_nSight);
  if (!DDCreateSurface(&m_DarkSD, 1280 + 2 * r, 960 + 2 * r, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0)) {
    OutOfMemory();
    GameServices().RequestClose();
    return;
  }
  DDFillSurface(&m_DarkSD, 16);
  if (r == 0) return;
  const int cx = m_DarkSD.nWidth / 2, cy = m_DarkSD.nHeight / 2;
  if (kind == 3 || kind == 4) {
    DDFillRect(&m_DarkSD, cx - r, cy - r, 2 * r, 2 * r, 0);
    return;
  }
  if (!DDCreateSurface(&m_LightSD, 2 * r, 2 * r, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0)) {
    OutOfMemory();
    GameServices().RequestClose();
    return;
  }
  DDFillSurface(&m_LightSD, 0);
  DDBltCircle(&m_DarkSD, cx, cy, r, r, r, 1, &m_LightSD, r, r, DDBLT_OPAQUE);
}

void cScenePlay::ReleasePlaySurfaces() {
  DDReleaseSurface(&m_DarkSD);
  DDReleaseSurface(&m_LightSD);
  for (sSurfaceSet* set : {&g_SpCharaBmp, &g_SwordBmp, &g_EffectBmp}) ResetSet(*set, 0);
}
