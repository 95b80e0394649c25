"""The binding's declarations against the header: record layouts as a C compiler lays them out,
function prototypes as tonix.h declares them, and the exported names of the functions with C++
linkage."""

import ctypes
import importlib
import os
import re
import shlex
import subprocess
from ctypes import POINTER, c_bool, c_char, c_char_p, c_double, c_int, c_ubyte, c_uint16, c_uint32, c_void_p
from typing import Dict, Iterator, List, NamedTuple, Tuple

import pytest

from conftest import HEADER, program

# By module path: the package's own names may shadow its submodules.
_lib = importlib.import_module("tonix._lib")
_records = importlib.import_module("tonix._records")

# ---- Record layouts ------------------------------------------------------------------------


def field_paths(cls: type, prefix: str = "", base: int = 0) -> Iterator[Tuple[str, int, int]]:
    """(path, offset, size) of every field of `cls`, nested records' fields included."""
    for name, ftype in cls._fields_:
        path, offset = prefix + name, base + getattr(cls, name).offset
        yield path, offset, ctypes.sizeof(ftype)
        if issubclass(ftype, (ctypes.Structure, ctypes.Union)):
            yield from field_paths(ftype, path + ".", offset)


@pytest.fixture(scope="module")
def c_layout(tmp_path_factory) -> Dict[Tuple[str, str], Tuple[int, int]]:
    """{(record, path or ""): (offset or alignment, size)} as the C compiler lays the records out."""
    lines = ["#include <stddef.h>", "#include <stdio.h>", '#include "tonix.h"', "int main(void) {"]
    for cls in _records.RECORDS:
        rec = cls.__name__
        lines.append('printf("%s - %%zu %%zu\\n", (size_t)_Alignof(%s), sizeof(%s));' % (rec, rec, rec))
        for path, _, _ in field_paths(cls):
            lines.append('printf("%s %s %%zu %%zu\\n", offsetof(%s, %s), sizeof(((%s*)0)->%s));' %
                         (rec, path, rec, path, rec, path))
    lines += ["return 0;", "}"]
    work = tmp_path_factory.mktemp("layout")
    (work / "layout.c").write_text("\n".join(lines) + "\n")
    compiler = shlex.split(os.environ.get("TONIX_CC", "cc"))
    source, binary = str(work / "layout.c"), str(work / "layout")
    subprocess.run(compiler + ["-std=c11", "-I", str(HEADER.parent), source, "-o", binary], check=True)
    out = subprocess.run([binary], check=True, capture_output=True, text=True).stdout
    layout = {}
    for line in out.splitlines():
        rec, path, first, size = line.split()
        layout[(rec, "" if path == "-" else path)] = (int(first), int(size))
    return layout


@pytest.mark.parametrize("cls", _records.RECORDS, ids=lambda cls: cls.__name__)
def test_record_layout_matches_the_compiler(cls, c_layout):
    rec = cls.__name__
    wrong: List[str] = []
    if c_layout[(rec, "")] != (ctypes.alignment(cls), ctypes.sizeof(cls)):
        wrong.append("%s: (alignment, size) in C %s, in ctypes %s" %
                     (rec, c_layout[(rec, "")], (ctypes.alignment(cls), ctypes.sizeof(cls))))
    for path, offset, size in field_paths(cls):
        if c_layout[(rec, path)] != (offset, size):
            wrong.append("%s.%s: (offset, size) in C %s, in ctypes %s" % (rec, path, c_layout[(rec, path)],
                                                                           (offset, size)))
    assert not wrong, "\n".join(wrong)


# ---- Prototypes ----------------------------------------------------------------------------


class Declaration(NamedTuple):
    result: str  # normalised C types: "const char*", "TonixSummary**"
    params: Tuple[str, ...]  # arrays as pointers: "unsigned char id[16]" is "unsigned char*"


CXX_MARKER = "functions with C++ linkage"
_DECLARATION = re.compile(r"TONIX_API\s+(?P<result>[^;()]*?[\w*])\s*(?P<name>\w+)\s*\((?P<params>[^)]*)\)\s*;")
_PARAM = re.compile(r"(?P<type>.+?)\s*\b\w+\s*(?P<array>\[\s*\w*\s*\])?")


def c_type(text: str) -> str:
    return re.sub(r"\s*\*\s*", "*", " ".join(text.split()))


def parse_declarations(text: str) -> Dict[str, Declaration]:
    """Every `TONIX_API` function declaration of `text`, by name (comments and directives skipped)."""
    text = re.sub(r"/\*.*?\*/|//[^\n]*", " ", text, flags=re.S)
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("#"))
    declarations = {}
    for m in _DECLARATION.finditer(text):
        params = []
        if m["params"].strip() != "void":
            for param in m["params"].split(","):
                p = _PARAM.fullmatch(param.strip())
                assert p, "cannot read parameter %r of %s" % (param, m["name"])
                params.append(c_type(p["type"]) + ("*" if p["array"] else ""))
        declarations[m["name"]] = Declaration(c_type(m["result"]), tuple(params))
    return declarations


