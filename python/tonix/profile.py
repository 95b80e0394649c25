"""Profiles opened, created or edited through the library: the Profile class."""

import ctypes
import datetime
import enum
import os
import re
import weakref
from ctypes import byref, c_bool, c_double, c_int, c_uint16, c_uint32
from dataclasses import dataclass
from functools import partial
from typing import Any, Callable, List, NamedTuple, Sequence, Tuple, TypeVar, Union, overload

from . import _records
from ._lib import CHANNELS, LUT_SLOTS, LUT_WORDS, XYZ_WORDS, check, lib
from ._text import (Signature, as_c_int, code_text, code_value, decode, encode, read_report, read_sized, sig_text,
                    sig_value)
from .curves import Curve, CurveLike, doubles, read_curve, write_curve
from .errors import FailedError, NoTagError, error_for

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_P = TypeVar("_P", bound="Profile")


class XYZ(NamedTuple):
    X: float
    Y: float
    Z: float


class DateTime(NamedTuple):
    """A header date and time as stored (UTC); `to_datetime()` gives it as a datetime."""

    year: int
    month: int
    day: int
    hours: int
    minutes: int
    seconds: int

    def to_datetime(self) -> datetime.datetime:
        """The moment as an aware datetime in UTC (ValueError for a date that does not exist)."""
        return datetime.datetime(*self, tzinfo=datetime.timezone.utc)

    @classmethod
    def of(cls, when: Union["DateTime", Tuple[int, ...], datetime.datetime]) -> "DateTime":
        """From a datetime (a naive one is taken as UTC) or six numbers."""
        if isinstance(when, datetime.datetime):
            if when.tzinfo is not None:
                when = when.astimezone(datetime.timezone.utc)
            return cls(when.year, when.month, when.day, when.hour, when.minute, when.second)
        return cls(*when)


class Flags(NamedTuple):
    embedded: bool
    dependent: bool


class Attributes(NamedTuple):
    transparency: bool
    matte: bool
    negative: bool
    black_and_white: bool


class TagEntry(NamedTuple):
    """One entry of a profile's tag directory, laid out as the profile would be saved."""

    signature: str
    type: str
    offset: int
    size: int


class LocalizedText(NamedTuple):
    """One text of a text tag; a textual tag of version 2 has one, with empty codes."""

    language: str
    country: str
    text: str


class LutInfo(NamedTuple):
    """The shape of a lookup-table tag."""

    type: str  # 'mft1', 'mft2', 'mAB ' or 'mBA '
    inputs: int
    outputs: int
    grid_points: Tuple[int, ...]  # one per input (0 without a CLUT)
    total_grid_points: int


class Severity(enum.IntEnum):
    NONE = 0
    NOTE = 1
    WARNING = 2
    ERROR = 3


class Finding(NamedTuple):
    severity: Severity
    where: str  # "header", "tag table" or a signature in quotes
    reason: str


@dataclass(frozen=True)
class Report:
    """A check report: its text, one finding a line, and the worst severity found."""

    text: str
    worst: Severity

    @property
    def findings(self) -> List[Finding]:
        found = []
        for line in self.text.splitlines():
            m = _FINDING.match(line)
            if m:
                found.append(Finding(Severity[m.group(1).upper()], m.group(2), m.group(3)))
        return found


_FINDING = re.compile(r"^(error|warning|note): (header|tag table|'(?:[^'\\]|\\x[0-9A-F]{2})*'): (.*)$")


def _path(path: PathLike) -> bytes:
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError("a path cannot hold a 0 byte")
    return raw


def read_failure() -> str:
    """Why the calling thread's last open or read of a profile failed ('' when it succeeded)."""
    return decode(read_report(lib.TonixGetReadFailureSize, lib.TonixGetReadFailure))


