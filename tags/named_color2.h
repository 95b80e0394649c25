// namedColor2Type: a list of named colours, each with its PCS coordinates and, optionally,
// its device coordinates. Coordinates are held as floats in [0, 1] and stored in the body as
// 16-bit numbers.
#pragma once

#include <vector>

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagNamedColor2 : public CPxlClassOf<CPxlTagNamedColor2, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigNamedColor2Type;
  // Type signature, reserved word, vendor flag, count, device coordinate count, prefix, suffix.
  static constexpr unsigned kHeaderSize = 84;
  static constexpr unsigned kMinSize = kHeaderSize;
  static constexpr unsigned kNameSize = 32;  // prefix, suffix and each root name
  static constexpr unsigned kPcsCoords = 3;
  // A tag with no colours keeps its device coordinate count, which may then be at most the
  // number of channels of the largest data colour space.
  static constexpr icUInt32Number kMaxEmptyDeviceCoords = 15;

  // One zero colour without device coordinates; empty prefix and suffix; unknown colour
  // spaces.
  CPxlTagNamedColor2();

  // A count of 0 reads as a list without colours and is written back as one.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;
  // The header's PCS and data colour space; they describe the coordinates but change
  // nothing that is read or written.
  void SetColorSpaces(icColorSpaceSignature pcs, icColorSpaceSignature device) override {
    m_csPCS = pcs;
    m_csDevice = device;
  }
  icColorSpaceSignature GetPCS() const { return m_csPCS; }
  icColorSpaceSignature GetDeviceSpace() const { return m_csDevice; }

  // Room for `count` colours (0 gives 1) of `deviceCoords` device coordinates each (a
  // negative number keeps the current one). The names and the coordinates that fit are
  // kept; everything new is zero.
  void SetSize(icUInt32Number count, int deviceCoords = -1);
  icUInt32Number GetSize() const { return m_nCount; }
  icUInt32Number GetDeviceCoordCount() const { return m_nDeviceCoords; }

  // The 32 bytes of the root name of colour `index`, as read (normally 0-terminated ASCII).
  icUInt8Number* GetRootName(icUInt32Number index) { return &m_Names[size_t{index} * kNameSize]; }
  const icUInt8Number* GetRootName(icUInt32Number index) const { return &m_Names[size_t{index} * kNameSize]; }
  // The three PCS coordinates of colour `index`, followed by its device coordinates.
  float* GetPcsCoords(icUInt32Number index) { return &m_Coords[size_t{index} * Stride()]; }
  const float* GetPcsCoords(icUInt32Number index) const { return &m_Coords[size_t{index} * Stride()]; }
  float* GetDeviceCoords(icUInt32Number index) { return GetPcsCoords(index) + kPcsCoords; }
  const float* GetDeviceCoords(icUInt32Number index) const { return GetPcsCoords(index) + kPcsCoords; }

  icUInt32Number m_nVendorFlags = 0;
  icUInt8Number m_szPrefix[kNameSize] = {};
  icUInt8Number m_szSuffix[kNameSize] = {};

 private:
  // Coordinates per colour.
  size_t Stride() const { return kPcsCoords + size_t{m_nDeviceCoords}; }
  // `count` is at least 1.
  void Resize(icUInt32Number count, icUInt32Number deviceCoords);

  icUInt32Number m_nCount = 0;
  icUInt32Number m_nDeviceCoords = 0;
  std::vector<icUInt8Number> m_Names;  // kNameSize bytes per colour
  std::vector<float> m_Coords;         // Stride() coordinates per colour
  icColorSpaceSignature m_csPCS = icSigUnknownType;
  icColorSpaceSignature m_csDevice = icSigUnknownType;
};