def header_sections() -> Tuple[Dict[str, Declaration], Dict[str, Declaration]]:
    """The header's declarations with C linkage, and those after the C++ linkage heading."""
    lines = HEADER.read_text().splitlines(keepends=True)
    cut = next(i for i, line in enumerate(lines) if CXX_MARKER in line)
    return parse_declarations("".join(lines[:cut])), parse_declarations("".join(lines[cut:]))


C_DECLARATIONS, CXX_DECLARATIONS = header_sections()
DECLARATIONS = {**C_DECLARATIONS, **CXX_DECLARATIONS}

# C type -> the ctypes types a declaration may use for it. Pointers not listed here map to
# POINTER of their pointee's type; records passed or returned by value to their ctypes mirror.
BUFFER = (c_char_p, POINTER(c_char), POINTER(c_ubyte))
CTYPES = {
    "void": (None,),
    "int": (c_int,),
    "double": (c_double,),
    "bool": (c_bool,),
    "unsigned char": (c_ubyte,),
    "uint16_t": (c_uint16,),
    "unsigned short": (c_uint16,),
    "uint32_t": (c_uint32,),
    "icTagTypeSignature": (c_uint32,),
    "icColorSpaceSignature": (c_uint32,),
    "TonixExtBlackLevelReflection": (c_int,),
    "const char*": (c_char_p,),
    "char*": BUFFER,
    "unsigned char*": BUFFER,
    "const unsigned char*": BUFFER,
    "TonixSummary*": (c_void_p,),
    "const TonixSummary*": (c_void_p,),
    "TonixSummary**": (POINTER(c_void_p),),
}


def accepted(ctype: str) -> Tuple[object, ...]:
    if ctype in CTYPES:
        return CTYPES[ctype]
    if ctype.endswith("*"):
        return tuple(POINTER(t) for t in accepted(re.sub(r"^const ", "", ctype[:-1])) if t is not None)
    return tuple(cls for cls in _records.RECORDS if cls.__name__ == ctype)


def ctypes_name(t: object) -> str:
    if isinstance(t, type) and issubclass(t, ctypes._Pointer):
        return "POINTER(%s)" % ctypes_name(t._type_)
    if isinstance(t, type) and issubclass(t, (ctypes.Structure, ctypes.Union)):
        return "%s.%s" % (t.__module__, t.__qualname__)  # a look-alike record names where it comes from
    return getattr(t, "__name__", repr(t))


@pytest.mark.parametrize("name", sorted(_lib.prototypes()))
def test_prototype_matches_the_header(name):
    restype, argtypes = _lib.prototypes()[name]
    assert name in DECLARATIONS, "%s is not declared in %s" % (name, HEADER)
    declared = DECLARATIONS[name]
    assert len(argtypes) == len(declared.params), "%s: the header declares %d parameters, the binding %d" % (
        name, len(declared.params), len(argtypes))
    wrong = []
    for where, ctype, given in [("result", declared.result, restype)] + [
            ("parameter %d" % (i + 1), p, a) for i, (p, a) in enumerate(zip(declared.params, argtypes))]:
        if given not in accepted(ctype):
            wrong.append("%s %s: the header says `%s`, the binding %s (expected one of %s)" %
                         (name, where, ctype, ctypes_name(given), ", ".join(map(ctypes_name, accepted(ctype)))))
    assert not wrong, "\n".join(wrong)


# ---- Functions with C++ linkage ------------------------------------------------------------


@pytest.fixture(scope="module")
def demangled() -> Dict[str, str]:
    """{mangled name: its demangled signature with spaces normalised}."""
    names = [symbol for symbol, _, _ in _lib.MANGLED.values()]
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", check=True, capture_output=True,
                         text=True).stdout
    return {n: re.sub(r"\s*,\s*", ", ", c_type(d)) for n, d in zip(names, out.splitlines())}


def test_every_cxx_function_is_mangled():
    assert CXX_DECLARATIONS, "no declaration after the line naming %r in %s" % (CXX_MARKER, HEADER)
    assert sorted(set(CXX_DECLARATIONS) - set(_lib.MANGLED)) == []


@pytest.mark.parametrize("name", sorted(_lib.MANGLED))
def test_mangled_name_matches_the_header(name, demangled):
    symbol = _lib.MANGLED[name][0]
    assert name in CXX_DECLARATIONS, "%s is not declared with C++ linkage in %s" % (name, HEADER)
    expected = "%s(%s)" % (name, ", ".join(CXX_DECLARATIONS[name].params))
    assert demangled[symbol] == expected, "%s: %s demangles to %s" % (name, symbol, demangled[symbol])
    assert hasattr(ctypes.CDLL(program("TONIX_LIBRARY")), symbol), "%s: the library does not export %s" % (name,
                                                                                                           symbol)
