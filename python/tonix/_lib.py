"""Loads libtonix.so.1, declares the prototypes of the functions the binding calls, and turns
their result codes into exceptions.

The library is found as the dynamic loader finds it (LD_LIBRARY_PATH, the loader cache, an
installed prefix), or at the path in the environment variable TONIX_LIBRARY.
"""

import ctypes
import os
from ctypes import POINTER, c_bool, c_char_p, c_double, c_int, c_uint8, c_uint16, c_uint32, c_void_p
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

from . import _records as r
from ._text import decode
from ._values import CONVERTERS
from .errors import ArgumentTypeError, ArgumentValueError, FailedError, TonixError, api, error_for

SONAME = "libtonix.so.1"

_i, _d, _u16, _u32, _b, _s = c_int, c_double, c_uint16, c_uint32, c_bool, c_char_p
_pi, _pd, _pu16, _pu32, _pb = POINTER(c_int), POINTER(c_double), POINTER(c_uint16), POINTER(c_uint32), POINTER(c_bool)
_pu8 = POINTER(c_uint8)

Prototype = Tuple[str, Any, Sequence[Any]]

# Functions with one copy per tone curve: {c} is Red, Green or Blue.
_CHANNEL_FAMILY: List[Prototype] = [
    ("TonixSet{c}TRCtagIdentity", _i, [_i]),
    ("TonixSet{c}TRCtagGamma", _i, [_i, _d]),
    ("TonixSet{c}TRCtagEntries", _i, [_i, _i, _pd]),
    ("TonixSet{c}TRCtagParam", _i, [_i, c_uint16, _pd]),
    ("TonixGet{c}TRCtagInfo", _i, [_i, _pi, _pu32]),
    ("TonixGet{c}TRCtagEntries", _i, [_i, _pd]),
    ("TonixGet{c}TRCtagParams", _i, [_i, _pu16, _pd]),
]
CHANNELS = ("Red", "Green", "Blue")

# Functions with one copy per XYZ tag: {x} is the tag's word.
_XYZ_FAMILY: List[Prototype] = [
    ("TonixSet{x}tag", _i, [_i, _d, _d, _d]),
    ("TonixGet{x}tag", _i, [_i, _pd, _pd, _pd]),
]
XYZ_WORDS = {"rXYZ": "RedXYZ", "gXYZ": "GreenXYZ", "bXYZ": "BlueXYZ", "wtpt": "WTPT", "bkpt": "BKPT", "lumi": "LUMI"}

# Functions with one copy per lookup-table tag: {w} is the tag word, {s} a curve slot.
_LUT_FAMILY: List[Prototype] = [
    ("TonixSet{w}TagBasic", _i, [_i, _i, _pi, _i, _u32, _i]),
    ("TonixGet{w}TagInfo", _i, [_i, _pi, _pi, _pi, _pi, _pu32]),
    ("TonixSet{w}TagCLUTEntriesInLutType", _i, [_i, _u32, _pd]),
    ("TonixSet{w}TagCLUTEntryInLutType", _i, [_i, _u32, _i, _pd]),
    ("TonixGet{w}TagCLUTEntriesInLutType", _i, [_i, _pu32, _pd]),
    ("TonixGet{w}TagCLUTEntriesInLutAtoBType", _i, [_i, _pu32, _pd]),
    ("TonixGet{w}TagCLUTEntryInLutType", _i, [_i, _i, _pu32, _pd]),
    ("TonixGet{w}TagCLUTEntryInLutAtoBType", _i, [_i, _i, _pu32, _pd]),
    ("TonixSet{w}TagInputChannelInLutType", _i, [_i, _i, _i, _pd]),
    ("TonixSet{w}TagOutputChannelInLutType", _i, [_i, _i, _i, _pd]),
    ("TonixGet{w}TagNumInputChannelEntriesInLutType", _i, [_i, _i, _pi]),
    ("TonixGet{w}TagInputChannelEntriesInLutType", _i, [_i, _i, _pd]),
    ("TonixGet{w}TagNumOutputChannelEntriesInLutType", _i, [_i, _i, _pi]),
    ("TonixGet{w}TagOutputChannelEntriesInLutType", _i, [_i, _i, _pd]),
    ("TonixSet{w}TagMatrixInLutType", _i, [_i, _pd]),
    ("TonixGet{w}TagMatrixInLutType", _i, [_i, _pd]),
    ("TonixSet{w}TagMatrixInLutAtoBType", _i, [_i, _pd]),
    ("TonixGet{w}TagMatrixInLutAtoBType", _i, [_i, _pd]),
]
_LUT_CURVE_FAMILY: List[Prototype] = [
    ("TonixGet{w}Tag{s}CurveInfoInLutAtoBType", _i, [_i, _i, _pi, _pu32]),
    ("TonixGet{w}Tag{s}CurveEntriesInLutAtoBType", _i, [_i, _i, _pd]),
    ("TonixGet{w}Tag{s}CurveParamsInLutAtoBType", _i, [_i, _i, _pu16, _pd]),
    ("TonixSet{w}Tag{s}CurveIdentityInLutAtoBType", _i, [_i, _i]),
    ("TonixSet{w}Tag{s}CurveGammaInLutAtoBType", _i, [_i, _i, _d]),
    ("TonixSet{w}Tag{s}CurveEntriesInLutAtoBType", _i, [_i, _i, _i, _pd]),
    ("TonixSet{w}Tag{s}CurveParamInLutAtoBType", _i, [_i, _i, c_uint16, _pd]),
]
LUT_WORDS = {
    "A2B0": "AToB0", "A2B1": "AToB1", "A2B2": "AToB2",
    "B2A0": "BToA0", "B2A1": "BToA1", "B2A2": "BToA2",
    "gamt": "Gamut",
}
LUT_SLOTS = ("A", "M", "B")

