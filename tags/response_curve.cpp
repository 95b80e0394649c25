/*
 * Reads, writes, describes and checks a response curve set: a tag head, channel and structure
 * counts, an offset table, then one CPxlResponseCurveStruct per measurement unit. The tag's Read
 * builds each structure with the tag's channel count and lets it read its unit signature, counts,
 * XYZ values and responses in turn from the shared CPxlBodyReader, in file order. Write lays down
 * a zeroed offset table, writes the structures while noting each one's offset, then seeks back to
 * fill the table in.
 */
#include "tags/response_curve.h"

#include <climits>

#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

// ---- CPxlResponseCurveStruct ---------------------------------------------------------------

CPxlResponseCurveStruct::CPxlResponseCurveStruct(icUInt16Number channels)
    : m_MaxColorantXYZ(channels, icXYZNumber{0, 0, 0}), m_Response(channels), m_nChannels(channels) {}

bool CPxlResponseCurveStruct::Read(CPxlBodyReader& body) {
  const uint64_t channels = m_nChannels;
  // A structure of no channels is refused before any read, as the tag's Read also refuses a
  // channel count of 0.
  if (channels == 0) return false;
  std::vector<icUInt32Number> counts;
  std::vector<icS15Fixed16Number> xyz;
  if (!body.Read32(&m_nMeasurementUnitSig, 1) || !body.ReadArray(counts, channels) ||
      !body.ReadArray(xyz, 3 * channels)) {
    return false;
  }
  // At most 65535 counts below 2^32: the sum cannot wrap.
  uint64_t responses = 0;
  for (icUInt32Number count : counts) responses += count;
  // Checks that all responses, 8 bytes each, fit in what is left of the body before any list is
  // sized; counts of 2, 0 and 5 give 7 responses, so 56 bytes must remain.
  if (!body.HasValues(responses, kResponseSize)) return false;

  for (size_t c = 0; c < channels; ++c) m_MaxColorantXYZ[c] = {xyz[3 * c], xyz[3 * c + 1], xyz[3 * c + 2]};
  std::vector<icUInt16Number> raw;  // device code, reserved, value high, value low
  for (size_t c = 0; c < channels; ++c) {
    // Each response is four 16-bit words, so a channel of counts[c] responses reads 4 x counts[c]
    // words into the reused buffer.
    if (!body.ReadArray(raw, uint64_t{4} * counts[c])) return false;
    std::vector<icResponse16Number>& list = m_Response[c];
    list.resize(counts[c]);
    for (size_t i = 0; i < list.size(); ++i) {
      const icUInt16Number* r = &raw[4 * i];
      // The two value words are joined high then low and taken as s15Fixed16: words 0x0001 and
      // 0x8000 give 0x00018000, that is 1.5.
      list[i] = {r[0], r[1], static_cast<icS15Fixed16Number>((icUInt32Number{r[2]} << 16) | r[3])};
    }
  }
  return true;
}

bool CPxlResponseCurveStruct::Write(CPxlIO* stream) const {
  const size_t channels = m_nChannels;
  if (stream == nullptr || !IsComplete()) return false;
  for (const std::vector<icResponse16Number>& list : m_Response) {
    // Each list goes out in one Write16 of 4 x size units, counted in an int, so a list above
    // INT_MAX / 4 entries is refused before anything is written.
    if (list.size() > INT_MAX / 4) return false;  // written with one call of 4 values each
  }
  std::vector<icUInt32Number> counts(channels);
  std::vector<icS15Fixed16Number> xyz(3 * channels);
  for (size_t c = 0; c < channels; ++c) {
    counts[c] = static_cast<icUInt32Number>(m_Response[c].size());
    xyz[3 * c] = m_MaxColorantXYZ[c].X;
    xyz[3 * c + 1] = m_MaxColorantXYZ[c].Y;
    xyz[3 * c + 2] = m_MaxColorantXYZ[c].Z;
  }
  icUInt32Number unit = m_nMeasurementUnitSig;
  const int n = static_cast<int>(channels);
  if (stream->Write32(&unit, 1) != 1 || stream->Write32(counts.data(), n) != n ||
      stream->Write32(xyz.data(), 3 * n) != 3 * n) {
    return false;
  }
  std::vector<icUInt16Number> raw;
  for (const std::vector<icResponse16Number>& list : m_Response) {
    raw.resize(4 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const icUInt32Number value = static_cast<icUInt32Number>(list[i].measurementValue);
      raw[4 * i] = list[i].deviceCode;
      raw[4 * i + 1] = list[i].reserved;
      raw[4 * i + 2] = static_cast<icUInt16Number>(value >> 16);
      raw[4 * i + 3] = static_cast<icUInt16Number>(value & 0xFFFF);
    }
    const int units = static_cast<int>(raw.size());
    if (units > 0 && stream->Write16(raw.data(), units) != units) return false;
  }
  return true;
}

