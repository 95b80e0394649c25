// The standard element factory: which class reads each multi-process element type.
#pragma once

#include <string>

#include "mpe/element.h"

class CPxlBasicMpeFactory : public IPxlMpeFactory {
 public:
  CPxlMultiProcessElement* CreateElement(icElemTypeSignature sig) override;
  bool GetElementSigName(std::string& text, icElemTypeSignature sig) override;
};
