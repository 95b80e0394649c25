// The processing elements of a multi-process element tag: their common interface, the
// element of a type nobody here knows, and the element factory.
#pragma once

#include <string>
#include <vector>

#include "core/factory.h"
#include "core/io.h"
#include "core/signatures.h"
#include "core/types.h"
#include "core/validate.h"

class CPxlProfile;

// Every element body starts with its type signature, a reserved word and its input and
// output channel counts (16 bits each). Elements are data: the transform engine compiles
// them into stages to evaluate them.
class CPxlMultiProcessElement {
 public:
  static constexpr unsigned kHeadSize = 12;

  CPxlMultiProcessElement() = default;
  virtual ~CPxlMultiProcessElement() = default;
  virtual CPxlMultiProcessElement* NewCopy() const = 0;
  virtual icElemTypeSignature GetType() const = 0;
  virtual const char* GetClassName() const = 0;
  virtual icUInt16Number NumInputChannels() const { return m_nInputChannels; }
  virtual icUInt16Number NumOutputChannels() const { return m_nOutputChannels; }
  virtual bool IsSupported() const { return true; }
  virtual void Describe(std::string& text) const = 0;
  // Reads the element (type signature first) of `size` bytes at the stream's position.
  virtual bool Read(unsigned int size, CPxlIO* stream) = 0;
  virtual bool Write(CPxlIO* stream) = 0;
  // Appends the findings of the element in the tag under `sig` of `profile` to `report`.
  virtual void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const = 0;
  virtual bool IsAcs() const { return false; }
  virtual icAcsSignature GetBAcsSig() const { return 0; }
  virtual icAcsSignature GetEAcsSig() const { return 0; }
  virtual void* GetExtension() { return nullptr; }

  // A new element of the class the factories give `sig`.
  static CPxlMultiProcessElement* Create(icElemTypeSignature sig);

  // The bytes the next Read may take, when more than the size it is given: some writers
  // record element sizes short of what the element holds, so the tag lets each element run
  // on to the next one (or the end of the tag). The size given still decides what it means
  // (the data bytes of an element held verbatim, say). 0: the size given.
  void SetReadRoom(uint64_t room) { m_nReadRoom = room; }

  icUInt32Number m_nReserved = 0;

 protected:
  CPxlMultiProcessElement(const CPxlMultiProcessElement&) = default;
  CPxlMultiProcessElement& operator=(const CPxlMultiProcessElement&) = default;

  // Reads the 12 bytes every element starts with; false when they are not all there.
  bool ReadHead(CPxlIO* stream, icElemTypeSignature& type);
  // The bytes a read of `size` may take: `size`, or the room the tag allows if larger.
  uint64_t ReadRoom(unsigned int size) const { return m_nReadRoom > size ? m_nReadRoom : size; }
  bool WriteHead(CPxlIO* stream, icElemTypeSignature type);
  // "element 'clut': ", the start of every reason about this element.
  std::string Where() const;
  // The check every element shares: its reserved word.
  void ValidateHead(icTagSignature sig, icReport& report) const;

  icUInt16Number m_nInputChannels = 0;
  icUInt16Number m_nOutputChannels = 0;
  uint64_t m_nReadRoom = 0;
};

// An element of a type without a class here, held verbatim and written back as read.
class CPxlMpeUnknown : public CPxlMultiProcessElement {
 public:
  CPxlMultiProcessElement* NewCopy() const override { return new CPxlMpeUnknown(*this); }
  icElemTypeSignature GetType() const override { return m_sig; }
  const char* GetClassName() const override { return "CPxlMpeUnknown"; }
  bool IsSupported() const override { return false; }
  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  // A note that the element cannot be evaluated.
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  void SetType(icElemTypeSignature sig) { m_sig = sig; }
  void SetChannels(icUInt16Number inputs, icUInt16Number outputs) {
    m_nInputChannels = inputs;
    m_nOutputChannels = outputs;
  }
  // The bytes after the 12-byte head.
  const std::vector<icUInt8Number>& Data() const { return m_data; }

 private:
  icElemTypeSignature m_sig = icSigUnknownType;
  std::vector<icUInt8Number> m_data;
};

class IPxlMpeFactory {
 public:
  virtual ~IPxlMpeFactory() = default;
  // A new element for `sig`, or null to let the next factory answer.
  virtual CPxlMultiProcessElement* CreateElement(icElemTypeSignature sig) = 0;
  // Copies the name of `sig` into `text` and returns true, or returns false for a type this
  // factory does not know.
  virtual bool GetElementSigName(std::string& text, icElemTypeSignature sig) = 0;
};

// The process-wide list of element factories, newest first; it owns them. It starts with the
// standard factory (CPxlBasicMpeFactory, factory/element_factory.h), which knows every element.
class CPxlMpeCreator : public CPxlFactoryList<CPxlMpeCreator, IPxlMpeFactory> {
 public:
  CPxlMultiProcessElement* DoCreateElement(icElemTypeSignature sig) { return Ask(&IPxlMpeFactory::CreateElement, sig); }
  bool DoGetElementSigName(std::string& text, icElemTypeSignature sig) {
    return Ask(&IPxlMpeFactory::GetElementSigName, text, sig);
  }

 private:
  friend class CPxlFactoryList<CPxlMpeCreator, IPxlMpeFactory>;
  CPxlMpeCreator() = default;
  // Defined beside the standard factory's table.
  static IPxlMpeFactory* NewStandardFactory();
};
