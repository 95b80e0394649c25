"""`python3 -m tonix info [--json] FILE...`: what `tonix info` prints, from Python."""

import argparse
import json
import os
import sys
from typing import Any, Dict, List, Optional, Sequence, Tuple

from ._lib import lib
from .errors import TonixError
from .profile import Profile
from .summary import Header, NotSummarised, TagTableEntry, read_summary

EXIT_OK, EXIT_FAILURE = 0, 2
_CLASS_NAMES = {"scnr": "input", "mntr": "display", "prtr": "output", "link": "device link", "spac": "colour space",
                "abst": "abstract", "nmcl": "named colour"}
_INTENTS = ("perceptual", "media-relative colorimetric", "saturation", "ICC-absolute colorimetric")

Record = Tuple[bytes, bytes, bytes]  # language, country and text as shown


def _fail(file: str, reason: str) -> None:
    sys.stdout.flush()
    sys.stderr.write("tonix: %s: %s\n" % (file, reason))


def sig_shown(text: str) -> bytes:
    """A signature's four characters, those that are not printable as \\xNN."""
    raw = text.encode("latin-1").rjust(4, b"\0") if text else b"\0\0\0\0"
    out = b""
    for c in raw:
        out += bytes([c]) if 0x20 <= c < 0x7F and c not in b"\\'" else b"\\x%02X" % c
    return out


def quoted(text: bytes) -> bytes:
    """A text in double quotes, with quotes, backslashes and control characters escaped."""
    out = b'"'
    for c in text:
        if c in b'"\\':
            out += b"\\" + bytes([c])
        elif c < 0x20 or c == 0x7F:
            out += b"\\x%02X" % c
        else:
            out += bytes([c])
    return out + b'"'


def _code_shown(code: int) -> bytes:
    return sig_shown((code << 16 | 0x2020).to_bytes(4, "big").decode("latin-1"))[:2]


def _records(raw: List[Tuple[int, int, bytes]]) -> List[Record]:
    return [(_code_shown(language), _code_shown(country), text) for language, country, text in raw]


def _preferred(records: List[Record]) -> Record:
    for record in records:
        if record[0] == b"en" and record[1] == b"US":
            return record
    return records[0]


def _append_records(label: bytes, records: List[Record]) -> bytes:
    if not records:
        return b""
    language, country, text = _preferred(records)
    out = b"  " + label + b": " + quoted(text) + b" (" + language + b"-" + country
    if len(records) > 1:
        out += b", %d languages" % len(records)
    return out + b")\n"


def _hex32(value: int) -> bytes:
    return b"0x%08X" % value


def _created(h: Header, form: str) -> str:
    return form % tuple(h.created)


def info_text(path: bytes, file_size: int, h: Header, tags: List[TagTableEntry], v2: Optional[bytes],
              desc: List[Record], dscm: List[Record]) -> bytes:
    out = path + b"\n"
    if v2 is not None:
        out += b"  description: " + quoted(v2) + b"\n"
    out += _append_records(b"description", desc)
    out += _append_records(b"device description ('dscm')", dscm)
    name = _CLASS_NAMES.get(h.profile_class, "")
    out += b"  class '" + sig_shown(h.profile_class) + b"'" + (b" (" + name.encode() + b")" if name else b"")
    out += b", colour space '" + sig_shown(h.color_space) + b"', PCS '" + sig_shown(h.pcs) + b"', version "
    out += h.version_text.encode() + b"\n"
    out += b"  size %d bytes" % h.size + (b" (the file holds %d)" % file_size if file_size != h.size else b"")
    out += b", created " + _created(h, "%04u-%02u-%02u %02u:%02u:%02u UTC").encode() + b"\n"
    out += b"  CMM '" + sig_shown(h.cmm) + b"', platform '" + sig_shown(h.platform) + b"', manufacturer '"
    out += sig_shown(h.manufacturer) + b"', model " + _hex32(h.model) + b", creator '" + sig_shown(h.creator) + b"'\n"
    out += b"  flags " + _hex32(h.flags) + b", attributes " + _hex32(h.attributes[0]) + _hex32(h.attributes[1])[2:]
    intent = _INTENTS[h.rendering_intent] if h.rendering_intent < 4 else "unknown"
    out += b", rendering intent %d (%s)\n" % (h.rendering_intent, intent.encode())
    out += b"  illuminant X %.4f, Y %.4f, Z %.4f\n" % tuple(h.illuminant)
    out += b"  profile ID " + (h.profile_id.hex().encode() if any(h.profile_id) else b"none") + b"\n"
    out += b"  tags: %d\n" % len(tags)
    for t in tags:
        out += b"    '" + sig_shown(t.signature) + b"' offset %d, %d bytes\n" % (t.offset, t.size)
    return out


def _json_text(raw: bytes) -> str:
    return raw.decode("utf-8", "replace")


