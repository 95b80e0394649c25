// profileSequenceDescType ('pseq'): the devices and descriptions of the profiles that were
// combined into this one, each description a complete text tag embedded in the body.
#pragma once

#include <list>
#include <memory>

#include "core/class_of.h"
#include "core/tag.h"

// One description text embedded in a profile sequence: a textDescriptionType or a
// multiLocalizedUnicodeType tag, at most one held at a time.
class CPxlProfileDescText {
 public:
  CPxlProfileDescText() = default;
  CPxlProfileDescText(const CPxlProfileDescText& other);
  CPxlProfileDescText& operator=(const CPxlProfileDescText& other);
  CPxlProfileDescText(CPxlProfileDescText&&) noexcept = default;
  CPxlProfileDescText& operator=(CPxlProfileDescText&&) noexcept = default;
  ~CPxlProfileDescText() = default;

  // Keeps the held tag when it already has `type`; otherwise replaces it by a new empty
  // 'desc' or 'mluc' tag (true), or holds none for any other type (false).
  bool SetType(icTagTypeSignature type);
  // The held tag's type; '????' when none is held.
  icTagTypeSignature GetType() const;
  // The held tag (a CPxlTagTextDescription or a CPxlTagMultiLocalizedUnicode), or null.
  CPxlTag* GetTag() const { return m_pTag.get(); }

  // Reads the text at the stream's position. `size` is what remains of the enclosing tag,
  // and the text must end inside it; `base` is the stream position where that tag starts. A
  // text that is not found at the position is looked for at the next multiple of 4 from
  // `base` (the writer's padding). A multiLocalizedUnicodeType text is given only the bytes
  // its records reach, and the stream is left at the end of the text either way.
  bool Read(unsigned int size, CPxlIO* stream, unsigned int base = 0);
  // Writes the held tag, with nothing after it: the next field or text follows directly, as
  // the readers of other libraries expect. False when none is held.
  bool Write(CPxlIO* stream) const;

  // True for the types a description text may have.
  static bool IsTextType(icTagTypeSignature type);

 private:
  std::unique_ptr<CPxlTag> m_pTag;
};

// One profile of the sequence: its device and the two description texts.
class CPxlProfileDescStruct {
 public:
  // Manufacturer, model, attributes and technology, then the two texts.
  static constexpr unsigned kFieldsSize = 20;

  icSignature m_nDeviceMfg = 0;
  icSignature m_nDeviceModel = 0;
  icUInt64Number m_nAttributes = 0;
  icSignature m_nTechnology = 0;
  CPxlProfileDescText m_DeviceMfgDesc;
  CPxlProfileDescText m_DeviceModelDesc;
};

class CPxlTagProfileSeqDesc : public CPxlClassOf<CPxlTagProfileSeqDesc, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigProfileSequenceDescType;
  // Layout: type signature, reserved word, description count, then the descriptions one
  // after another: the four device fields, the manufacturer text and the model text, back to
  // back. Some writers pad each text with zero bytes up to a multiple of 4 from the start of
  // the tag; the reader takes both forms.
  static constexpr unsigned kHeadSize = 12;
  static constexpr unsigned kMinTextSize = 16;  // an empty multiLocalizedUnicodeType
  static constexpr unsigned kMinDescriptionSize = CPxlProfileDescStruct::kFieldsSize + 2 * kMinTextSize;

  using Descriptions = std::list<CPxlProfileDescStruct>;

  CPxlTagProfileSeqDesc() = default;

  // A description found right after a text, off the 4-byte grid, is taken from there when
  // its first text follows it directly (a writer that did not pad); otherwise from the next
  // multiple of 4.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Fails when a description holds no text in either place.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  Descriptions m_Descriptions;
};
