// tonix id: the profile identifier (the MD5 digest of the image with the flags, the rendering
// intent and the identifier itself set to zero) against the one stored; --stamp stores it.
#include <memory>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

int RunId(const std::string& path, bool stamp) {
  ProfileFile file;
  std::string why;
  ProfileId id{};
  if (!ReadProfileFile(path, &file, &why) || !ComputeProfileId(file, &id, &why)) {
    Fail(path, why);
    return kExitFailure;
  }
  // Bytes after the profile would be lost to a stamp, and belong to no profile ID.
  if (!(why = file.SizeMismatch()).empty()) {
    Fail(path, why);
    return kExitFailure;
  }
  const std::string computed = HexText(id.computed, 16);
  std::string text = path + "\n  computed " + computed + "\n  stored   ";
  text += id.storedIsZero ? "none" : HexText(id.stored, 16) + (id.matches ? " (matches)" : " (does not match)");
  text += "\n";
  if (!stamp) {
    Print(text);
    return id.storedIsZero || id.matches ? kExitOk : kExitProblem;
  }
  if (!id.defined) {
    Fail(path, "version " + VersionText(id.version) + " has no profile ID (it came with version 2.4)");
    return kExitFailure;
  }
  if (id.matches) {
    Print(text + "  already stamped\n");
    return kExitOk;
  }
  if (TonixStampProfileID(file.image.data(), static_cast<int>(file.image.size())) != TONIX_OK) {
    Fail(path, "the profile ID cannot be stamped");
    return kExitFailure;
  }
  if (!WriteFileSafely(path, file.image.data(), file.image.size(), &why)) {
    Fail(path, why);
    return kExitFailure;
  }
  Print(text + "  stamped " + computed + "\n");
  return kExitOk;
}

}  // namespace

void AddIdCommand(CLI::App& app, int* status) {
  CLI::App* command =
      app.add_subcommand("id", "Compute a profile's ID and compare it with the stored one; --stamp stores it");
  command->footer(
      "The ID is the MD5 digest of the whole profile with its flags, rendering intent and ID taken as zero; "
      "versions before 2.4 have none. Exit status: 0 when the stored ID matches or none is stored, 1 when it "
      "does not match, 2 on a failure.");
  auto file = std::make_shared<std::string>();
  auto stamp = std::make_shared<bool>(false);
  command->add_option("FILE", *file, "The profile")->required();
  command->add_flag("--stamp", *stamp,
                    "Store the computed ID in the profile's header (version 2.4 or later), replacing the file safely");
  command->callback([=] { *status = RunId(*file, *stamp); });
}

}  // namespace tonix_tool
