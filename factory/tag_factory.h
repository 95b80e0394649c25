// The standard tag factory: which class reads each tag type, and the names of tag and tag
// type signatures.
#pragma once

#include <vector>

#include "core/tag.h"

class CPxlSpecTagFactory : public IPxlTagFactory {
 public:
  CPxlTag* CreateTag(icTagTypeSignature type) override;
  const char* GetTagSigName(icTagSignature sig) override;
  const char* GetTagTypeSigName(icTagTypeSignature type) override;
};

// The rows of the standard table: every tag type the factory reads, with the class it makes.
std::vector<icFactoryRow<CPxlTag>> icStandardTagRows();
