// multiProcessElementType ('mpet'): a transform as a chain of processing elements. Several
// places of the chain may hold one element (a file may point several table entries at the
// same bytes); the tag owns each distinct element once. The tag is data: the transform engine
// compiles it into a pipeline to evaluate it.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"
#include "mpe/element.h"

// One place of the chain: its element and, after a read or a write, where the element's
// body lies in the tag.
struct PxlMpeEntry {
  icUInt32Number offset;
  icUInt32Number size;
  CPxlMultiProcessElement* element;
};

class CPxlTagMultiProcessElement : public CPxlClassOf<CPxlTagMultiProcessElement, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigMultiProcessElementType;
  // Type signature, reserved word, the two channel counts and the element count.
  static constexpr unsigned kHeadSize = 16;
  // The distinct element bodies read from one tag may together take at most this many
  // times the tag's size: bodies of distinct entries may overlap in a hostile file, and
  // memory stays in proportion to the input.
  static constexpr uint64_t kBodyBudgetFactor = 1;

  using Iterator = std::vector<PxlMpeEntry>::const_iterator;

  explicit CPxlTagMultiProcessElement(icUInt16Number inputs = 0, icUInt16Number outputs = 0)
      : m_nInputChannels(inputs), m_nOutputChannels(outputs) {}
  // Copies every element with its NewCopy: places that shared one element get copies of
  // their own.
  CPxlTagMultiProcessElement(const CPxlTagMultiProcessElement& other);
  CPxlTagMultiProcessElement& operator=(const CPxlTagMultiProcessElement& other);

  // False when any element is of a type without a class here.
  bool IsSupported() const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Appends `element` to the chain; the tag owns it from now on. An element already in the
  // chain is listed again and still owned once.
  void Attach(CPxlMultiProcessElement* element);
  // Destroys every element and empties the chain.
  void Clean();

  // The places of the chain in order, and the element at each.
  Iterator begin() const { return m_list.begin(); }
  Iterator end() const { return m_list.end(); }
  size_t NumElements() const { return m_list.size(); }
  // The element of the place after `iterator`, moving `iterator` there; null at the end.
  CPxlMultiProcessElement* GetNextElemIterator(Iterator& iterator) const;
  // The place of the first occurrence of `element`, or -1.
  int ElementIndex(const CPxlMultiProcessElement* element) const;
  CPxlMultiProcessElement* GetFirstElem() const;
  CPxlMultiProcessElement* GetLastElem() const;

  icUInt16Number NumInputChannels() const { return m_nInputChannels; }
  icUInt16Number NumOutputChannels() const { return m_nOutputChannels; }

 private:
  icUInt16Number m_nInputChannels;
  icUInt16Number m_nOutputChannels;
  std::vector<PxlMpeEntry> m_list;
  std::vector<std::unique_ptr<CPxlMultiProcessElement>> m_owned;  // each distinct element once
};
