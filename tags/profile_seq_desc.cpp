#include "tags/profile_seq_desc.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/validate.h"
#include "tags/multi_localized_unicode.h"
#include "tags/text_description.h"

namespace {

// The bytes a multiLocalizedUnicodeType tag at the start of `text` takes: its header, its
// records and the furthest text any record points at. The tag has no size of its own, and
// its texts need not follow the records in order, so this is the only end that cannot cut
// one off. False when the records do not fit in `text` or a text reaches past it.
bool LocalizedExtent(CPxlBodyReader text, uint64_t& extent) {
  using Mluc = CPxlTagMultiLocalizedUnicode;
  icTagTypeSignature type;
  icUInt32Number reserved;
  icUInt32Number layout[2];  // record count, record size
  if (!text.ReadHead(type, reserved) || !text.Read32(layout, 2) || layout[1] != Mluc::kRecordSize) return false;
  const uint64_t count = layout[0];
  if (!text.HasValues(count, Mluc::kRecordSize)) return false;
  extent = Mluc::kHeaderSize + Mluc::kRecordSize * count;
  for (uint64_t i = 0; i < count; ++i) {
    icUInt16Number codes[2];
    icUInt32Number place[2];  // length in bytes, offset
    if (!text.Read16(codes, 2) || !text.Read32(place, 2)) return false;
    const uint64_t end = uint64_t{place[0]} + place[1];
    if (end > text.Size()) return false;
    extent = std::max(extent, end);
  }
  return true;
}

}  // namespace

// ---- CPxlProfileDescText -------------------------------------------------------------------

CPxlProfileDescText::CPxlProfileDescText(const CPxlProfileDescText& other)
    : m_pTag(other.m_pTag ? other.m_pTag->NewCopy() : nullptr) {}

CPxlProfileDescText& CPxlProfileDescText::operator=(const CPxlProfileDescText& other) {
  if (this != &other) m_pTag.reset(other.m_pTag ? other.m_pTag->NewCopy() : nullptr);
  return *this;
}

bool CPxlProfileDescText::IsTextType(icTagTypeSignature type) {
  return type == CPxlTagTextDescription::kType || type == CPxlTagMultiLocalizedUnicode::kType;
}

bool CPxlProfileDescText::SetType(icTagTypeSignature type) {
  if (m_pTag && m_pTag->GetType() == type) return true;
  m_pTag.reset();
  if (!IsTextType(type)) return false;
  m_pTag.reset(CPxlTag::Create(type));
  return m_pTag != nullptr;
}

icTagTypeSignature CPxlProfileDescText::GetType() const { return m_pTag ? m_pTag->GetType() : icSigUnknownType; }

bool CPxlProfileDescText::Read(unsigned int size, CPxlIO* stream, unsigned int base) {
  CPxlBodyReader rest(stream, size);
  icTagTypeSignature type = 0;
  if (!rest.Read32(&type, 1) || !rest.Seek(0)) return false;
  if (!SetType(type)) {
    if (!stream->Sync32(base) || !rest.Read32(&type, 1) || !rest.Seek(rest.Offset() - 4) || !SetType(type)) {
      return false;
    }
  }
  CPxlBodyReader text(nullptr, 0);
  if (!rest.Sub(rest.Offset(), text)) return false;

  if (type == CPxlTagMultiLocalizedUnicode::kType) {
    // Only the bytes the records reach, so that neither the texts it may hold nor the place
    // where the next text starts depend on what follows it in the enclosing tag.
    uint64_t extent = 0;
    if (!LocalizedExtent(text, extent) || !text.Seek(0)) return false;
    return m_pTag->Read(static_cast<unsigned int>(extent), stream) && text.Seek(extent);
  }
  // A textDescriptionType ends where its reader stops; its ScriptCode bytes are taken from
  // the stream even past the size it is given, so the end is checked against the enclosing
  // tag here.
  return m_pTag->Read(static_cast<unsigned int>(text.Size()), stream) && text.Offset() <= text.Size();
}

bool CPxlProfileDescText::Write(CPxlIO* stream) const {
  if (!m_pTag || stream == nullptr) return false;
  return m_pTag->Write(stream);
}

