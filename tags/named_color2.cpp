#include "tags/named_color2.h"

#include <algorithm>
#include <climits>
#include <cstring>

CPxlTagNamedColor2::CPxlTagNamedColor2() { Resize(1, 0); }

void CPxlTagNamedColor2::SetSize(icUInt32Number count, int deviceCoords) {
  Resize(count == 0 ? 1 : count, deviceCoords < 0 ? m_nDeviceCoords : static_cast<icUInt32Number>(deviceCoords));
}

void CPxlTagNamedColor2::Resize(icUInt32Number count, icUInt32Number deviceCoords) {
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
    if (deviceCoords > kMaxEmptyDeviceCoords) return false;
    Resize(0, deviceCoords);
    return true;
  }
  // Every colour must lie in the body and in the stream before any room is made for them.
  const uint64_t coords = kPcsCoords + uint64_t{deviceCoords};
  const uint64_t record = kNameSize + 2 * coords;
  if (count > body.Left() / record || !body.Has(count * record)) return false;
  Resize(count, deviceCoords);
  for (icUInt32Number i = 0; i < count; ++i) {
    if (!body.Read8(GetRootName(i), kNameSize) || !body.Read16Float(GetPcsCoords(i), coords)) return false;
  }
  return true;
}

bool CPxlTagNamedColor2::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  const size_t stride = Stride();
  if (stride > static_cast<size_t>(INT_MAX)) return false;
  const int coords = static_cast<int>(stride);
  icUInt32Number fields[3] = {m_nVendorFlags, m_nCount, m_nDeviceCoords};
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(fields, 3) != 3 ||
      stream->Write8(m_szPrefix, kNameSize) != static_cast<int>(kNameSize) ||
      stream->Write8(m_szSuffix, kNameSize) != static_cast<int>(kNameSize)) {
    return false;
  }
  for (icUInt32Number i = 0; i < m_nCount; ++i) {
    if (stream->Write8(GetRootName(i), kNameSize) != static_cast<int>(kNameSize) ||
        stream->Write16Float(GetPcsCoords(i), coords) != coords) {
      return false;
    }
  }
  return true;
}
