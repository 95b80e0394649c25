/*
 * Holds a list of named colours in two flat arrays: names of kNameSize bytes each, and rows of
 * Stride() floats per colour, PCS coordinates first and device coordinates after them. Resize
 * rebuilds both arrays, keeping what fits. Read checks that every record lies in the body and the
 * stream before it resizes. Write emits the fields, prefix and suffix, then each record in order.
 * Describe lists at most eight colours, and Validate compares the device coordinate count with the
 * profile's colour space.
 */
#include "tags/named_color2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

// A new tag starts with one all-zero colour and no device coordinates.
CPxlTagNamedColor2::CPxlTagNamedColor2() { Resize(1, 0); }

void CPxlTagNamedColor2::SetSize(icUInt32Number count, int deviceCoords) {
  // A count of 0 becomes 1, and a negative coordinate count keeps the current one. For example,
  // SetSize(0, -1) gives one colour with unchanged coordinates. Only Read can produce an empty
  // list.
  Resize(count == 0 ? 1 : count, deviceCoords < 0 ? m_nDeviceCoords : static_cast<icUInt32Number>(deviceCoords));
}

void CPxlTagNamedColor2::Resize(icUInt32Number count, icUInt32Number deviceCoords) {
  // Keeps the first min(old, new) colours. In each row it keeps the leading min(old stride, new
  // stride) floats; everything new is zero. For example, a stride shrinking by two drops the last
  // two device coordinates of each colour.
  const size_t keep = std::min(count, m_nCount);
  const size_t oldStride = Stride();
  const size_t newStride = kPcsCoords + size_t{deviceCoords};
  const size_t keepCoords = std::min(oldStride, newStride);

  std::vector<icUInt8Number> names(size_t{count} * kNameSize, 0);
  std::vector<float> coords(size_t{count} * newStride, 0.0f);
  if (keep != 0) std::memcpy(names.data(), m_Names.data(), keep * kNameSize);
  for (size_t i = 0; i < keep; ++i) {
    std::copy_n(m_Coords.begin() + static_cast<ptrdiff_t>(i * oldStride), keepCoords,
                coords.begin() + static_cast<ptrdiff_t>(i * newStride));
  }
  m_Names.swap(names);
  m_Coords.swap(coords);
  m_nCount = count;
  m_nDeviceCoords = deviceCoords;
}

bool CPxlTagNamedColor2::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number fields[3];  // vendor flag, count of colours, device coordinates per colour
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read32(fields, 3) ||
      !body.Read8(m_szPrefix, kNameSize) || !body.Read8(m_szSuffix, kNameSize)) {
    return false;
  }
  m_nVendorFlags = fields[0];
  const icUInt32Number count = fields[1];
  const icUInt32Number deviceCoords = fields[2];
  // A list without colours stays without: read as one zero colour, it would be written back
  // as a list that has one.
  if (count == 0) {
    // An empty list may still declare device coordinates, up to a bound, and keeps them; Resize(0,
    // …) leaves both arrays empty.
    if (deviceCoords > kMaxEmptyDeviceCoords) return false;
    Resize(0, deviceCoords);
    return true;
  }
  // Every colour must lie in the body and in the stream before any room is made for them.
  const uint64_t coords = kPcsCoords + uint64_t{deviceCoords};
  // Each record is the name plus 2 bytes for every PCS and device coordinate.
  const uint64_t record = kNameSize + 2 * coords;
  // Dividing instead of multiplying keeps a huge count from overflowing. Has then checks that the
  // stream really holds the bytes.
  if (count > body.Left() / record || !body.Has(count * record)) return false;
  Resize(count, deviceCoords);
  for (icUInt32Number i = 0; i < count; ++i) {
    // Device coordinates follow the PCS ones in the same row, so one read of `coords` values from
    // GetPcsCoords fills the whole row.
    if (!body.Read8(GetRootName(i), kNameSize) || !body.Read16Float(GetPcsCoords(i), coords)) return false;
  }
  return true;
}