_FUNCTIONS: List[Prototype] = [
    ("TonixLibVersion", _i, []),
    ("TonixCreate", _i, [_pi]),
    ("TonixCreateWithBytes", _i, [c_char_p, _i, _pi]),
    ("TonixOpen", _i, [_s, _pi]),
    ("TonixSave", _i, [_i, _s]),
    ("TonixGetBytes", _i, [_i, c_char_p, _i]),
    ("TonixClose", _i, [_i]),
    ("TonixGetSize", _i, [_i, _pi]),
    ("TonixSetVersion", _i, [_i, _d]),
    ("TonixGetVersion", _i, [_i, _pd]),
    ("TonixSetDateTime", _i, [_i, r.icDateTimeNumber]),
    ("TonixGetDateTime", _i, [_i, POINTER(r.icDateTimeNumber)]),
    ("TonixGetMagic", _i, [_i, _pi]),
    ("TonixSetFlags", _i, [_i, _b, _b]),
    ("TonixGetFlags", _i, [_i, _pb, _pb]),
    ("TonixSetAttributes", _i, [_i, _b, _b, _b, _b]),
    ("TonixGetAttributes", _i, [_i, _pb, _pb, _pb, _pb]),
    ("TonixGetIlluminantXYZ", _i, [_i, _pd, _pd, _pd]),
    ("TonixGetProfileID", _i, [_i, _pu8]),
    ("TonixGetNumTag", _i, [_i, _pi]),
    ("TonixGetTagInfo", _i, [_i, _i, _pi, _pi, _pi, _pi]),
    ("TonixGetTagTypeByTagSig", _i, [_i, _i, _pi]),
    ("TonixDeleteTag", _i, [_i, _i]),
    ("TonixCopyTag", _i, [_i, _i, _i, _i]),
    ("TonixGetMetaCount", _i, [_i, _pi]),
    ("TonixGetMetaNameSize", _i, [_i, _i, _pi]),
    ("TonixGetMetaName", _i, [_i, _i, c_char_p, _i]),
    ("TonixGetMetaValueSize", _i, [_i, _s, _pi]),
    ("TonixGetMetaValue", _i, [_i, _s, c_char_p, _i]),
    ("TonixSetMetaValue", _i, [_i, _s, _s]),
    ("TonixDeleteMetaEntry", _i, [_i, _s]),
    ("TonixV2SetCPRTtag", _i, [_i, _s]),
    ("TonixV2GetCPRTtag", _i, [_i, c_char_p]),
    ("TonixV2SetDESCtag", _i, [_i, _s]),
    ("TonixV2GetDESCtag", _i, [_i, c_char_p]),
    ("TonixV2GetCPRTtagSize", _i, [_i, _pi]),
    ("TonixV2GetDESCtagSize", _i, [_i, _pi]),
    ("TonixV4SetDESCtag", _i, [_i, _u16, _u16, _s]),
    ("TonixV4SetCPRTtag", _i, [_i, _u16, _u16, _s]),
    ("TonixSetDSCMtag", _i, [_i, _u16, _u16, _s]),
    ("TonixV4GetDESCtagByLang", _i, [_i, _u16, _u16, c_char_p]),
    ("TonixV4GetCPRTtagByLang", _i, [_i, _u16, _u16, c_char_p]),
    ("TonixV4GetDESCtagSizeByLang", _i, [_i, _u16, _u16, _pi]),
    ("TonixV4GetCPRTtagSizeByLang", _i, [_i, _u16, _u16, _pi]),
    ("TonixV4GetDESCtagByIndex", _i, [_i, _i, _pu16, _pu16, c_char_p]),
    ("TonixV4GetCPRTtagByIndex", _i, [_i, _i, _pu16, _pu16, c_char_p]),
    ("TonixGetDSCMtagByIndex", _i, [_i, _i, _pu16, _pu16, c_char_p]),
    ("TonixV4GetDESCtagSizeByIndex", _i, [_i, _i, _pi]),
    ("TonixV4GetCPRTtagSizeByIndex", _i, [_i, _i, _pi]),
    ("TonixGetDSCMtagSizeByIndex", _i, [_i, _i, _pi]),
    ("TonixV4GetNumDESCtag", _i, [_i, _pi]),
    ("TonixV4GetNumCPRTtag", _i, [_i, _pi]),
    ("TonixGetNumDSCMtag", _i, [_i, _pi]),
    ("TonixV4DeleteDESCtag", _i, [_i, _u16, _u16]),
    ("TonixV4DeleteCPRTtag", _i, [_i, _u16, _u16]),
    ("TonixSetWTPTtagD50", _i, [_i]),
    ("TonixSetCHADtag", _i, [_i, _pd]),
    ("TonixGetCHADtag", _i, [_i, _pd]),
    ("TonixSetVCGTTagLiner", _i, [_i]),
    ("TonixExtSetHeader", _i, [_i]),
    ("TonixExtSetDesc", _i, [_i, _i, _s, _s]),
    ("TonixExtSetDisplayData", _i, [_i, r.TonixExtDisplayData, _i, _i]),
    ("TonixExtGetDisplayData", _i, [_i, POINTER(r.TonixExtDisplayData)]),
    ("TonixExtGetDisplayData10bit", _i, [_i, POINTER(r.TonixExtDisplayData10bit)]),
    ("TonixExtCreateDisplayProfile", _i, [_i, _s, _s, _i, _i, r.TonixExtDisplayData]),
    ("TonixSummaryCreate", _i, [_s, POINTER(c_void_p)]),
    ("TonixSummaryRelease", None, [c_void_p]),
    ("TonixSummaryGetHeader", r.TonixHeader, [c_void_p]),
    ("TonixSummaryGetTagInfo", _i, [c_void_p, POINTER(r.TonixTagInfo), _pu32]),
    ("TonixSummaryGetV2Desc", c_char_p, [c_void_p]),
    ("TonixSummaryGetV4DescNum", _u32, [c_void_p]),
    ("TonixSummaryGetV4DescByIndex", _i, [c_void_p, _u32, _pu16, _pu16, c_char_p, _pu32]),
    ("TonixSummaryGetDscmNum", _u32, [c_void_p]),
    ("TonixSummaryGetDscmByIndex", _i, [c_void_p, _u32, _pu16, _pu16, c_char_p, _pu32]),
    ("TonixDescribe", _i, [_i, c_char_p, _i]),
    ("TonixGetDescribeSize", _i, [_i, _pi]),
    ("TonixValidate", _i, [_i, c_char_p, _i, _pi]),
    ("TonixGetValidateSize", _i, [_i, _pi]),
    ("TonixValidateBytes", _i, [c_char_p, _i, c_char_p, _i, _pi]),
    ("TonixGetValidateBytesSize", _i, [c_char_p, _i, _pi]),
    ("TonixGetReadFailure", _i, [c_char_p, _i]),
    ("TonixGetReadFailureSize", _i, [_pi]),
    ("TonixGetWriteFailure", _i, [c_char_p, _i]),
    ("TonixGetWriteFailureSize", _i, [_pi]),
]
# Header fields held as one signature or number: TonixGet<name> and TonixSet<name> (the magic
# number has a getter only, above).
HEADER_INT_FIELDS = ("CMMType", "ProfClass", "ColorSpace", "PCS", "Platform", "Manufacturer", "Model",
                     "RenderingIntent", "Creator")
