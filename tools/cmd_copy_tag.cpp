// tonix copy-tag: a tag of one profile copied into another (a 'vcgt' from a calibration, an
// 'A2B0' from a characterisation), as its type writes it, under its own or another signature.
#include <memory>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

// Copies one tag from a source profile into a destination profile and saves the result, either
// replacing the destination or writing a separate output file. The registered command fills
// CopyTagOptions and its callback hands them to RunCopyTag. RunCopyTag opens both profiles, asks
// the library to copy the tag under the target signature, turns the library's result code into a
// message, and writes only after a successful copy.
struct CopyTagOptions {
  std::string source, sig, dest, as, output;
};

// A signature given as one to four printable characters, padded with blanks ("XYZ" is 'XYZ ').
bool ParseSig(const std::string& text, uint32_t* sig) {
  if (text.empty() || text.size() > 4) return false;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    // Only bytes 0x20 to 0x7E pass; one control or non-ASCII byte rejects the whole signature.
    if (c < 0x20 || c >= 0x7F) return false;
    value = value << 8 | c;
  }
  *sig = value;
  return true;
}

const CLI::Validator kSignature(
    [](std::string& text) {
      uint32_t sig = 0;
      // CLI11 takes an empty string as success and any other string as the error text.
      return ParseSig(text, &sig) ? std::string() : "expected one to four printable characters, got '" + text + "'";
    },
    "SIG");

// The tag type under `sig`, as text.
std::string TypeOf(int h, uint32_t sig) {
  int type = 0;
  TonixGetTagTypeByTagSig(h, static_cast<int>(sig), &type);
  return SigText(static_cast<uint32_t>(type));
}

int RunCopyTag(const CopyTagOptions& o) {
  uint32_t from = 0, to = 0;
  // SIG and --as were both checked by kSignature, so these parses succeed; an empty --as keeps the
  // source signature.
  ParseSig(o.sig, &from);
  ParseSig(o.as.empty() ? o.sig : o.as, &to);
  Profile source, dest;
  ProfileFile destHeader;
  std::string why;
  if (!OpenProfile(o.source, &source, &why)) {
    Fail(o.source, why);
    return kExitFailure;
  }
  // DEST is also read as a raw file, only for the header version that the type-mismatch message
  // reports.
  if (!OpenProfile(o.dest, &dest, &why) || !ReadProfileFile(o.dest, &destHeader, &why, true)) {
    Fail(o.dest, why);
    return kExitFailure;
  }
  const std::string name = "'" + SigText(from) + "'", toName = "'" + SigText(to) + "'";
  // The copy changes only the in-memory destination, and every failure returns before the write
  // below.
  switch (TonixCopyTag(source.get(), static_cast<int>(from), dest.get(), static_cast<int>(to))) {
    case TONIX_OK:
      break;
    case TONIX_ERR_NO_TAG:
      Fail(o.source, "no tag " + name);
      return kExitFailure;
    case TONIX_ERR_TAG_TYPE: {
      Fail(o.dest, "type '" + TypeOf(source.get(), from) + "' is not allowed under " + toName + " in version " +
                       VersionText(destHeader.header.version));
      return kExitFailure;
    }
    default:
      Fail(o.source, "tag " + name + " cannot be copied: it does not write and read again");
      return kExitFailure;
  }
  const std::string& out = o.output.empty() ? o.dest : o.output;
  if (!WriteProfileSafely(dest.get(), out, &why)) {
    Fail(out, why);
    return kExitFailure;
  }
  // The type shown is read back from the destination under the new signature.
  Print(out + ": " + toName + " ('" + TypeOf(dest.get(), to) + "') copied from " + name + " of " + o.source + "\n");
  return kExitOk;
}

}  // namespace

void AddCopyTagCommand(CLI::App& app, int* status) {
  auto options = std::make_shared<CopyTagOptions>();
  CLI::App* command =
      app.add_subcommand("copy-tag", "Copy a tag from one profile into another, replacing any tag there");
  command->footer(
      "The tag is copied as its type writes it; a lookup table or named colours take the colour spaces of "
      "DEST's header. It is refused when DEST's version does not allow its type under the signature. DEST is "
      "replaced safely, or OUT written; on a failure nothing is. SIG is one to four characters ('XYZ' is 'XYZ ').");
  command->add_option("SOURCE", options->source, "The profile to copy from")->required();
  command->add_option("SIG", options->sig, "The tag's signature, e.g. vcgt or A2B0")->required()->check(kSignature);
  command->add_option("DEST", options->dest, "The profile to copy into")->required();
  command->add_option("--as", options->as, "The signature in DEST (default: SIG)")->check(kSignature);
  command->add_option("-o,--output", options->output, "Write the result here instead of replacing DEST");
  // The options are shared so the callback still owns them after this function returns; it runs
  // after parsing and sets the exit status.
  command->callback([options, status] { *status = RunCopyTag(*options); });
}

}  // namespace tonix_tool
