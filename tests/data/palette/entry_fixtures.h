// Hand-built bytes of the default palette entries at version 691: an empty
// entry (graphic number 0) or the entry a new project's options hold (graphic
// number 1), with no conditions, flows or effects.
#pragma once

#include "data/fixture_bytes.h"

inline cFixtureBytes DefaultBlockBytes(int graphic) {
  cFixtureBytes f;
  f.Count(18);
  f.I8(0).I16(0).I8(0).I8(0).I16(graphic).I8(0).I16(0).I8(0).I8(0).I8(0).I16(0);
  f.I8(graphic == 0 ? 0 : 1);  // block type: an empty entry never collides
  f.I8(-1).I8(0).I32(0).I8(0).I16(0).I8(0);
  f.I32(1).Str("");
  f.I16(0).I16(0);
  f.I32(11).Zeros(11);
  f.I32(0);
  return f;
}

// A file of an older version stores fewer fields (and, before 168, 34 flags).
inline cFixtureBytes DefaultCharaBytes(int graphic, int v = 691) {
  cFixtureBytes f;
  f.Count(47 + (v >= 196 ? 2 : 0) + (v >= 285) + (v >= 210) + (v >= 201) + (v >= 168));
  f.I8(0).I16(0).I8(0).I8(0).I8(0).I8(0).I16(0).I16(0).I16(0).I16(0).I8(0).I8(0);
  f.I16(graphic).I8(1).I16(0).I16(0).I8(3).I8(0).I16(0);
  if (v >= 196) f.I8(0);
  f.I8(1).I16(0);
  if (v >= 196) f.I8(0);
  f.I8(0).I16(0).I8(1).I8(0).I8(1).I8(0).I8(0).I8(1).I8(0);
  if (v >= 285) f.I8(0);
  f.I8(0).I8(1);
  if (v >= 210) f.I8(0);
  f.I8(0).I8(0).I32(10).I32(0).I16(10);
  if (v >= 201) f.I8(0);
  f.I32(0).I8(0).I16(0);
  if (v >= 168) f.I32(0);
  f.I8(0).I32(0).I8(1).I8(0).I16(0).I8(0).I8(0);
  f.I32(1).Str("");
  f.I16(0).I16(0).I32(0);
  const int flags = v >= 168 ? 37 : 34;
  f.I32(flags).Zeros(static_cast<size_t>(flags));
  f.I32(0).I32(0);
  return f;
}

inline cFixtureBytes DefaultItemBytes(int graphic) {
  cFixtureBytes f;
  f.Count(17);
  f.I8(0).I16(0).I8(0).I8(0).I16(0).I16(0).I16(graphic).I8(2).I16(0).I8(6).I8(0).I8(0).I16(0);
  f.I8(1).I8(0).I8(1).I16(0);
  f.I32(1).Str("");
  f.I16(0).I16(0);
  f.I32(13).Zeros(13);
  f.I32(0).I32(0);
  return f;
}
