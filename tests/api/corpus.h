// The profiles the real-world tests run over: every profile that the Debian packages of
// scripts/deps.sh install under /usr/share/color, and profiles made with Little CMS for the
// tag types those files lack.
#pragma once

#include <string>
#include <vector>

namespace tonix_test {

struct CorpusProfile {
  std::string name;  // the file's path, or "lcms:" and what the profile shows
  std::vector<unsigned char> image;
  bool generated = false;  // made by Little CMS in the test
};

// Every .icc and .icm file under /usr/share/color, sorted by path.
std::vector<CorpusProfile> InstalledCorpus();
// Profiles made with Little CMS, one or more per tag type the installed files lack.
std::vector<CorpusProfile> LittleCmsCorpus();
// Both.
std::vector<CorpusProfile> Corpus();

}  // namespace tonix_test