def validate_bytes(data: bytes) -> Report:
    """The check report of a profile image, which need not read as a profile."""
    data = bytes(data)
    if len(data) > 0x7FFFFFFF:
        raise ValueError("an image of %d bytes is too large" % len(data))
    worst = c_int()
    text = read_report(partial(lib.TonixGetValidateBytesSize, data, len(data)),
                       lambda buffer, size: int(lib.TonixValidateBytes(data, len(data), buffer, size, byref(worst))))
    return Report(decode(text), Severity(worst.value))


def _lut_function(action: str, tag: Signature, rest: str) -> Callable[..., int]:
    word = LUT_WORDS.get(sig_text(sig_value(tag)))
    if word is None:
        raise ValueError("%r is no lookup-table tag (one of %s)" % (tag, ", ".join(LUT_WORDS)))
    function: Callable[..., int] = getattr(lib, "Tonix%s%sTag%s" % (action, word, rest))
    return function


def _channel_word(channel: str) -> str:
    word = channel.capitalize()
    if word not in CHANNELS:
        raise ValueError("channel %r is none of 'red', 'green', 'blue'" % (channel,))
    return word


def _count(values: Sequence[Any], wanted: int, what: str) -> None:
    if len(values) != wanted:
        raise ValueError("%s takes %d values, not %d" % (what, wanted, len(values)))


_F = TypeVar("_F", bound="_NumberField")


class _NumberField:
    """A header field held as a 32-bit number, read and set through TonixGet<name> and
    TonixSet<name>."""

    def __init__(self, name: str, doc: str) -> None:
        self.name = name
        self.__doc__ = doc

    @overload
    def __get__(self: _F, profile: None, owner: type) -> _F: ...

    @overload
    def __get__(self, profile: "Profile", owner: type) -> Any: ...

    def __get__(self, profile: "Profile | None", owner: type) -> Any:
        return self if profile is None else self.shown(profile._get_int(self.name) & 0xFFFFFFFF)

    def __set__(self, profile: "Profile", value: Any) -> None:
        profile._set_int(self.name, self.stored(value))

    def shown(self, value: int) -> Any:
        return value

    def stored(self, value: Any) -> int:
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("%s is a number, not %r" % (self.name, value))
        if not 0 <= value <= 0xFFFFFFFF:
            raise ValueError("%s %d is outside 32 bits" % (self.name, value))
        return value


class _SigField(_NumberField):
    """A header field held as a signature: its four characters ('' for none); set from a text
    of up to four characters (padded with blanks) or a number."""

    def shown(self, value: int) -> str:
        return sig_text(value)

    def stored(self, value: Any) -> int:
        return sig_value(value)