bool CPxlTagNamedColor2::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  const size_t stride = Stride();
  // Write16Float takes an int count, so a stride beyond INT_MAX is refused before anything is
  // written.
  if (stride > static_cast<size_t>(INT_MAX)) return false;
  const int coords = static_cast<int>(stride);
  icUInt32Number fields[3] = {m_nVendorFlags, m_nCount, m_nDeviceCoords};
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(fields, 3) != 3 ||
      stream->Write8(m_szPrefix, kNameSize) != static_cast<int>(kNameSize) ||
      stream->Write8(m_szSuffix, kNameSize) != static_cast<int>(kNameSize)) {
    return false;
  }
  // Rows are written in the order Read takes them: the name, then all coordinates.
  for (icUInt32Number i = 0; i < m_nCount; ++i) {
    if (stream->Write8(GetRootName(i), kNameSize) != static_cast<int>(kNameSize) ||
        stream->Write16Float(GetPcsCoords(i), coords) != coords) {
      return false;
    }
  }
  return true;
}

namespace {

std::string NameText(const icUInt8Number* bytes, size_t size) {
  const char* name = reinterpret_cast<const char*>(bytes);
  // Names need not end in 0; at most kNameSize bytes are used.
  return std::string(name, strnlen(name, size));
}

// PCS coordinates in their own units: L*, a*, b* for Lab, X, Y, Z otherwise.
std::string PcsText(icColorSpaceSignature pcs, const float* v) {
  if (pcs == icSigLabData) {
    // L is the stored fraction times 100, and a and b are the fraction times 255 less 128, each to
    // two decimals. For example, 0.5 gives an a of -0.5.
    return "L " + icNumberText(std::round(v[0] * 10000.0) / 100.0) + ", a " +
           icNumberText(std::round((v[1] * 255.0 - 128.0) * 100.0) / 100.0) + ", b " +
           icNumberText(std::round((v[2] * 255.0 - 128.0) * 100.0) / 100.0);
  }
  std::string text;
  // XYZ values are scaled by 65535/32768 and shown to four decimals, so 0.5 shows as 1.
  for (int i = 0; i < 3; ++i) text += (i ? ", " : "") + icNumberText(std::round(v[i] * 65535.0 / 32768.0 * 1e4) / 1e4);
  return text;
}

}  // namespace

void CPxlTagNamedColor2::Describe(std::string& text) const {
  constexpr icUInt32Number kShown = 8;
  text += std::to_string(m_nCount) + " colours, " + std::to_string(m_nDeviceCoords) + " device coordinates each";
  text += ", prefix " + icQuotedText(NameText(m_szPrefix, kNameSize)) + ", suffix " +
          icQuotedText(NameText(m_szSuffix, kNameSize)) + "\n";
  for (icUInt32Number i = 0; i < m_nCount && i < kShown; ++i) {
    text += std::to_string(i) + ": " + icQuotedText(NameText(GetRootName(i), kNameSize)) + ", PCS " +
            PcsText(m_csPCS, GetPcsCoords(i));
    if (m_nDeviceCoords > 0) {
      text += ", device";
      for (icUInt32Number c = 0; c < m_nDeviceCoords; ++c) text += " " + icFloatText(GetDeviceCoords(i)[c]);
    }
    text += "\n";
  }
  // Only the first kShown colours are listed; the rest are marked by "...".
  if (m_nCount > kShown) text += "...\n";
}

void CPxlTagNamedColor2::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  // Without a profile, or without device coordinates, only the base checks run.
  if (profile == nullptr || m_nDeviceCoords == 0) return;
  const int channels = icColorSpaceChannels(profile->m_Header.colorSpace);
  // A channel count of 0 from the colour space is not compared.
  if (channels != 0 && m_nDeviceCoords != static_cast<icUInt32Number>(channels)) {
    icAddTagFinding(report, icSeverity::kError, sig,
                    std::to_string(m_nDeviceCoords) + " device coordinates do not fit the colour space " +
                        icSigText(profile->m_Header.colorSpace));
  }
}
