// The tag interface, the tag of an unknown type, and the tag factory's interface and registry.
#pragma once

#include <string>
#include <vector>

#include "core/body_reader.h"
#include "core/factory.h"
#include "core/io.h"
#include "core/signatures.h"
#include "core/types.h"
#include "core/validate.h"

class CPxlProfile;

// Every tag body starts with its type signature and four reserved bytes; `reserved_`
// keeps those bytes so they are written back as read.
class CPxlTag {
 public:
  CPxlTag() = default;
  virtual CPxlTag* NewCopy() const = 0;
  virtual ~CPxlTag() = default;
  virtual icTagTypeSignature GetType() const { return 0xFFFFFFFFu; }
  virtual bool IsArrayType() const { return false; }
  virtual bool IsMBBType() const { return false; }
  virtual const char* GetClassName() const { return "CPxlTag"; }
  virtual void* GetExtension() { return nullptr; }
  virtual bool IsSupported() const { return true; }
  // Reads the body (type signature first) from `stream`; `size` is the body length from
  // the tag table. True only when everything needed was read and agrees with `size`.
  virtual bool Read(unsigned int size, CPxlIO* stream) {
    (void)size;
    (void)stream;
    return false;
  }
  // Writes the whole body at the stream's position; true only when every write succeeded.
  virtual bool Write(CPxlIO* stream) {
    (void)stream;
    return false;
  }
  // Lookup-table and named-colour tags interpret their data by the colour spaces on each
  // side; the profile reader tells them after reading. Other tags ignore it.
  virtual void SetColorSpaces(icColorSpaceSignature input, icColorSpaceSignature output) {
    (void)input;
    (void)output;
  }
  // Appends an account of the content, one line each, to `text`; the caller names the type.
  virtual void Describe(std::string& text) const { (void)text; }
  // Appends what is wrong with the tag under `sig` in `profile` (null: checks that need the
  // profile are skipped) to `report`, one finding each. This one checks the reserved word;
  // the classes call it before their own checks.
  virtual void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const;

  // A new object of the class registered for `type`; an unknown tag for any other type.
  static CPxlTag* Create(icTagTypeSignature type);

  icUInt32Number m_nReserved = 0;

 protected:
  CPxlTag(const CPxlTag&) = default;
  CPxlTag& operator=(const CPxlTag&) = default;
};

// A warning in `report` when a reserved field (`what`, e.g. "reserved bytes after the type")
// is not zero; `where` starts the reason.
void icCheckReserved(icTagSignature sig, icUInt32Number value, const char* what, icReport& report,
                     const std::string& where = std::string());

// A tag whose type has no class here: the body is kept verbatim and written back unchanged.
class CPxlTagUnknown : public CPxlTag {
 public:
  explicit CPxlTagUnknown(icTagTypeSignature type = icSigUnknownType) : m_nType(type) {}
  CPxlTag* NewCopy() const override { return new CPxlTagUnknown(*this); }
  icTagTypeSignature GetType() const override { return m_nType; }
  const char* GetClassName() const override { return "CPxlTagUnknown"; }
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  // A note that the content cannot be checked, and the reserved bytes.
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Everything after the type signature, reserved bytes included.
  const std::vector<icUInt8Number>& Data() const { return m_data; }

 private:
  icTagTypeSignature m_nType;
  std::vector<icUInt8Number> m_data;
};

class IPxlTagFactory {
 public:
  virtual ~IPxlTagFactory() = default;
  virtual CPxlTag* CreateTag(icTagTypeSignature type) = 0;
  virtual const char* GetTagSigName(icTagSignature sig) = 0;
  virtual const char* GetTagTypeSigName(icTagTypeSignature type) = 0;
};

// The process-wide list of tag factories, newest first; it owns them. It starts with the
// standard factory (CPxlSpecTagFactory, factory/tag_factory.h), which knows every tag class.
class CPxlTagCreator : public CPxlFactoryList<CPxlTagCreator, IPxlTagFactory> {
 public:
  CPxlTag* DoCreateTag(icTagTypeSignature type) { return Ask(&IPxlTagFactory::CreateTag, type); }
  const char* DoGetTagSigName(icTagSignature sig) { return Ask(&IPxlTagFactory::GetTagSigName, sig); }
  const char* DoGetTagTypeSigName(icTagTypeSignature type) {
    return Ask(&IPxlTagFactory::GetTagTypeSigName, type);
  }

 private:
  friend class CPxlFactoryList<CPxlTagCreator, IPxlTagFactory>;
  CPxlTagCreator() = default;
  // Defined beside the standard factory's table.
  static IPxlTagFactory* NewStandardFactory();

 public:
  // Appends an account of `data`, the body after the reserved word of a tag of `type` that
  // the factory keeps verbatim, and answers true, when the standard factory's layer can
  // decode it ('vcgt'); false (and nothing appended) otherwise. Defined there too.
  static bool DescribeVerbatim(icTagTypeSignature type, const icUInt8Number* data, size_t size, std::string& text);
};
