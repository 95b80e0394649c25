/*
 * Builds a colour transform from an ordered list of profiles. Build checks its arguments, then
 * ChainPlanner turns each profile into one or more Segments; AddProfile picks each profile's
 * direction from its class and from the space the chain currently ends in. Join then concatenates
 * the segment pipelines, putting a PCS connection between neighbouring PCS ends that scales whites
 * for the absolute intent or maps black points, plus a final white scaling for an absolute device
 * chain ending in the PCS. The first failure is recorded in a local icBuildFailure and copied to
 * the caller only when the build fails.
 */
#include "transform/transform.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/colour.h"
#include "core/profile.h"
#include "core/signatures.h"
#include "transform/black_point.h"
#include "transform/connection.h"
#include "transform/named_colour.h"
#include "transform/profile_pipeline.h"

namespace {

// Build rejects any flag bit outside these two.
constexpr unsigned kKnownFlags = icTransformBpc | icTransformExact;

// One piece of the chain: a profile's pipeline in one direction, or a named-colour table.
struct Segment {
  const CPxlProfile* profile = nullptr;
  CPxlPipeline pipeline;
  icColorSpaceSignature in = 0;
  icColorSpaceSignature out = 0;
  bool device = false;    // a device profile's step (not a link, abstract or named-colour one)
  bool absolute = false;  // its tables are absolute colorimetric already: no media white to scale by
};

bool Fail(icBuildFailure& failure, icBuildFailure::Kind kind, std::string reason) {
  failure.kind = kind;
  // The finding is tied to no particular place; Fail always returns false.
  failure.finding = icMakeError(icPlace::kNone, std::move(reason));
  return false;
}

// Positions are 1-based: index 0 is "profile 1".
std::string Position(size_t i) { return "profile " + std::to_string(i + 1); }

// A failure of one profile's step, told with its place in the chain. Always false.
bool InProfile(icBuildFailure& failure, size_t i) {
  // The reason the step's compiler left gets the profile's place prefixed, e.g. "profile 2: …".
  failure.finding.reason = Position(i) + ": " + failure.finding.reason;
  return false;
}

bool IsMapping(icProfileClassSignature cls) { return cls == icSigLinkClass || cls == icSigAbstractClass; }

// The spaces meet when they are equal or both a PCS (the connection converts).
bool Meets(icColorSpaceSignature from, icColorSpaceSignature to) {
  // Two different PCS encodings, such as Lab and XYZ, still meet.
  return from == to || (icIsPcs(from) && icIsPcs(to));
}

class ChainPlanner {
 public:
  ChainPlanner(const std::vector<const CPxlProfile*>& profiles, int intent, unsigned flags, icBuildFailure& failure)
      : m_profiles(profiles), m_intent(intent), m_flags(flags), m_failure(failure) {}

  bool Plan() {
    // Planning stops at the first profile that fails, with m_failure already filled.
    for (size_t i = 0; i < m_profiles.size(); ++i) {
      if (!AddProfile(i)) return false;
    }
    return true;
  }

  // The segments joined, with the PCS connections between them.
  bool Join(CPxlPipeline& chain) {
    CPxlPipeline joined;
    // Plan succeeding on a non-empty list leaves at least one segment, since each successful
    // AddProfile pushes one; back() below relies on this. A connection is inserted only between
    // two PCS ends; device spaces join directly, and Append checks their channel counts.
    for (size_t k = 0; k < m_segments.size(); ++k) {
      const Segment& segment = m_segments[k];
      if (k > 0) {
        const Segment& before = m_segments[k - 1];
        if (icIsPcs(before.out) && icIsPcs(segment.in)) {
          if (!icAppendPcsConnection(joined, before.out, segment.in, Connection(before, segment))) {
            return Fail(m_failure, icBuildFailure::kValue, "the PCS values of two steps do not connect");
          }
        }
      }
      if (!joined.Append(segment.pipeline)) {
        return Fail(m_failure, icBuildFailure::kValue,
                    "the channels of " + icSigText(segment.in) + " do not meet those of the step before");
      }
    }
    const Segment& last = m_segments.back();
    // Only a device step that leaves the chain in the PCS is rescaled. For a segment whose tables
    // are already absolute, the white is icD50, so the scale maps D50 to D50.
    if (m_intent == icIntentAbsolute && last.device && icIsPcs(last.out)) {
      // The PCS at the end is ICC-absolute: relative to the D50 white of the PCS itself.
      double white[3];
      MediaWhite(last, white);
      if (!icAppendPcsConnection(joined, last.out, last.out, icWhiteScale(white, icD50))) {
        return Fail(m_failure, icBuildFailure::kValue, "the PCS values at the end do not connect");
      }
    }
    chain = std::move(joined);
    return true;
  }

