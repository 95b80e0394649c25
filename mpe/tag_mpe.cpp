/*
 * Keeps a transform as a chain of processing elements: `m_list` holds one entry per place (its
 * offset, size and a raw element pointer), and `m_owned` owns the elements those pointers name, so
 * several places may share one element. `Read` rebuilds both through `icReadSharedTable`, whose
 * callback makes each element from the type signature it peeks, and `Write` hands the list and
 * each element's writer to `icWriteSharedTable`. Copies give every place an element of its own.
 * `Validate` follows the channel counts along `m_list`, then checks each owned element.
 */
#include "mpe/tag_mpe.h"

#include <algorithm>
#include <climits>

#include "core/body_reader.h"
#include "core/shared_bodies.h"
#include "core/validate.h"
#include "tags/tag_report.h"

CPxlTagMultiProcessElement::CPxlTagMultiProcessElement(const CPxlTagMultiProcessElement& other)
    : CPxlClassOf(other), m_nInputChannels(other.m_nInputChannels), m_nOutputChannels(other.m_nOutputChannels) {
  // Each place gets its own `NewCopy` even where the source shared one element, so the copy owns
  // as many elements as it has places; offsets and sizes are kept.
  m_list.reserve(other.m_list.size());
  m_owned.reserve(other.m_list.size());
  for (const PxlMpeEntry& entry : other.m_list) {
    m_owned.emplace_back(entry.element->NewCopy());
    m_list.push_back(PxlMpeEntry{entry.offset, entry.size, m_owned.back().get()});
  }
}

// The full copy is built before any member changes, so a throw from `NewCopy` leaves this tag as
// it was; the swaps hand the old elements to `copy`, which destroys them on return.
CPxlTagMultiProcessElement& CPxlTagMultiProcessElement::operator=(const CPxlTagMultiProcessElement& other) {
  if (this != &other) {
    CPxlTagMultiProcessElement copy(other);
    CPxlTag::operator=(other);
    m_nInputChannels = other.m_nInputChannels;
    m_nOutputChannels = other.m_nOutputChannels;
    m_list.swap(copy.m_list);
    m_owned.swap(copy.m_owned);
  }
  return *this;
}

bool CPxlTagMultiProcessElement::IsSupported() const {
  // An empty tag counts as supported, and a shared element is asked once.
  return std::all_of(m_owned.begin(), m_owned.end(), [](const auto& element) { return element->IsSupported(); });
}

void CPxlTagMultiProcessElement::Attach(CPxlMultiProcessElement* element) {
  if (element == nullptr) return;
  // A linear search of `m_owned`, so an element attached twice is owned once and never destroyed
  // twice; the new entry's offset and size stay 0 until a write.
  const bool owned = std::any_of(m_owned.begin(), m_owned.end(), [&](const auto& e) { return e.get() == element; });
  if (!owned) m_owned.emplace_back(element);
  m_list.push_back(PxlMpeEntry{0, 0, element});
}

void CPxlTagMultiProcessElement::Clean() {
  m_list.clear();
  m_owned.clear();
}

CPxlMultiProcessElement* CPxlTagMultiProcessElement::GetNextElemIterator(Iterator& iterator) const {
  // An iterator already at the end stays there. With two places and `iterator` at `begin()`, the
  // first call moves to the second place and returns its element; the next moves to `end()` and
  // returns null.
  if (iterator == m_list.end() || ++iterator == m_list.end()) return nullptr;
  return iterator->element;
}

int CPxlTagMultiProcessElement::ElementIndex(const CPxlMultiProcessElement* element) const {
  // The bound keeps `i` within `int` for the cast; the first matching place wins.
  for (size_t i = 0; i < m_list.size() && i <= static_cast<size_t>(INT_MAX); ++i) {
    if (m_list[i].element == element) return static_cast<int>(i);
  }
  return -1;
}

CPxlMultiProcessElement* CPxlTagMultiProcessElement::GetFirstElem() const {
  return m_list.empty() ? nullptr : m_list.front().element;
}

CPxlMultiProcessElement* CPxlTagMultiProcessElement::GetLastElem() const {
  return m_list.empty() ? nullptr : m_list.back().element;
}