for _field in HEADER_INT_FIELDS:
    _FUNCTIONS += [("TonixSet" + _field, _i, [_i, _i]), ("TonixGet" + _field, _i, [_i, _pi])]

# The builder functions with C++ linkage, by their exported (mangled) names on this platform.
MANGLED: Dict[str, Tuple[str, Any, Sequence[Any]]] = {
    "TonixExtGetRGB": ("_Z14TonixExtGetRGBidddP6colourS0_S0_", _i,
                       [_i, _d, _d, _d, POINTER(r.colour), POINTER(r.colour), POINTER(r.colour)]),
    "TonixExtGetWhite": ("_Z16TonixExtGetWhiteiP6colourPd", _i, [_i, POINTER(r.colour), _pd]),
    "TonixExtGetTRC": ("_Z14TonixExtGetTRCiP11TonixExtTRCS0_S0_", _i,
                       [_i] + [POINTER(r.TonixExtTRC)] * 3),
    "TonixExtGetTRC10bit": ("_Z19TonixExtGetTRC10bitiP16TonixExtTRC10bitS0_S0_", _i,
                            [_i] + [POINTER(r.TonixExtTRC10bit)] * 3),
    "TonixExtSetTRC10bit": ("_Z19TonixExtSetTRC10biti16TonixExtTRC10bitS_S_ddd", _i,
                            [_i] + [r.TonixExtTRC10bit] * 3 + [_d] * 3),
    "TonixExtSetDisplayData10bit": ("_Z27TonixExtSetDisplayData10biti24TonixExtDisplayData10bit28"
                                    "TonixExtBlackLevelReflectionS0_", _i, [_i, r.TonixExtDisplayData10bit, _i, _i]),
}


