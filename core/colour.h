// Colour arithmetic in double precision: the D50 white, XYZ and CIELAB both ways, the
// encodings of PCS values in lookup tables and 16-bit words, 3 x 3 matrices and Bradford
// chromatic adaptation.
#pragma once

#include <cstdint>

// The PCS white of the format, X, Y, Z with Y = 1.
extern const double icD50[3];

// CIE 1976 L*a*b* from XYZ relative to `white` (Y of the white = 1), and back.
void icXyzToLab(const double xyz[3], double lab[3], const double white[3] = icD50);
void icLabToXyz(const double lab[3], double xyz[3], const double white[3] = icD50);
// The function of CIELAB that each of X/Xn, Y/Yn and Z/Zn goes through (a cube root, linear
// near 0), and its inverse: L = 116 f(Y/Yn) - 16, a = 500 (f(X/Xn) - f(Y/Yn)),
// b = 200 (f(Y/Yn) - f(Z/Zn)).
double icLabF(double t);
double icLabFInverse(double f);

// PCS values as lookup tables hold them, every component in [0, 1]:
//  - Lab in lutAtoBType, lutBtoAType, lut8Type and 16-bit words of version 4: L / 100,
//    (a + 128) / 255, (b + 128) / 255;
//  - Lab in lut16Type and 16-bit words of version 2 (the legacy encoding): the same
//    scaled by 65280 / 65535, so that L = 100 is 0xFF00;
//  - XYZ in lut16Type, lutAtoBType and lutBtoAType: X x 32768 / 65535 (u1.15 in 16 bits),
//    so that 1 + 32767/32768 maps to 1.
// `encoded` and `value` may be the same array.
enum icPcsEncoding { icPcsLabV4, icPcsLabV2, icPcsXyz };
void icEncodePcs(icPcsEncoding encoding, const double value[3], double encoded[3]);
void icDecodePcs(icPcsEncoding encoding, const double encoded[3], double value[3]);
// The scale of the legacy Lab encoding against version 4's.
constexpr double icLabV2Scale = 65280.0 / 65535.0;
// The XYZ value of the encoded value 1.
constexpr double icXyzPcsMax = 65535.0 / 32768.0;

// A row-major 3 x 3 matrix.
struct icMatrix3 {
  double m[9];

  static icMatrix3 Identity();
  static icMatrix3 Diagonal(double a, double b, double c);
  icMatrix3 operator*(const icMatrix3& other) const;
  // out := this x in; `out` may alias `in`.
  void Apply(const double in[3], double out[3]) const;
  // The inverse by Gauss-Jordan elimination with partial pivoting. False, leaving `inverse`
  // unchanged, when the elimination meets a pivot column that is all zero (or not finite).
  // A nearly singular matrix may give an inverse that is not finite.
  bool Invert(icMatrix3& inverse) const;
};

// The cone-response matrix of the Bradford transform, row by row.
extern const double icBradfordCone[9];

// The Bradford adaptation from the white `from` to the white `to` (each with any Y): XYZ
// relative to `from` times this matrix gives XYZ relative to `to`.
// It is inverse(cone) x diag(cone x to / cone x from) x cone, multiplied left to right.
icMatrix3 icBradfordAdaptation(const double from[3], const double to[3]);

// The Bradford adaptation of display measurements to D50 in single precision, as the exported
// measurement functions compute it: inverse(cone) x diag(gains) x cone with the published
// inverse of the cone matrix, the gains being the cone responses of D50 over those of the
// white normalised to Y = 1.
class CPxlBradfordToD50 {
 public:
  CPxlBradfordToD50(double wx, double wy, double wz);
  void Apply(float out[3], const float in[3]) const;
  const float* Matrix() const { return m_matrix; }

 private:
  float m_matrix[9];
};