// ---- CPxlTagProfileSeqDesc -----------------------------------------------------------------

bool CPxlTagProfileSeqDesc::Read(unsigned int size, CPxlIO* stream) {
  m_Descriptions.clear();
  const int start = stream != nullptr ? stream->Tell() : -1;
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count = 0;
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  if (count == 0) return true;
  if (uint64_t{count} > (uint64_t{size} - kHeadSize) / kMinDescriptionSize) return false;

  if (start < 0) return false;
  const unsigned int base = static_cast<unsigned int>(start);
  for (icUInt32Number i = 0; i < count; ++i) {
    // Off the 4-byte grid after a text: the padding the writer adds is skipped, unless a
    // text follows the fields read from right here (the bytes of padded fields and a text
    // after them can never spell 'desc' or 'mluc' at that place).
    const uint64_t here = body.Offset();
    const uint64_t pad = (4 - (here & 3)) & 3;
    if (pad != 0) {
      icTagTypeSignature next = 0;
      const bool direct = body.Seek(here + CPxlProfileDescStruct::kFieldsSize) && body.Read32(&next, 1) &&
                          CPxlProfileDescText::IsTextType(next);
      if (!body.Seek(direct ? here : here + pad)) return false;
    }
    CPxlProfileDescStruct description;
    icUInt32Number device[2];
    if (!body.Read32(device, 2) || !body.Read64(&description.m_nAttributes, 1) ||
        !body.Read32(&description.m_nTechnology, 1)) {
      return false;
    }
    description.m_nDeviceMfg = device[0];
    description.m_nDeviceModel = device[1];
    if (!description.m_DeviceMfgDesc.Read(static_cast<unsigned int>(body.Left()), stream, base) ||
        !description.m_DeviceModelDesc.Read(static_cast<unsigned int>(body.Left()), stream, base)) {
      return false;
    }
    m_Descriptions.push_back(std::move(description));
  }
  return true;
}

bool CPxlTagProfileSeqDesc::Write(CPxlIO* stream) {
  if (stream == nullptr || m_Descriptions.size() > UINT32_MAX) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_Descriptions.size());
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  for (const CPxlProfileDescStruct& description : m_Descriptions) {
    icUInt32Number device[2] = {description.m_nDeviceMfg, description.m_nDeviceModel};
    icUInt64Number attributes = description.m_nAttributes;
    icUInt32Number technology = description.m_nTechnology;
    if (stream->Write32(device, 2) != 2 || stream->Write64(&attributes, 1) != 1 ||
        stream->Write32(&technology, 1) != 1) {
      return false;
    }
    if (!description.m_DeviceMfgDesc.Write(stream) || !description.m_DeviceModelDesc.Write(stream)) return false;
  }
  return true;
}

void CPxlTagProfileSeqDesc::Describe(std::string& text) const {
  text += std::to_string(m_Descriptions.size()) + " profiles\n";
  size_t index = 0;
  for (const CPxlProfileDescStruct& d : m_Descriptions) {
    char attributes[32];
    std::snprintf(attributes, sizeof attributes, "0x%016llX", static_cast<unsigned long long>(d.m_nAttributes));
    text += std::to_string(index++) + ": manufacturer " + icSigText(d.m_nDeviceMfg) + ", model " +
            icSigText(d.m_nDeviceModel) + ", technology " + icSigText(d.m_nTechnology) + ", attributes " + attributes +
            "\n";
    const std::pair<const char*, const CPxlProfileDescText*> texts[] = {{"manufacturer", &d.m_DeviceMfgDesc},
                                                                        {"model", &d.m_DeviceModelDesc}};
    for (const auto& t : texts) {
      const CPxlTag* tag = t.second->GetTag();
      if (tag == nullptr) continue;
      std::string inner;
      tag->Describe(inner);
      icAppendIndented(text, std::string(t.first) + " " + icSigText(tag->GetType()) + ":\n", 2);
      icAppendIndented(text, inner, 4);
    }
  }
}

void CPxlTagProfileSeqDesc::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
}