def prototypes() -> Dict[str, Tuple[Any, Sequence[Any]]]:
    """Every function the binding calls, by its name in tonix.h: (result type, argument types)."""
    table: Dict[str, Tuple[Any, Sequence[Any]]] = {}
    for name, restype, argtypes in _FUNCTIONS:
        table[name] = (restype, argtypes)
    for name, restype, argtypes in _CHANNEL_FAMILY:
        for c in CHANNELS:
            table[name.format(c=c)] = (restype, argtypes)
    for name, restype, argtypes in _XYZ_FAMILY:
        for x in XYZ_WORDS.values():
            table[name.format(x=x)] = (restype, argtypes)
    for w in LUT_WORDS.values():
        for name, restype, argtypes in _LUT_FAMILY:
            table[name.format(w=w)] = (restype, argtypes)
        for s in LUT_SLOTS:
            for name, restype, argtypes in _LUT_CURVE_FAMILY:
                table[name.format(w=w, s=s)] = (restype, argtypes)
    for name, (_, restype, argtypes) in MANGLED.items():
        table[name] = (restype, argtypes)
    return table


class Code(int):
    """A result code other than TONIX_OK, with the name of the function that answered it."""

    function = ""


class Function:
    """A library function that takes Python values: each numeric argument is checked against
    its C type first (TypeError or ValueError, before the library sees it), and a failing
    result code comes back as a Code that names the function."""

    def __init__(self, name: str, function: Any) -> None:
        self.name = name
        self.function = function
        self.converters = [CONVERTERS.get(t) for t in function.argtypes]
        self.codes = function.restype is c_int

    def __call__(self, *args: Any) -> Any:
        if len(args) != len(self.converters):
            raise ArgumentTypeError("%s takes %d arguments, not %d" % (self.name, len(self.converters), len(args)))
        values = list(args)
        for i, convert in enumerate(self.converters):
            if convert is not None:
                try:
                    values[i] = convert(values[i])
                except (ArgumentTypeError, ArgumentValueError) as e:
                    raise type(e)("%s (argument %d of %s)" % (e, i + 1, self.name)) from None
        try:
            result = self.function(*values)
        except ctypes.ArgumentError as e:
            raise ArgumentTypeError("%s: %s" % (self.name, e)) from None
        if self.codes and result != 0:
            result = Code(result)
            result.function = self.name
        return result


