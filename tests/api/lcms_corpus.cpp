// Profiles made with Little CMS for the tag types the installed profiles lack.
#include <lcms2.h>

#include "api/corpus.h"

namespace tonix_test {

std::vector<CorpusProfile> LittleCmsCorpus() { return {}; }

}  // namespace tonix_test