def meta_json(path: str, tags: List[TagTableEntry]) -> Optional[Dict[str, str]]:
    """The metadata dictionary as `tonix info --json` gives it: names to values in the tag's
    order, or None when the tag table lists no 'meta' or the profile or its dictionary does not
    read. The summary does not read it: the profile is opened for it, and only then."""
    if not any(t.signature == "meta" for t in tags):
        return None
    try:
        with Profile.open(path) as profile:
            raw = [(name.encode("utf-8", "surrogateescape"), value.encode("utf-8", "surrogateescape"))
                   for name, value in profile.meta.items()]
    except TonixError:
        return None
    return {_json_text(name): _json_text(value) for name, value in raw}


def info_json(path: str, file_size: int, h: Header, tags: List[TagTableEntry], v2: Optional[bytes],
              desc: List[Record], dscm: List[Record]) -> Dict[str, Any]:
    def records_json(records: List[Record]) -> List[Dict[str, str]]:
        return [{"language": _json_text(lang), "country": _json_text(country), "text": _json_text(text)}
                for lang, country, text in records]

    description: Any = None
    if v2 is not None:
        description = {"type": "desc", "text": _json_text(v2)}
    elif desc:
        description = {"type": "mluc", "text": _json_text(_preferred(desc)[2]), "records": records_json(desc)}
    header = {
        "size": h.size, "cmm": _json_text(sig_shown(h.cmm)), "version": h.version_text,
        "class": _json_text(sig_shown(h.profile_class)), "colorSpace": _json_text(sig_shown(h.color_space)),
        "pcs": _json_text(sig_shown(h.pcs)), "created": _created(h, "%04u-%02u-%02uT%02u:%02u:%02uZ"),
        "platform": _json_text(sig_shown(h.platform)), "flags": h.flags,
        "manufacturer": _json_text(sig_shown(h.manufacturer)), "model": h.model,
        "attributes": list(h.attributes), "renderingIntent": h.rendering_intent, "illuminant": list(h.illuminant),
        "creator": _json_text(sig_shown(h.creator)), "profileId": h.profile_id.hex(),
    }
    table = [{"signature": _json_text(sig_shown(t.signature)), "offset": t.offset, "size": t.size} for t in tags]
    return {"file": path, "fileSize": file_size, "header": header, "tags": table, "description": description,
            "deviceDescription": records_json(dscm), "meta": meta_json(path, tags)}


def expand_profile_paths(args: Sequence[str]) -> Tuple[List[str], bool]:
    """The files named, with every .icc and .icm (any case) under a folder named, sorted; links
    to folders are not followed."""
    paths: List[str] = []
    failed = False
    for arg in args:
        if not os.path.isdir(arg):
            paths.append(arg)
            continue
        found = []
        errors: List[OSError] = []
        for folder, _, files in os.walk(arg, onerror=errors.append):
            for name in files:
                full = os.path.join(folder, name)
                if os.path.splitext(name)[1].lower() in (".icc", ".icm") and os.path.isfile(full):
                    found.append(full)
        if errors:
            _fail(arg, "cannot read the folder: " + (errors[0].strerror or str(errors[0])))
            failed = True
        paths += sorted(found, key=os.fsencode)
    return paths, failed


def run_info(args: Sequence[str], as_json: bool) -> int:
    paths, failed = expand_profile_paths(args)
    everything: List[Dict[str, Any]] = []
    first = True
    out = sys.stdout.buffer
    for path in paths:
        try:
            header, tags, v2, desc_raw, dscm_raw = read_summary(path)
        except NotSummarised as e:
            why = e.reason
            _fail(path, why)
            failed = True
            if as_json:
                everything.append({"file": path, "error": why})
            continue
        desc, dscm = _records(desc_raw), _records(dscm_raw)
        try:
            file_size = os.stat(path).st_size
        except OSError:
            file_size = (1 << 64) - 1
        if as_json:
            everything.append(info_json(path, file_size, header, tags, v2, desc, dscm))
            continue
        out.write((b"" if first else b"\n") + info_text(os.fsencode(path), file_size, header, tags, v2, desc, dscm))
        out.flush()
        first = False
    if as_json:
        out.write(json.dumps(everything, indent=2, ensure_ascii=False).encode("utf-8", "surrogateescape") + b"\n")
        out.flush()
    return EXIT_FAILURE if failed else EXIT_OK


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m tonix",
                                     description="Colour profiles from the command line (tonix %s)" % lib.version)
    commands = parser.add_subparsers(dest="command", required=True)
    info = commands.add_parser("info", help="Show the header, tag table and descriptions of profiles, or of every "
                                            ".icc and .icm in folders")
    info.add_argument("files", nargs="+", metavar="FILE", help="Profiles or folders of profiles")
    info.add_argument("--json", action="store_true", help="Print a JSON array, one object per file, with the "
                      "metadata dictionary ('meta') as names and values (the profile is opened for it)")
    args = parser.parse_args(argv)
    try:
        return run_info(args.files, args.json)
    except BrokenPipeError:
        return EXIT_FAILURE