class Library:
    """The loaded library: each function of `prototypes()` as an attribute, by its name in tonix.h."""

    def __init__(self, path: str) -> None:
        self.path = path
        self.dll = ctypes.CDLL(path)
        for name, (restype, argtypes) in prototypes().items():
            symbol = MANGLED[name][0] if name in MANGLED else name
            function = getattr(self.dll, symbol)
            function.restype = restype
            function.argtypes = list(argtypes)
            setattr(self, name, Function(name, function))
        version = self.TonixLibVersion()
        if version >> 24 != 1:
            raise ImportError("%s is version %d of the library; this binding needs version 1" % (path, version >> 24))
        self.version = "%d.%d.%d" % (version >> 24, (version >> 16) & 0xFF, version & 0xFFFF)

    def __getattr__(self, name: str) -> Any:
        """Only for names `prototypes()` lacks (the others are attributes): none is there."""
        raise AttributeError("the binding declares no function %s" % name)


def _load() -> Library:
    path = os.environ.get("TONIX_LIBRARY") or SONAME
    try:
        return Library(path)
    except OSError as e:
        raise ImportError("cannot load %s: %s (install the library or set TONIX_LIBRARY to its path)" % (path, e))


lib = _load()


def read_report(size_query: Callable[[Any], int], getter: Callable[[Any, int], int]) -> bytes:
    """A text of the functions that take a buffer and its capacity, sized by `size_query`
    first: the bytes before the final 0 byte."""
    size = ctypes.c_int()
    check(size_query(ctypes.byref(size)))
    buffer = ctypes.create_string_buffer(max(size.value, 1))
    check(getter(buffer, size.value))
    return buffer.raw[: max(size.value - 1, 0)]


def read_sized(size_query: Callable[[Any], int], getter: Callable[[Any], int]) -> bytes:
    """A text of the functions that take a buffer without its capacity."""
    return read_report(size_query, lambda buffer, size: getter(buffer))


@api
def read_failure() -> str:
    """Why the calling thread's last open or read of a profile failed ('' when it succeeded)."""
    return decode(read_report(lib.TonixGetReadFailureSize, lib.TonixGetReadFailure))


@api
def write_failure() -> str:
    """Why the calling thread's last save or serialisation of a profile failed ('' when it
    succeeded)."""
    return decode(read_report(lib.TonixGetWriteFailureSize, lib.TonixGetWriteFailure))


# The functions that say why they failed, and where they say it: those that read a profile, and
# those that lay one out as an image.
_REASONS: Dict[str, Callable[[], str]] = {
    **dict.fromkeys(("TonixOpen", "TonixCreateWithBytes"), read_failure),
    **dict.fromkeys(("TonixSave", "TonixGetBytes", "TonixGetSize", "TonixDescribe", "TonixGetDescribeSize",
                     "TonixValidate", "TonixGetValidateSize"), write_failure),
}


def failure(code: int, message: str = "") -> TonixError:
    """The exception for result code `code`: it names the function that answered it, and
    carries the library's reason when that function gives one (read at once, before another
    call of this thread replaces it). Only TONIX_ERR_FAILED has one: a call refused before it
    reached the profile (a closed handle) leaves the reason of an earlier call."""
    function = getattr(code, "function", "")
    reason: Optional[Callable[[], str]] = _REASONS.get(function) if code == FailedError.code else None
    try:
        why = reason() if reason is not None else ""
    except TonixError:  # no reason to be had: the code alone
        why = ""
    return error_for(int(code), "; ".join(filter(None, (message, why))), function)


def check(code: int, message: str = "") -> None:
    """Raises the exception of result code `code` unless it is TONIX_OK."""
    if code != 0:
        raise failure(code, message)
