// Hit rectangles: the rectangle every overlap test of the engine uses (both edges
// inside, touching edges overlap) and the hit box that keeps one current for its owner.
#pragma once

struct HITRECT {
  double dL = 0, dT = 0, dR = 0, dB = 0;

  bool Overlaps(const HITRECT& o) const { return dL <= o.dR && dR >= o.dL && dT <= o.dB && dB >= o.dT; }
  bool Overlaps(double l, double t, double r, double b) const { return dL <= r && dR >= l && dT <= b && dB >= t; }
  void Clear() { dL = dT = dR = dB = 0; }
};

// A hit box: the rectangle, then its offsets from the body's top-left corner and its size
// at the current scale, then the same at scale 1.
struct HITRECT2 : HITRECT {
  int nOfsX = 0, nOfsY = 0, nW = 0, nH = 0;
  int nBaseOfsX = 0, nBaseOfsY = 0, nBaseW = 0, nBaseH = 0;

  void Clear() { *this = HITRECT2(); }
  void SetBase(int ofsX, int ofsY, int w, int h) {
    nOfsX = nBaseOfsX = ofsX;
    nOfsY = nBaseOfsY = ofsY;
    nW = nBaseW = w;
    nH = nBaseH = h;
  }
  void Scale(int s) {
    nOfsX = nBaseOfsX * s;
    nOfsY = nBaseOfsY * s;
    nW = nBaseW * s;
    nH = nBaseH * s;
  }
  void UpdateX(double x) {
    dL = static_cast<int>(x) + nOfsX;
    dR = dL + nW - 1;
  }
  void UpdateY(double y) {
    dT = static_cast<int>(y) + nOfsY;
    dB = dT + nH - 1;
  }
};