bool CPxlTagMultiProcessElement::Read(unsigned int size, CPxlIO* stream) {
  // A failed read leaves an empty chain, not a partial one from an earlier read.
  Clean();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt16Number channels[2];
  icUInt32Number count = 0;
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read16(channels, 2) || !body.Read32(&count, 1)) {
    return false;
  }
  m_nInputChannels = channels[0];
  m_nOutputChannels = channels[1];
  // Each element may run on to the next distinct offset (or the end of the tag) when its
  // recorded size falls short: some writers record sizes 8 bytes short. Those rooms do not
  // overlap, and the recorded sizes together are held to the tag's size, so what the
  // elements read stays within twice the tag.
  std::vector<icUInt32Number> starts;
  // The sorted distinct offsets are built from `m_list` on the first call. The room is the larger
  // of the recorded size and the distance to the next greater offset, or to the tag's end: offsets
  // 16 and 48 in a 96-byte tag give an entry at 16 with size 24 a room of 32, and one at 48 with
  // size 40 a room of 48.
  auto roomOf = [&](const PxlMpeEntry& entry) -> uint64_t {
    if (starts.empty()) {
      for (const PxlMpeEntry& e : m_list) starts.push_back(e.offset);
      std::sort(starts.begin(), starts.end());
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    }
    auto next = std::upper_bound(starts.begin(), starts.end(), entry.offset);
    const uint64_t end = next == starts.end() ? size : *next;
    return std::max<uint64_t>(entry.size, end - entry.offset);
  };
  const bool ok =
      icReadSharedTable(body, count, m_list, &PxlMpeEntry::element, kBodyBudgetFactor * size,
                        [&](const PxlMpeEntry& entry) -> CPxlMultiProcessElement* {
                          icElemTypeSignature type = 0;
                          // An unknown type makes `Create` return null, and the read fails.
                          if (!body.Peek32(type)) return nullptr;
                          std::unique_ptr<CPxlMultiProcessElement> element(CPxlMultiProcessElement::Create(type));
                          if (!element) return nullptr;
                          element->SetReadRoom(roomOf(entry));
                          const bool read = element->Read(entry.size, stream);
                          // The room is reset whether or not the read succeeded.
                          element->SetReadRoom(0);
                          if (!read) return nullptr;
                          // Only an element that read completely is kept; otherwise the
                          // `unique_ptr` destroys it.
                          m_owned.push_back(std::move(element));
                          return m_owned.back().get();
                        });
  // Drops the elements read before the failure.
  if (!ok) Clean();
  return ok;
}

bool CPxlTagMultiProcessElement::Write(CPxlIO* stream) {
  // The count must fit the 32-bit count field and stay at most `INT_MAX / 2`.
  if (stream == nullptr || m_list.size() > UINT32_MAX || m_list.size() > INT_MAX / 2) return false;
  const int start = stream->Tell();
  icUInt16Number channels[2] = {m_nInputChannels, m_nOutputChannels};
  icUInt32Number count = static_cast<icUInt32Number>(m_list.size());
  if (start < 0 || !icWriteTagHead(stream, kType, m_nReserved) || stream->Write16(channels, 2) != 2 ||
      stream->Write32(&count, 1) != 1) {
    return false;
  }
  return icWriteSharedTable(stream, start, m_list, &PxlMpeEntry::element,
                            [&](CPxlMultiProcessElement& element) { return element.Write(stream); });
}

void CPxlTagMultiProcessElement::Describe(std::string& text) const {
  text += std::to_string(m_nInputChannels) + " inputs, " + std::to_string(m_nOutputChannels) + " outputs, " +
          std::to_string(m_list.size()) + (m_list.size() == 1 ? " element\n" : " elements\n");
  for (size_t i = 0; i < m_list.size(); ++i) {
    const CPxlMultiProcessElement& element = *m_list[i].element;
    const char* name = icElemTypeName(element.GetType());
    text += "element " + std::to_string(i) + ": " + icSigText(element.GetType()) +
            (name ? std::string(" ") + name : "") + ", " + std::to_string(element.NumInputChannels()) + " inputs, " +
            std::to_string(element.NumOutputChannels()) + " outputs\n";
    std::string inner;
    element.Describe(inner);
    icAppendIndented(text, inner, 2);
  }
}

void CPxlTagMultiProcessElement::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  icCheckChannelCounts(sig, profile, m_nInputChannels, m_nOutputChannels, report);
  if (m_list.empty()) {
    icAddTagFinding(report, icSeverity::kError, sig, "no processing elements");
    return;
  }
  // Each element takes what the one before gives: the tag's inputs at the start, its outputs
  // at the end.
  unsigned channels = m_nInputChannels;
  for (size_t i = 0; i < m_list.size(); ++i) {
    const CPxlMultiProcessElement& element = *m_list[i].element;
    if (element.NumInputChannels() != channels) {
      // After a mismatch, `channels` still takes this element's outputs, so the next check
      // compares against what the chain really gives.
      icAddTagFinding(report, icSeverity::kError, sig,
                      "element " + std::to_string(i) + " takes " + std::to_string(element.NumInputChannels()) +
                          " channels but is given " + std::to_string(channels));
    }
    channels = element.NumOutputChannels();
  }
  if (channels != m_nOutputChannels) {
    icAddTagFinding(report, icSeverity::kError, sig,
                    "the last element gives " + std::to_string(channels) + " channels, not the tag's " +
                        std::to_string(m_nOutputChannels));
  }
  // An element that several places share is checked once.
  for (const auto& element : m_owned) element->Validate(sig, report, profile);
}