// ---- CPxlTagResponseCurveSet16 -------------------------------------------------------------

bool CPxlTagResponseCurveSet16::Read(unsigned int size, CPxlIO* stream) {
  m_Curves.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt16Number counts[2];  // channels, structures
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read16(counts, 2)) return false;
  m_nChannels = counts[0];
  const uint64_t structures = counts[1];
  if (structures == 0) return true;
  std::vector<icUInt32Number> offsets;
  if (!body.ReadArray(offsets, structures)) return false;
  // Every structure takes at least its unit signature and a count and an XYZ per channel.
  const uint64_t smallest = CPxlResponseCurveStruct::kUnitSize + CPxlResponseCurveStruct::kChannelSize * m_nChannels;
  // Every structure needs at least 4 + 16 x channels bytes, so for 3 channels and 2 structures 104
  // bytes must be left before any structure is read.
  if (m_nChannels == 0 || !body.HasValues(structures, static_cast<unsigned>(smallest))) return false;
  for (uint64_t j = 0; j < structures; ++j) {
    CPxlResponseCurveStruct curve(m_nChannels);
    if (!curve.Read(body)) return false;
    m_Curves.push_back(std::move(curve));
  }
  return true;
}

bool CPxlTagResponseCurveSet16::Write(CPxlIO* stream) {
  if (stream == nullptr || m_Curves.size() > UINT16_MAX) return false;
  for (const CPxlResponseCurveStruct& curve : m_Curves) {
    if (!curve.IsComplete() || curve.GetChannels() != m_nChannels) return false;
  }
  // Offsets are measured from this position, the start of the tag.
  const int start = stream->Tell();
  icUInt16Number counts[2] = {m_nChannels, static_cast<icUInt16Number>(m_Curves.size())};
  if (start < 0 || !icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write16(counts, 2) != 2) return false;
  const int table = stream->Tell();
  std::vector<icUInt32Number> offsets(m_Curves.size(), 0);
  const int n = static_cast<int>(offsets.size());
  // A zeroed offset table holds the place; its real values are known only after each structure is
  // written.
  if (n > 0 && stream->Write32(offsets.data(), n) != n) return false;
  size_t j = 0;
  for (const CPxlResponseCurveStruct& curve : m_Curves) {
    offsets[j++] = static_cast<icUInt32Number>(stream->Tell() - start);
    if (!curve.Write(stream)) return false;
  }
  const int end = stream->Tell();
  // Seeks back to the table to write the real offsets, then returns to the end so the caller
  // continues after the tag.
  return end >= 0 && stream->Seek(table, icSeekSet) == table && (n == 0 || stream->Write32(offsets.data(), n) == n) &&
         stream->Seek(end, icSeekSet) == end;
}

void CPxlTagResponseCurveSet16::Describe(std::string& text) const {
  text += std::to_string(m_nChannels) + " channels, " + std::to_string(m_Curves.size()) + " measurement units\n";
  for (const CPxlResponseCurveStruct& curve : m_Curves) {
    text += "unit " + icSigText(curve.m_nMeasurementUnitSig) + ":\n";
    for (size_t c = 0; c < curve.m_Response.size(); ++c) {
      std::string line =
          "channel " + std::to_string(c) + ": " + std::to_string(curve.m_Response[c].size()) + " responses";
      // The XYZ and response lists are public and may differ in length, so an XYZ is printed only
      // where one exists.
      if (c < curve.m_MaxColorantXYZ.size()) line += ", maximum " + icXYZText(curve.m_MaxColorantXYZ[c]);
      icAppendIndented(text, line, 2);
    }
  }
}

void CPxlTagResponseCurveSet16::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  for (const CPxlResponseCurveStruct& curve : m_Curves) {
    if (curve.GetChannels() != m_nChannels || !curve.IsComplete()) {
      icAddTagFinding(report, icSeverity::kError, sig,
                      "the responses of unit " + icSigText(curve.m_nMeasurementUnitSig) + " do not have " +
                          std::to_string(m_nChannels) + " channels");
    }
  }
  if (profile == nullptr) return;
  const int channels = icColorSpaceChannels(profile->m_Header.colorSpace);
  // A channel count of 0 from icColorSpaceChannels skips this comparison.
  if (channels != 0 && m_nChannels != channels) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    std::to_string(m_nChannels) + " channels do not fit the colour space " +
                        icSigText(profile->m_Header.colorSpace));
  }
}
