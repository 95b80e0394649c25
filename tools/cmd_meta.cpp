// tonix meta: the entries of a profile's metadata dictionary ('meta'), where calibration and
// colour-management software keep names and values; lists, gets, sets and deletes them.
#include <cstdio>
#include <memory>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

// Lists, reads, sets or deletes entries of a profile's metadata dictionary. The command fills
// MetaOptions, and its callback records whether NAME and VALUE were given. RunMeta then opens the
// profile and picks Edit when there are deletions or a value, Get when there is only a name, and
// List otherwise. Edit makes every change on the open profile in memory. It writes the file, or
// the -o output, only after all of them have succeeded.
struct MetaOptions {
  std::string file;
  std::string name, value;
  bool hasName = false, hasValue = false;
  std::vector<std::string> deleted;
  std::string output;  // "" for the file itself
};

int List(const MetaOptions& o, int h) {
  std::vector<MetaEntry> entries;
  std::string why;
  const int code = ReadMeta(h, &entries, &why);
  // A profile without a 'meta' tag lists nothing and still succeeds.
  if (code != TONIX_OK && code != TONIX_ERR_NO_TAG) {
    Fail(o.file, why);
    return kExitFailure;
  }
  std::string text;
  for (const MetaEntry& e : entries) text += Quoted(e.name) + " = " + Quoted(e.value) + "\n";
  Print(text);
  return kExitOk;
}

int Get(const MetaOptions& o, int h) {
  std::string value, why;
  const char* name = o.name.c_str();
  const int code = ReadLibraryBytes([&](int* bytes) { return TonixGetMetaValueSize(h, name, bytes); },
                                    [&](char* text, int size) { return TonixGetMetaValue(h, name, text, size); },
                                    &value);
  if (code == TONIX_OK) {
    Print(Escaped(value) + "\n");
    return kExitOk;
  }
  std::vector<MetaEntry> entries;
  // When the value cannot be read, a missing tag or a dictionary that reads fine means the name is
  // absent; otherwise ReadMeta's reason is reported.
  if (code == TONIX_ERR_NO_TAG || ReadMeta(h, &entries, &why) == TONIX_OK) why = "no entry named " + Quoted(o.name);
  Fail(o.file, why);
  return kExitFailure;
}

// Sets or deletes, then writes the file only when every change was made.
int Edit(const MetaOptions& o, int h) {
  std::string why, done;
  std::vector<MetaEntry> entries;
  // The type of a 'meta' tag that is not a dictionary is the reason every change fails.
  if (ReadMeta(h, &entries, &why) == TONIX_ERR_TAG_TYPE) {
    Fail(o.file, why);
    return kExitFailure;
  }
  // Deletions run in order, and the first name that cannot be deleted ends the command before
  // anything is written.
  for (const std::string& name : o.deleted) {
    if (TonixDeleteMetaEntry(h, name.c_str()) != TONIX_OK) {
      Fail(o.file, "no entry named " + Quoted(name));
      return kExitFailure;
    }
    done += (done.empty() ? "deleted " : ", ") + Quoted(name);
  }
  if (o.hasValue) {
    const std::string& value = o.value;
    // Checked here because NAME may be given as an empty string.
    if (o.name.empty()) {
      Fail(o.file, "an entry's name cannot be empty");
      return kExitFailure;
    }
    // entries was read before any change; the unchanged-value shortcut applies only when writing
    // in place, since -o still asks for a file.
    for (const MetaEntry& e : entries) {
      if (e.name == o.name && e.value == value && o.output.empty()) {
        Print(o.file + ": " + Quoted(o.name) + " is " + Quoted(value) + " already; the file is left as it was\n");
        return kExitOk;
      }
    }
    if (TonixSetMetaValue(h, o.name.c_str(), value.c_str()) != TONIX_OK) {
      Fail(o.file, "cannot set " + Quoted(o.name) + ": names and values are texts in UTF-8");
      return kExitFailure;
    }
    done = "set " + Quoted(o.name) + " = " + Quoted(value);
  }
  const std::string& out = o.output.empty() ? o.file : o.output;
  if (!WriteProfileSafely(h, out, &why)) {
    Fail(out, why);
    return kExitFailure;
  }
  Print(out + ": " + done + "\n");
  return kExitOk;
}

int RunMeta(const MetaOptions& o) {
  Profile profile;
  std::string why;
  if (!OpenProfile(o.file, &profile, &why)) {
    Fail(o.file, why);
    return kExitFailure;
  }
  if (!o.deleted.empty() || o.hasValue) return Edit(o, profile.get());
  // -o goes only with a change, so it is refused when listing or getting.
  if (!o.output.empty()) {
    Fail(o.output, "nothing to write: -o goes with a change (NAME VALUE or --delete NAME)");
    return kExitFailure;
  }
  return o.hasName ? Get(o, profile.get()) : List(o, profile.get());
}

}  // namespace

void AddMetaCommand(CLI::App& app, int* status) {
  auto options = std::make_shared<MetaOptions>();
  CLI::App* command = app.add_subcommand(
      "meta", "List, get, set or delete entries of a profile's metadata dictionary ('meta')");
  command->footer(
      "Without NAME every entry is listed, \"name\" = \"value\", one a line in the dictionary's order; a name "
      "given twice in the file is listed once, with the value of its first entry, which is the one read and set. "
      "With NAME its value is printed; with NAME VALUE it is set (an entry added comes last; a profile without a "
      "dictionary gets one). --delete removes every entry of a name. A change replaces the file safely, or "
      "writes OUT; nothing is written unless every change is made. Names and values are UTF-8.");
  command->add_option("FILE", options->file, "The profile")->required();
  CLI::Option* name = command->add_option("NAME", options->name, "The entry's name");
  CLI::Option* value = command->add_option("VALUE", options->value, "The value to set")->needs(name);
  // Excluding NAME, with VALUE needing NAME, keeps deleting and setting apart in one run;
  // allow_extra_args(false) makes each --delete take a single name.
  command->add_option("--delete", options->deleted, "Delete the entries of this name (may be given again)")
      ->excludes(name)
      ->allow_extra_args(false);
  command->add_option("-o,--output", options->output, "Write the changed profile here instead of replacing FILE");
  command->callback([options, status, name, value] {
    // count() is read here because it is known only after parsing; an empty NAME or VALUE still
    // counts as given.
    options->hasName = name->count() > 0;
    options->hasValue = value->count() > 0;
    *status = RunMeta(*options);
  });
}

}  // namespace tonix_tool