class Profile:
    """A colour profile held by the library, named by its handle.

    Open one with `Profile.open`, `Profile.from_bytes` or `Profile.new`; close it with `close()`
    or a `with` block (a profile no longer referenced is closed too). Every failure raises a
    `TonixError` subclass named after the library's result code. C code in the same process must
    not call TonixAllClose while Profile objects live: it restarts the handle numbers.
    """

    def __init__(self, handle: int) -> None:
        """Takes ownership of an open handle; use the class methods instead."""
        self._handle = handle
        self._finalizer = weakref.finalize(self, lib.TonixClose, handle)

    # ---- lifecycle ---------------------------------------------------------------------
    @classmethod
    def new(cls: "type[_P]") -> _P:
        """A new profile with a default header (version 4.0, PCS 'Lab ', created now)."""
        handle = c_int()
        check(lib.TonixCreate(byref(handle)))
        return cls(handle.value)

    @classmethod
    def open(cls: "type[_P]", path: PathLike) -> _P:
        """The profile in the file at `path` (FailedError saying why when it does not read)."""
        handle = c_int()
        if lib.TonixOpen(_path(path), byref(handle)) != 0:
            raise FailedError("%s: %s" % (os.fsdecode(path), read_failure() or "does not read"))
        return cls(handle.value)

    @classmethod
    def from_bytes(cls: "type[_P]", data: bytes) -> _P:
        """The profile in an image in memory (FailedError saying why when it does not read)."""
        data = bytes(data)
        if len(data) > 0x7FFFFFFF:
            raise ValueError("an image of %d bytes is too large" % len(data))
        handle = c_int()
        code = lib.TonixCreateWithBytes(data, len(data), byref(handle))
        if code != 0:
            why = read_failure()
            if handle.value != 0:
                lib.TonixClose(handle.value)
            raise FailedError(why or "the bytes do not read as a profile")
        return cls(handle.value)

    @property
    def handle(self) -> int:
        """The library's handle (0 once closed)."""
        return self._handle

    @property
    def closed(self) -> bool:
        return self._handle == 0

    def close(self) -> None:
        """Closes the profile; calls on it then raise HandleError. Closing twice does nothing."""
        if self._handle != 0:
            self._finalizer()
            self._handle = 0

    def __enter__(self: _P) -> _P:
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __repr__(self) -> str:
        return "<tonix.Profile handle %d>" % self._handle if self._handle else "<tonix.Profile closed>"

    def save(self, path: PathLike) -> None:
        """Writes the profile to `path`; a failed save leaves any file there as it was."""
        check(lib.TonixSave(self._handle, _path(path)), "cannot save %s" % os.fsdecode(path))

    def to_bytes(self) -> bytes:
        """The profile's image, as `save` would write it."""
        while True:
            size = self.size
            buffer = ctypes.create_string_buffer(size)
            code = lib.TonixGetBytes(self._handle, buffer, size)
            if code == 0:
                return buffer.raw[: self.size]
            if self.size <= size:  # a real failure, not a profile that grew in between
                raise error_for(code, "the profile cannot be laid out as an image")

    # ---- header ------------------------------------------------------------------------
    def _get_int(self, name: str) -> int:
        value = c_int()
        check(getattr(lib, "TonixGet" + name)(self._handle, byref(value)))
        return int(value.value)

    def _set_int(self, name: str, value: int) -> None:
        check(getattr(lib, "TonixSet" + name)(self._handle, as_c_int(value)))

    cmm = _SigField("CMMType", "The preferred CMM's signature.")
    profile_class = _SigField("ProfClass", "The profile class: 'mntr', 'scnr', 'prtr', ...")
    color_space = _SigField("ColorSpace", "The data colour space: 'RGB ', 'CMYK', ...")
    pcs = _SigField("PCS", "The connection space: 'XYZ ' or 'Lab '.")
    platform = _SigField("Platform", "The primary platform's signature.")
    manufacturer = _SigField("Manufacturer", "The device manufacturer's signature.")
    creator = _SigField("Creator", "The profile creator's signature.")
    model = _NumberField("Model", "The device model, a 32-bit number.")
    rendering_intent = _NumberField("RenderingIntent", "The rendering intent: 0 perceptual, 1 media-relative "
                                                       "colorimetric, 2 saturation, 3 ICC-absolute colorimetric.")

    @property
    def size(self) -> int:
        """The size of the image the profile would be saved as now."""
        return self._get_int("Size")

    @property
    def version(self) -> float:
        """The profile version: 2.0, 2.1, 2.2, 4.0 or 4.2 can be set; a file may hold others."""
        value = c_double()
        check(lib.TonixGetVersion(self._handle, byref(value)))
        return round(value.value, 4)

    @version.setter
    def version(self, value: float) -> None:
        check(lib.TonixSetVersion(self._handle, value), "version %r cannot be set" % (value,))

    @property
    def magic(self) -> str:
        """'acsp' in every profile."""
        return sig_text(self._get_int("Magic") & 0xFFFFFFFF)

    @property
    def created(self) -> DateTime:
        """The creation date and time (UTC); set it from a DateTime, six numbers or a datetime."""
        when = _records.icDateTimeNumber()
        check(lib.TonixGetDateTime(self._handle, byref(when)))
        return DateTime(when.year, when.month, when.day, when.hours, when.minutes, when.seconds)

    @created.setter
    def created(self, value: Union[DateTime, Tuple[int, ...], datetime.datetime]) -> None:
        self._set_created(value)

    def _set_created(self, value: Union[DateTime, Tuple[int, ...], datetime.datetime]) -> None:
        check(lib.TonixSetDateTime(self._handle, _records.icDateTimeNumber(*DateTime.of(value))))

    @property
    def flags(self) -> Flags:
        embedded, dependent = c_bool(), c_bool()
        check(lib.TonixGetFlags(self._handle, byref(embedded), byref(dependent)))
        return Flags(embedded.value, dependent.value)

    @flags.setter
    def flags(self, value: Tuple[bool, bool]) -> None:
        check(lib.TonixSetFlags(self._handle, *(bool(v) for v in Flags(*value))))

    @property
    def attributes(self) -> Attributes:
        values = [c_bool() for _ in range(4)]
        check(lib.TonixGetAttributes(self._handle, *(byref(v) for v in values)))
        return Attributes(*(v.value for v in values))

    @attributes.setter
    def attributes(self, value: Tuple[bool, bool, bool, bool]) -> None:
        check(lib.TonixSetAttributes(self._handle, *(bool(v) for v in Attributes(*value))))

    @property
    def illuminant(self) -> XYZ:
        values = [c_double() for _ in range(3)]
        check(lib.TonixGetIlluminantXYZ(self._handle, *(byref(v) for v in values)))
        return XYZ(*(v.value for v in values))

    @property
    def profile_id(self) -> bytes:
        """The 16 identifier bytes (zero when the profile carries none)."""
        raw = (ctypes.c_uint8 * 16)()
        check(lib.TonixGetProfileID(self._handle, raw))
        return bytes(raw)

    def set_current_datetime(self) -> None:
        """Sets the creation date and time to now."""
        self._set_created(datetime.datetime.now(datetime.timezone.utc))

    # ---- tag directory -----------------------------------------------------------------
    @property
    def tags(self) -> List[TagEntry]:
        """The tag directory, with offsets and sizes as the profile would be saved now."""
        entries = []
        for index in range(self._get_int("NumTag")):
            sig, kind, offset, size = c_int(), c_int(), c_int(), c_int()
            check(lib.TonixGetTagInfo(self._handle, index, byref(sig), byref(kind), byref(offset), byref(size)))
            entries.append(TagEntry(sig_text(sig.value), sig_text(kind.value), offset.value, size.value))
        return entries

    def tag_type(self, tag: Signature) -> str:
        """The type of the tag under `tag` (NoTagError when there is none)."""
        kind = c_int()
        check(lib.TonixGetTagTypeByTagSig(self._handle, as_c_int(sig_value(tag)), byref(kind)), "no tag %r" % tag)
        return sig_text(kind.value)

    def __contains__(self, tag: Signature) -> bool:
        kind = c_int()
        return bool(lib.TonixGetTagTypeByTagSig(self._handle, as_c_int(sig_value(tag)), byref(kind)) == 0)

    def delete_tag(self, tag: Signature) -> None:
        """Removes the tag (nothing happens when there is none)."""
        check(lib.TonixDeleteTag(self._handle, as_c_int(sig_value(tag))))

    # ---- XYZ tags, 'chad' and 'vcgt' ---------------------------------------------------
    def _xyz_word(self, tag: Signature) -> str:
        word = XYZ_WORDS.get(sig_text(sig_value(tag)))
        if word is None:
            raise ValueError("%r is none of the XYZ tags %s" % (tag, ", ".join(XYZ_WORDS)))
        return word

    def xyz(self, tag: Signature) -> XYZ:
        """The first value of an XYZ tag: 'rXYZ', 'gXYZ', 'bXYZ', 'wtpt', 'bkpt' or 'lumi'."""
        values = [c_double() for _ in range(3)]
        check(getattr(lib, "TonixGet%stag" % self._xyz_word(tag))(self._handle, *(byref(v) for v in values)),
              "no XYZ value under %r" % tag)
        return XYZ(*(v.value for v in values))

    def set_xyz(self, tag: Signature, value: Sequence[float]) -> None:
        """Replaces an XYZ tag by one value (X and Z in [-1, 2], Y in [0, 1], except for 'lumi')."""
        _count(value, 3, "an XYZ value")
        check(getattr(lib, "TonixSet%stag" % self._xyz_word(tag))(self._handle, *value), "%r refused %r" % (tag, value))

    def set_white_d50(self) -> None:
        """Sets 'wtpt' to the D50 white."""
        check(lib.TonixSetWTPTtagD50(self._handle))

    def chad(self) -> List[float]:
        """The chromatic adaptation matrix, nine values by rows."""
        values = (c_double * 9)()
        check(lib.TonixGetCHADtag(self._handle, values))
        return list(values)

    def set_chad(self, matrix: Sequence[float]) -> None:
        _count(matrix, 9, "the adaptation matrix")
        check(lib.TonixSetCHADtag(self._handle, doubles(matrix, "the adaptation matrix")))

    def set_vcgt_linear(self) -> None:
        """Replaces any 'vcgt' by a linear video card gamma table."""
        check(lib.TonixSetVCGTTagLiner(self._handle))

    # ---- tone curves -------------------------------------------------------------------
    def trc(self, channel: str) -> Curve:
        """The tone curve of 'red', 'green' or 'blue' ('rTRC', 'gTRC', 'bTRC')."""
        c = _channel_word(channel)
        h = self._handle
        return read_curve(partial(getattr(lib, "TonixGet%sTRCtagInfo" % c), h),
                          partial(getattr(lib, "TonixGet%sTRCtagEntries" % c), h),
                          partial(getattr(lib, "TonixGet%sTRCtagParams" % c), h))

    def set_trc(self, channel: str, curve: CurveLike) -> None:
        """Replaces a channel's tone curve: a curve object, a gamma or a sequence of samples."""
        c = _channel_word(channel)
        h = self._handle
        write_curve(curve, partial(getattr(lib, "TonixSet%sTRCtagIdentity" % c), h),
                    partial(getattr(lib, "TonixSet%sTRCtagGamma" % c), h),
                    partial(getattr(lib, "TonixSet%sTRCtagEntries" % c), h),
                    partial(getattr(lib, "TonixSet%sTRCtagParam" % c), h))

    # ---- texts -------------------------------------------------------------------------
    _TEXT_TAGS = ("desc", "cprt", "dscm")

    def _text_tag(self, tag: Signature) -> str:
        name = sig_text(sig_value(tag))
        if name not in self._TEXT_TAGS:
            raise ValueError("%r is none of the text tags %s" % (tag, ", ".join(self._TEXT_TAGS)))
        return name

    def _mluc_functions(self, name: str) -> Tuple[Callable[..., int], ...]:
        if name == "dscm":
            return (lib.TonixGetNumDSCMtag, lib.TonixGetDSCMtagSizeByIndex, lib.TonixGetDSCMtagByIndex)
        word = name.upper()
        return tuple(getattr(lib, f % word) for f in ("TonixV4GetNum%stag", "TonixV4Get%stagSizeByIndex",
                                                      "TonixV4Get%stagByIndex"))

    def texts(self, tag: Signature) -> List[LocalizedText]:
        """Every text of 'desc', 'cprt' or 'dscm', in every language it holds."""
        name = self._text_tag(tag)
        kind = self.tag_type(name)
        if kind != "mluc":
            word = name.upper()
            text = read_sized(partial(getattr(lib, "TonixV2Get%stagSize" % word), self._handle),
                              partial(getattr(lib, "TonixV2Get%stag" % word), self._handle))
            return [LocalizedText("", "", decode(text))]
        count_of, size_of, get = self._mluc_functions(name)
        records = []
        for index in range(self._counted(count_of)):
            language, country = c_uint16(), c_uint16()
            text = read_sized(partial(size_of, self._handle, index),
                              lambda buffer: get(self._handle, index, byref(language), byref(country), buffer))
            records.append(LocalizedText(code_text(language.value), code_text(country.value), decode(text)))
        return records

    def _counted(self, count_of: Callable[..., int]) -> int:
        count = c_int()
        check(count_of(self._handle, byref(count)))
        return count.value

    def text(self, tag: Signature, language: Union[str, int] = "en", country: Union[str, int] = "US") -> str:
        """The text of 'desc', 'cprt' or 'dscm' with the language and country codes (a version 2
        textual tag has one text, whatever the codes). NoTagError when the tag or the record is
        missing."""
        wanted = (code_value(language), code_value(country))
        records = self.texts(tag)
        if self.tag_type(tag) != "mluc":
            return records[0].text
        for record in records:
            if (code_value(record.language), code_value(record.country)) == wanted:
                return record.text
        raise NoTagError("%r holds no text in %s-%s" % (tag, code_text(wanted[0]), code_text(wanted[1])))

    def set_text(self, tag: Signature, text: str, language: Union[str, int] = "en",
                 country: Union[str, int] = "US") -> None:
        """Sets a text of 'desc', 'cprt' or 'dscm'. Before version 4, 'desc' and 'cprt' are the
        textual tags of version 2 (one text, no codes); otherwise the record with the codes is
        replaced or added."""
        name = self._text_tag(tag)
        raw = encode(text)
        codes = (code_value(language), code_value(country))
        if name == "dscm":
            check(lib.TonixSetDSCMtag(self._handle, *codes, raw))
        elif self.version < 4:
            check(getattr(lib, "TonixV2Set%stag" % name.upper())(self._handle, raw))
        else:
            check(getattr(lib, "TonixV4Set%stag" % name.upper())(self._handle, *codes, raw))

    def delete_text(self, tag: Signature, language: Union[str, int], country: Union[str, int]) -> None:
        """Removes the record with the codes from a localised 'desc' or 'cprt'."""
        name = self._text_tag(tag)
        if name == "dscm":
            raise ValueError("records of 'dscm' cannot be deleted one by one; delete the tag")
        check(getattr(lib, "TonixV4Delete%stag" % name.upper())(self._handle, code_value(language),
                                                                code_value(country)))

    @property
    def description(self) -> str:
        """The description: its en-US text when it has one, else its first ('' without 'desc')."""
        if "desc" not in self:
            return ""
        records = self.texts("desc")
        for record in records:
            if (record.language, record.country) == ("en", "US"):
                return record.text
        return records[0].text if records else ""

    # ---- lookup tables -----------------------------------------------------------------
    def lut_info(self, tag: Signature) -> LutInfo:
        """The type and shape of a lookup-table tag: 'A2B0' ... 'B2A2' or 'gamt'."""
        inputs, total, outputs, kind = c_int(), c_int(), c_int(), c_uint32()
        grid = (c_int * 16)()
        check(_lut_function("Get", tag, "Info")(self._handle, byref(inputs), grid, byref(total), byref(outputs),
                                               byref(kind)))
        return LutInfo(sig_text(kind.value), inputs.value, outputs.value, tuple(grid[: min(inputs.value, 16)]),
                       total.value)

    def set_lut(self, tag: Signature, type: Signature, inputs: int, outputs: int,
                grid_points: Union[int, Sequence[int], None] = None, precision: int = 2) -> None:
        """Makes an empty lookup-table tag of type 'mft1' (lut8), 'mft2' (lut16), 'mAB ' or
        'mBA ': `grid_points` is one grid size for every input or one per input (lut8 and lut16
        take one size; lutAtoB and lutBtoA tags without it have no CLUT); `precision` is the
        CLUT's bytes per sample (1 or 2) of lutAtoB and lutBtoA tags."""
        if isinstance(grid_points, int):
            grid_points = [grid_points] * max(inputs, 1)
        grid = None
        if grid_points is not None:
            if len(grid_points) < min(inputs, 16):
                raise ValueError("%d grid sizes given for %d inputs" % (len(grid_points), inputs))
            grid = (c_int * max(len(grid_points), 1))(*grid_points)
        check(_lut_function("Set", tag, "Basic")(self._handle, inputs, grid, outputs, sig_value(type), precision))

    def _clut_size(self, tag: Signature) -> Tuple[int, int]:
        info = self.lut_info(tag)
        return info.total_grid_points, info.outputs

    @staticmethod
    def _encoding(pcs: bool) -> str:
        return "InLutAtoBType" if pcs else "InLutType"

    def clut(self, tag: Signature, pcs: bool = False) -> Tuple[str, List[Tuple[float, ...]]]:
        """The CLUT's entries, by grid point, each one value per output, and the colour space they
        were decoded by: the profile's PCS for the A2B tags (and for every tag with `pcs`), else its
        data colour space; colour values of 'Lab ' and 'XYZ ' come back as `set_clut` takes them."""
        total, outputs = self._clut_size(tag)
        values, space = (c_double * max(total * outputs, 1))(), c_uint32()
        check(_lut_function("Get", tag, "CLUTEntries" + self._encoding(pcs))(self._handle, byref(space), values))
        return sig_text(space.value), [tuple(values[i * outputs:(i + 1) * outputs]) for i in range(total)]

    def set_clut(self, tag: Signature, entries: Sequence[Sequence[float]], space: Signature = 0) -> None:
        """Sets every CLUT entry, by grid point, each one value per output. Values are in [0, 1],
        except with `space` 'Lab ' or 'XYZ ', where three values of an entry are colour values
        (L 0..100, a and b -128..127; X, Y, Z 0..2) encoded as the tag type stores them."""
        total, outputs = self._clut_size(tag)
        _count(entries, total, "the CLUT")
        flat = [v for entry in entries for v in entry]
        _count(flat, total * outputs, "the CLUT (one value per output and entry)")
        check(_lut_function("Set", tag, "CLUTEntriesInLutType")(self._handle, sig_value(space),
                                                                doubles(flat, "CLUT values")))

    def clut_entry(self, tag: Signature, index: int, pcs: bool = False) -> Tuple[float, ...]:
        """One CLUT entry: a value per output, decoded as by `clut`."""
        _, outputs = self._clut_size(tag)
        values, space = (c_double * max(outputs, 1))(), c_uint32()
        check(_lut_function("Get", tag, "CLUTEntry" + self._encoding(pcs))(self._handle, index, byref(space), values))
        return tuple(values[:outputs])

    def set_clut_entry(self, tag: Signature, index: int, values: Sequence[float], space: Signature = 0) -> None:
        """Sets one CLUT entry, as `set_clut` sets each."""
        _, outputs = self._clut_size(tag)
        _count(values, outputs, "a CLUT entry")
        check(_lut_function("Set", tag, "CLUTEntryInLutType")(self._handle, sig_value(space), index,
                                                              doubles(values, "CLUT values")))

    def _channel_table(self, tag: Signature, side: str, channel: int) -> List[float]:
        count = c_int()
        check(_lut_function("Get", tag, "Num%sChannelEntriesInLutType" % side)(self._handle, channel, byref(count)))
        values = (c_double * max(count.value, 1))()
        check(_lut_function("Get", tag, "%sChannelEntriesInLutType" % side)(self._handle, channel, values))
        return list(values[: count.value])

    def input_table(self, tag: Signature, channel: int) -> List[float]:
        """An input table of a lut8 or lut16 tag."""
        return self._channel_table(tag, "Input", channel)

    def output_table(self, tag: Signature, channel: int) -> List[float]:
        """An output table of a lut8 or lut16 tag."""
        return self._channel_table(tag, "Output", channel)

    def set_input_table(self, tag: Signature, channel: int, values: Sequence[float]) -> None:
        check(_lut_function("Set", tag, "InputChannelInLutType")(self._handle, channel, len(values),
                                                                 doubles(values, "table values")))

    def set_output_table(self, tag: Signature, channel: int, values: Sequence[float]) -> None:
        check(_lut_function("Set", tag, "OutputChannelInLutType")(self._handle, channel, len(values),
                                                                  doubles(values, "table values")))

    def _matrix_kind(self, tag: Signature) -> Tuple[int, str]:
        return (12, "MatrixInLutAtoBType") if self.lut_info(tag).type in ("mAB ", "mBA ") else (9, "MatrixInLutType")

    def lut_matrix(self, tag: Signature) -> List[float]:
        """The tag's matrix by rows: 3x3 for lut8 and lut16 tags, 3x3 then the three offsets
        (12 values) for lutAtoB and lutBtoA tags."""
        count, rest = self._matrix_kind(tag)
        values = (c_double * count)()
        check(_lut_function("Get", tag, rest)(self._handle, values))
        return list(values)

    def set_lut_matrix(self, tag: Signature, matrix: Sequence[float]) -> None:
        count, rest = self._matrix_kind(tag)
        _count(matrix, count, "the matrix of a %r tag" % self.lut_info(tag).type)
        check(_lut_function("Set", tag, rest)(self._handle, doubles(matrix, "matrix values")))

    def _slot(self, slot: str) -> str:
        if slot not in LUT_SLOTS:
            raise ValueError("curve slot %r is none of %s" % (slot, ", ".join(LUT_SLOTS)))
        return slot

    def lut_curve(self, tag: Signature, slot: str, channel: int) -> Curve:
        """A curve of a lookup-table tag: slot 'A', 'M' or 'B' (on lut8 and lut16 tags the output
        tables are the A curves and the input tables the B curves), by channel."""
        s = self._slot(slot)
        h = self._handle
        return read_curve(partial(_lut_function("Get", tag, s + "CurveInfoInLutAtoBType"), h, channel),
                          partial(_lut_function("Get", tag, s + "CurveEntriesInLutAtoBType"), h, channel),
                          partial(_lut_function("Get", tag, s + "CurveParamsInLutAtoBType"), h, channel))

    def set_lut_curve(self, tag: Signature, slot: str, channel: int, curve: CurveLike) -> None:
        s = self._slot(slot)
        h = self._handle
        write_curve(curve, partial(_lut_function("Set", tag, s + "CurveIdentityInLutAtoBType"), h, channel),
                    partial(_lut_function("Set", tag, s + "CurveGammaInLutAtoBType"), h, channel),
                    partial(_lut_function("Set", tag, s + "CurveEntriesInLutAtoBType"), h, channel),
                    partial(_lut_function("Set", tag, s + "CurveParamInLutAtoBType"), h, channel))

    # ---- accounts and checks -----------------------------------------------------------
    def describe(self) -> str:
        """The profile's account: header, tag table and every tag's content."""
        return decode(read_report(partial(lib.TonixGetDescribeSize, self._handle),
                                  partial(lib.TonixDescribe, self._handle)))

    def validate(self) -> Report:
        """The check report of the image the profile would be saved as now."""
        worst = c_int()
        text = read_report(partial(lib.TonixGetValidateSize, self._handle),
                           lambda buffer, size: int(lib.TonixValidate(self._handle, buffer, size, byref(worst))))
        return Report(decode(text), Severity(worst.value))