  // Valid only after Plan has succeeded.
  icColorSpaceSignature InputSpace() const { return m_segments.front().in; }
  icColorSpaceSignature OutputSpace() const { return m_segments.back().out; }
  bool InputIsIndex() const { return m_inputIsIndex; }

 private:
  // The first profile, and any link or abstract profile, is read in the input direction. A later
  // device profile reached in the PCS is read in the output direction, then read again as input to
  // return to the PCS for what follows. Reached in its own device space, it is read only as input.
  // E.g. [RGB display, CMYK printer, RGB display]: RGB→PCS, PCS→CMYK, CMYK→PCS, PCS→RGB.
  bool AddProfile(size_t i) {
    const CPxlProfile& profile = *m_profiles[i];
    const icProfileHeader& header = profile.m_Header;
    const bool last = i + 1 == m_profiles.size();
    if (header.deviceClass == icSigNamedColorClass) {
      if (i != 0)
        return Fail(m_failure, icBuildFailure::kValue, Position(i) + " is a named-colour profile after the first");
      return AddNamed(i, last);
    }
    if (IsMapping(header.deviceClass)) return AddStep(i, icDirection::kInput, false);
    if (i == 0) return AddStep(i, icDirection::kInput, true);
    const icColorSpaceSignature current = m_segments.back().out;
    if (icIsPcs(current)) {
      if (!AddStep(i, icDirection::kOutput, true)) return false;
      // In the middle, back to the PCS for what follows, unless that is a device link taking
      // this device space as it is.
      if (last) return true;
      const icProfileHeader& next = m_profiles[i + 1]->m_Header;
      if (next.deviceClass == icSigLinkClass && next.colorSpace == header.colorSpace) return true;
      return AddStep(i, icDirection::kInput, true);
    }
    if (current == header.colorSpace) return AddStep(i, icDirection::kInput, true);
    return Mismatch(i, current, header.colorSpace);
  }

  bool Mismatch(size_t i, icColorSpaceSignature current, icColorSpaceSignature expected) {
    return Fail(m_failure, icBuildFailure::kValue,
                Position(i) + " takes " + icSigText(expected) + " where the chain gives " + icSigText(current));
  }

  bool AddNamed(size_t i, bool alone) {
    // `alone` is true only when the named-colour profile is the whole chain, since it must come
    // first. Its input is a colour index.
    const CPxlProfile& profile = *m_profiles[i];
    icNamedColourStep step;
    if (!icCompileNamedColourStep(profile, alone, step, m_failure)) return InProfile(m_failure, i);
    Segment segment;
    segment.profile = &profile;
    segment.pipeline.Append(step.stage);
    segment.in = profile.m_Header.colorSpace;
    segment.out = step.space;
    segment.device = true;
    m_segments.push_back(std::move(segment));
    m_inputIsIndex = true;
    return true;
  }

  bool AddStep(size_t i, icDirection direction, bool device) {
    // `in` and `out` follow the direction: input runs device→PCS and output runs PCS→device.
    const CPxlProfile& profile = *m_profiles[i];
    icProfileStep step;
    if (!icCompileProfileStep(profile, direction, m_intent, step, m_failure)) return InProfile(m_failure, i);
    Segment segment;
    segment.profile = &profile;
    segment.device = device;
    const bool input = direction == icDirection::kInput;
    segment.in = input ? step.device : step.pcs;
    segment.out = input ? step.pcs : step.device;
    // A device step's PCS side must really be a PCS. Linking steps are exempt; any space they give
    // is checked against the next step by Meets.
    if (device && !icIsPcs(step.pcs)) {
      return Fail(m_failure, icBuildFailure::kValue, Position(i) + " has the PCS " + icSigText(step.pcs));
    }
    if (i > 0 && !Meets(m_segments.back().out, segment.in)) return Mismatch(i, m_segments.back().out, segment.in);
    segment.absolute = step.absolute;
    segment.pipeline = std::move(step.pipeline);
    m_segments.push_back(std::move(segment));
    return true;
  }

