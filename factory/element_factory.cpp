// The standard element factory. A new element type is one class and one row in kElementTypes.
#include "factory/element_factory.h"

#include "core/signatures.h"
#include "mpe/acs.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"

namespace {

// Types without a row here are held as CPxlMpeUnknown.
template <class T>
constexpr icFactoryRow<CPxlMultiProcessElement> Row() {
  return icRowOf<CPxlMultiProcessElement, T>();
}

const icFactoryRow<CPxlMultiProcessElement> kElementTypes[] = {
    Row<CPxlMpeBAcs>(), Row<CPxlMpeEAcs>(), Row<CPxlMpeCLUT>(), Row<CPxlMpeCurveSet>(), Row<CPxlMpeMatrix>(),
};

}  // namespace

IPxlMpeFactory* CPxlMpeCreator::NewStandardFactory() { return new CPxlBasicMpeFactory; }

CPxlMultiProcessElement* CPxlBasicMpeFactory::CreateElement(icElemTypeSignature sig) {
  CPxlMultiProcessElement* element = icCreateFromRows(kElementTypes, sig);
  return element != nullptr ? element : new CPxlMpeUnknown;
}

bool CPxlBasicMpeFactory::GetElementSigName(std::string& text, icElemTypeSignature sig) {
  const char* name = icElemTypeName(sig);
  if (name == nullptr) return false;
  text = name;
  return true;
}
