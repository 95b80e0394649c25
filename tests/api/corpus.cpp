/*
 * Builds the test profile list: installed files read whole in sorted path order, then the profiles
 * generated with Little CMS, so each profile keeps its place in the list.
 */
#include "api/corpus.h"

#include <algorithm>

#include "support/test_support.h"

namespace tonix_test {

std::vector<CorpusProfile> InstalledCorpus() {
  std::vector<std::string> paths = InstalledProfiles("/usr/share/color");
  std::sort(paths.begin(), paths.end());
  std::vector<CorpusProfile> corpus;
  for (const std::string& path : paths) corpus.push_back({path, ReadFile(path), false});
  return corpus;
}

std::vector<CorpusProfile> Corpus() {
  std::vector<CorpusProfile> corpus = InstalledCorpus();
  for (CorpusProfile& made : LittleCmsCorpus()) corpus.push_back(std::move(made));
  return corpus;
}

}  // namespace tonix_test