  // Whether black-point compensation joins a source to `destination`: asked for, or implied
  // by a version 4 destination's perceptual and saturation tables (their black is the
  // perceptual black, which must meet whatever black the source has); never for the
  // absolute intent.
  bool CompensatesBlack(const CPxlProfile& destination) const {
    // The version's top byte is the major version, e.g. 0x04400000 gives 4.
    if (m_intent == icIntentAbsolute) return false;
    if (m_flags & icTransformBpc) return true;
    return (m_intent == icIntentPerceptual || m_intent == icIntentSaturation) &&
           (destination.m_Header.version >> 24) >= 4;
  }

  // The white the absolute intent scales a segment's PCS side by.
  static void MediaWhite(const Segment& segment, double white[3]) {
    if (segment.absolute) {
      std::copy(icD50, icD50 + 3, white);
    } else {
      icMediaWhite(*segment.profile, white);
    }
  }

  icXyzAffine Connection(const Segment& source, const Segment& destination) const {
    // With neither the absolute intent nor black-point compensation, the map stays
    // default-constructed.
    icXyzAffine map;
    if (m_intent == icIntentAbsolute) {
      double from[3], to[3];
      MediaWhite(source, from);
      MediaWhite(destination, to);
      map = icWhiteScale(from, to);
    } else if (CompensatesBlack(*destination.profile)) {
      double from[3], to[3];
      icSourceBlackPoint(*source.profile, m_intent, from);
      icDestinationBlackPoint(*destination.profile, m_intent, to);
      map = icBlackPointMap(from, to);
    }
    return map;
  }

  // Held by reference: the planner must not outlive Build's profile list or its local failure.
  const std::vector<const CPxlProfile*>& m_profiles;
  int m_intent;
  unsigned m_flags;
  icBuildFailure& m_failure;
  std::vector<Segment> m_segments;
  bool m_inputIsIndex = false;
};

}  // namespace

std::shared_ptr<const CPxlColourTransform> CPxlColourTransform::Build(const std::vector<const CPxlProfile*>& profiles,
                                                                      int intent, unsigned flags,
                                                                      icBuildFailure& failure) {
  // Checks run in a fixed order: an empty list, an intent outside 0 to 3, unknown flags, then the
  // first null profile. Only the first problem is reported.
  icBuildFailure why;
  if (profiles.empty()) {
    Fail(why, icBuildFailure::kValue, "a transform needs at least one profile");
  } else if (intent < icIntentPerceptual || intent > icIntentAbsolute) {
    Fail(why, icBuildFailure::kValue, "rendering intent " + std::to_string(intent) + " is not 0 to 3");
  } else if ((flags & ~kKnownFlags) != 0) {
    Fail(why, icBuildFailure::kValue, "unknown transform flags");
  } else {
    for (size_t i = 0; i < profiles.size() && why.kind == icBuildFailure::kNone; ++i) {
      if (profiles[i] == nullptr) Fail(why, icBuildFailure::kValue, Position(i) + " is missing");
    }
  }
  if (why.kind != icBuildFailure::kNone) {
    failure = std::move(why);
    return nullptr;
  }
  ChainPlanner planner(profiles, intent, flags, why);
  CPxlPipeline pipeline;
  if (!planner.Plan() || !planner.Join(pipeline)) {
    // This generic reason covers a step that returned false without filling in a failure.
    if (why.kind == icBuildFailure::kNone) Fail(why, icBuildFailure::kFailed, "the chain could not be compiled");
    failure = std::move(why);
    return nullptr;
  }
  // The constructor is private, so the object is made with new rather than make_shared.
  std::shared_ptr<CPxlColourTransform> transform(new CPxlColourTransform());
  transform->m_pipeline = std::move(pipeline);
  transform->m_inputSpace = planner.InputSpace();
  transform->m_outputSpace = planner.OutputSpace();
  transform->m_inputIsIndex = planner.InputIsIndex();
  return transform;
}
