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
from typing import Any, Callable, List, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union, overload

from . import _records
from ._lib import CHANNELS, LUT_SLOTS, LUT_WORDS, XYZ_WORDS, check, failure, lib, read_report, read_sized
from ._text import Signature, as_c_int, code_text, code_value, decode, encode, sig_text, sig_value
from ._values import CONVERTERS, array_out, as_uint16, doubles, ints, is_sequence, rows, table
from .curves import Curve, CurveLike, read_curve, write_curve
from .errors import ArgumentTypeError, ArgumentValueError, NoTagError, api, public_api
from .metadata import Metadata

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
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise ArgumentTypeError("a path is a str, bytes or os.PathLike, not %r" % (path,))
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ArgumentValueError("a path cannot hold a 0 byte")
    return raw


def _image(data: bytes) -> bytes:
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise ArgumentTypeError("a profile image is bytes, not %s" % type(data).__name__)
    data = bytes(data)
    if len(data) > 0x7FFFFFFF:
        raise ArgumentValueError("an image of %d bytes is too large" % len(data))
    return data


@api
def validate_bytes(data: bytes) -> Report:
    """The check report of a profile image, which need not read as a profile."""
    data = _image(data)
    worst = c_int()
    text = read_report(partial(lib.TonixGetValidateBytesSize, data, len(data)),
                       lambda buffer, size: int(lib.TonixValidateBytes(data, len(data), buffer, size, byref(worst))))
    return Report(decode(text), Severity(worst.value))


def _lut_function(action: str, tag: Signature, rest: str) -> Callable[..., int]:
    word = LUT_WORDS.get(sig_text(sig_value(tag)))
    if word is None:
        raise ArgumentValueError("%r is no lookup-table tag (one of %s)" % (tag, ", ".join(LUT_WORDS)))
    function: Callable[..., int] = getattr(lib, "Tonix%s%sTag%s" % (action, word, rest))
    return function


_int = CONVERTERS[c_int]


def _channel_word(channel: str) -> str:
    if not isinstance(channel, str):
        raise ArgumentTypeError("a channel is 'red', 'green' or 'blue', not %r" % (channel,))
    word = channel.capitalize()
    if word not in CHANNELS:
        raise ArgumentValueError("channel %r is none of 'red', 'green', 'blue'" % (channel,))
    return word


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
            raise ArgumentTypeError("%s is a number, not %r" % (self.name, value))
        if not 0 <= value <= 0xFFFFFFFF:
            raise ArgumentValueError("%s %d is outside 32 bits" % (self.name, value))
        return value


class _SigField(_NumberField):
    """A header field held as a signature: its four characters ('' for none); set from a text
    of up to four characters (padded with blanks) or a number."""

    def shown(self, value: int) -> str:
        return sig_text(value)

    def stored(self, value: Any) -> int:
        return sig_value(value)


@public_api
class Profile:
    """A colour profile held by the library, named by its handle.

    Open one with `Profile.open`, `Profile.from_bytes` or `Profile.new`; close it with `close()`
    or a `with` block (a profile no longer referenced is closed too). Every failure raises a
    `TonixError` subclass named after the library's result code, whose message names the call,
    its arguments and the library function that refused it. Wrong Python arguments raise
    TypeError or ValueError before the library sees them. A call that fails changes nothing.
    C code in the same process must not call TonixAllClose while Profile objects live: it
    restarts the handle numbers.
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
        check(lib.TonixOpen(_path(path), byref(handle)))
        return cls(handle.value)

    @classmethod
    def from_bytes(cls: "type[_P]", data: bytes) -> _P:
        """The profile in an image in memory (FailedError saying why when it does not read)."""
        data = _image(data)
        handle = c_int()
        code = lib.TonixCreateWithBytes(data, len(data), byref(handle))
        if code != 0:
            error = failure(code)
            if handle.value != 0:
                lib.TonixClose(handle.value)
            raise error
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
        name = "%s.%s" % (type(self).__module__.split(".")[0], type(self).__qualname__)
        if not self._handle:
            return "<%s closed>" % name
        try:
            shown = "class %r, colour space %r, version %s" % (self.profile_class, self.color_space, self.version)
        except Exception:  # a handle that no longer names a profile
            shown = "unreadable"
        return "<%s handle %d: %s>" % (name, self._handle, shown)

    def save(self, path: PathLike) -> None:
        """Writes the profile to `path`; a failed save leaves any file there as it was and says
        why, naming the tag at fault."""
        check(lib.TonixSave(self._handle, _path(path)))

    def to_bytes(self) -> bytes:
        """The profile's image, as `save` would write it."""
        while True:
            size = self.size
            buffer = ctypes.create_string_buffer(size)
            code = lib.TonixGetBytes(self._handle, buffer, size)
            if code == 0:
                return buffer.raw[: self.size]
            error = failure(code)  # before the size query below replaces the reason
            if self.size <= size:  # a real failure, not a profile that grew in between
                raise error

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
        check(lib.TonixSetVersion(self._handle, value))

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
        try:
            when = DateTime.of(value)
        except TypeError:
            raise ArgumentTypeError("a date is a DateTime, six numbers or a datetime, not %r" % (value,)) from None
        fields = [as_uint16(v) for v in when]
        check(lib.TonixSetDateTime(self._handle, _records.icDateTimeNumber(*fields)))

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
        check(lib.TonixGetTagTypeByTagSig(self._handle, as_c_int(sig_value(tag)), byref(kind)))
        return sig_text(kind.value)

    def __contains__(self, tag: Signature) -> bool:
        kind = c_int()
        return bool(lib.TonixGetTagTypeByTagSig(self._handle, as_c_int(sig_value(tag)), byref(kind)) == 0)

    def delete_tag(self, tag: Signature) -> None:
        """Removes the tag (nothing happens when there is none)."""
        check(lib.TonixDeleteTag(self._handle, as_c_int(sig_value(tag))))

    def copy_tag(self, source: "Profile", tag: Signature, as_tag: Optional[Signature] = None) -> None:
        """Puts a copy of `source`'s tag `tag` (any type, as `source` would write it) in this
        profile under `as_tag` (by default the same signature), in place of any tag there; the
        copy shares nothing with its source, which may be this profile. NoTagError when `source`
        has no such tag, TagTypeError when this profile's version does not allow the tag's type
        under `as_tag`."""
        if not isinstance(source, Profile):
            raise ArgumentTypeError("a tag is copied from a Profile, not %s" % type(source).__name__)
        to = sig_value(tag if as_tag is None else as_tag)
        check(lib.TonixCopyTag(source._handle, as_c_int(sig_value(tag)), self._handle, as_c_int(to)))

    @property
    def meta(self) -> Metadata:
        """The metadata dictionary ('meta'): a live mapping of names to values (see Metadata),
        `profile.meta["EDID_md5"]`, `dict(profile.meta)`, `profile.meta.update(...)`."""
        return Metadata(self)

    # ---- XYZ tags, 'chad' and 'vcgt' ---------------------------------------------------
    def _xyz_word(self, tag: Signature) -> str:
        word = XYZ_WORDS.get(sig_text(sig_value(tag)))
        if word is None:
            raise ArgumentValueError("%r is none of the XYZ tags %s" % (tag, ", ".join(XYZ_WORDS)))
        return word

    def xyz(self, tag: Signature) -> XYZ:
        """The first value of an XYZ tag: 'rXYZ', 'gXYZ', 'bXYZ', 'wtpt', 'bkpt' or 'lumi'."""
        values = [c_double() for _ in range(3)]
        check(getattr(lib, "TonixGet%stag" % self._xyz_word(tag))(self._handle, *(byref(v) for v in values)))
        return XYZ(*(v.value for v in values))

    def set_xyz(self, tag: Signature, value: Sequence[float]) -> None:
        """Replaces an XYZ tag by one value (X and Z in [-1, 2], Y in [0, 1], except for 'lumi')."""
        word = self._xyz_word(tag)
        check(getattr(lib, "TonixSet%stag" % word)(self._handle, *doubles(value, "an XYZ value", 3)))

    def set_white_d50(self) -> None:
        """Sets 'wtpt' to the D50 white."""
        check(lib.TonixSetWTPTtagD50(self._handle))

    def chad(self) -> List[float]:
        """The chromatic adaptation matrix, nine values by rows."""
        values = (c_double * 9)()
        check(lib.TonixGetCHADtag(self._handle, values))
        return list(values)

    def set_chad(self, matrix: Sequence[float]) -> None:
        check(lib.TonixSetCHADtag(self._handle, doubles(matrix, "the adaptation matrix", 9)))

    def set_vcgt_linear(self) -> None:
        """Replaces any 'vcgt' by a linear video card gamma table."""
        check(lib.TonixSetVCGTTagLiner(self._handle))

    # ---- tone curves -------------------------------------------------------------------
    def trc(self, channel: str, as_array: bool = False) -> Curve:
        """The tone curve of 'red', 'green' or 'blue' ('rTRC', 'gTRC', 'bTRC'); with `as_array`
        a table's samples come as a numpy array."""
        c = _channel_word(channel)
        h = self._handle
        return read_curve(partial(getattr(lib, "TonixGet%sTRCtagInfo" % c), h),
                          partial(getattr(lib, "TonixGet%sTRCtagEntries" % c), h),
                          partial(getattr(lib, "TonixGet%sTRCtagParams" % c), h), as_array)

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
            raise ArgumentValueError("%r is none of the text tags %s" % (tag, ", ".join(self._TEXT_TAGS)))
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
            raise ArgumentValueError("records of 'dscm' cannot be deleted one by one; delete the tag")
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
        sizes = min(max(_int(inputs), 1), 16)  # the grid sizes the library reads
        given: Any = grid_points
        grid = None
        if is_sequence(given):
            if len(given) < sizes:
                raise ArgumentValueError("%d grid sizes given for %d inputs" % (len(given), inputs))
            grid = ints(given, "grid sizes")
        elif given is not None:
            grid = ints([given] * sizes, "grid sizes")
        check(_lut_function("Set", tag, "Basic")(self._handle, inputs, grid, outputs, sig_value(type), precision))

    @staticmethod
    def _encoding(pcs: bool) -> str:
        return "InLutAtoBType" if pcs else "InLutType"

    def clut(self, tag: Signature, pcs: bool = False, as_array: bool = False) -> Tuple[str, Any]:
        """The CLUT's entries and the colour space they were decoded by: the profile's PCS for
        the A2B tags (and for every tag with `pcs`), else its data colour space; colour values
        of 'Lab ' and 'XYZ ' come back as `set_clut` takes them. The entries are a list by grid
        point of tuples of one value per output or, with `as_array`, a numpy array of shape
        (grid size of input 0, ..., of the last input, outputs)."""
        info = self.lut_info(tag)
        total, outputs = info.total_grid_points, info.outputs
        values, space = (c_double * max(total * outputs, 1))(), c_uint32()
        check(_lut_function("Get", tag, "CLUTEntries" + self._encoding(pcs))(self._handle, byref(space), values))
        entries = array_out(values, info.grid_points + (outputs,)) if as_array else rows(values, total, outputs)
        return sig_text(space.value), entries

    def _clut_space(self, tag: Signature, outputs: int) -> int:
        """The colour space that `clut` decodes the tag's entries by."""
        values, space = (c_double * max(outputs, 1))(), c_uint32()
        check(_lut_function("Get", tag, "CLUTEntryInLutType")(self._handle, 0, byref(space), values))
        return space.value

    def set_clut(self, tag: Signature, entries: Any, space: Optional[Signature] = None) -> None:
        """Sets every CLUT entry: a sequence by grid point of one value per output, or a numpy
        array shaped as `clut` gives it or (grid points, outputs). The values are taken in the
        colour space `clut` reports, or in `space`: values in [0, 1] for '' (the stored
        fractions) and every space but 'Lab ' and 'XYZ ', where three values of an entry are
        colour values (L 0..100, a and b -128..127; X, Y, Z 0..2) encoded as the tag type
        stores them. So what `clut` gives, `set_clut` takes back unchanged."""
        info = self.lut_info(tag)
        shapes = [(info.total_grid_points, info.outputs), info.grid_points + (info.outputs,)]
        values = table(entries, shapes, "the CLUT")
        code = self._clut_space(tag, info.outputs) if space is None else sig_value(space)
        check(_lut_function("Set", tag, "CLUTEntriesInLutType")(self._handle, code, values))

    def clut_entry(self, tag: Signature, index: int, pcs: bool = False) -> Tuple[float, ...]:
        """One CLUT entry: a value per output, decoded as by `clut`."""
        outputs = self.lut_info(tag).outputs
        values, space = (c_double * max(outputs, 1))(), c_uint32()
        check(_lut_function("Get", tag, "CLUTEntry" + self._encoding(pcs))(self._handle, index, byref(space), values))
        return tuple(values[:outputs])

    def set_clut_entry(self, tag: Signature, index: int, values: Sequence[float],
                       space: Optional[Signature] = None) -> None:
        """Sets one CLUT entry, as `set_clut` sets each: what `clut_entry` gives, it takes back
        unchanged."""
        outputs = self.lut_info(tag).outputs
        entry = doubles(values, "a CLUT entry", outputs)
        code = self._clut_space(tag, outputs) if space is None else sig_value(space)
        check(_lut_function("Set", tag, "CLUTEntryInLutType")(self._handle, code, index, entry))

    def _channel_table(self, tag: Signature, side: str, channel: int, as_array: bool) -> Any:
        count = c_int()
        check(_lut_function("Get", tag, "Num%sChannelEntriesInLutType" % side)(self._handle, channel, byref(count)))
        values = (c_double * max(count.value, 1))()
        check(_lut_function("Get", tag, "%sChannelEntriesInLutType" % side)(self._handle, channel, values))
        return array_out(values, (count.value,)) if as_array else list(values[: count.value])

    def input_table(self, tag: Signature, channel: int, as_array: bool = False) -> Any:
        """An input table of a lut8 or lut16 tag: a list, or with `as_array` a numpy array."""
        return self._channel_table(tag, "Input", channel, as_array)

    def output_table(self, tag: Signature, channel: int, as_array: bool = False) -> Any:
        """An output table of a lut8 or lut16 tag: a list, or with `as_array` a numpy array."""
        return self._channel_table(tag, "Output", channel, as_array)

    def _set_channel_table(self, tag: Signature, side: str, channel: int, values: Sequence[float]) -> None:
        table_values = doubles(values, "table values")
        check(_lut_function("Set", tag, "%sChannelInLutType" % side)(self._handle, channel, len(table_values),
                                                                     table_values))

    def set_input_table(self, tag: Signature, channel: int, values: Sequence[float]) -> None:
        self._set_channel_table(tag, "Input", channel, values)

    def set_output_table(self, tag: Signature, channel: int, values: Sequence[float]) -> None:
        self._set_channel_table(tag, "Output", channel, values)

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
        check(_lut_function("Set", tag, rest)(self._handle, doubles(matrix, "the matrix of a %r tag" % (
            self.lut_info(tag).type,), count)))

    def _slot(self, slot: str) -> str:
        if slot not in LUT_SLOTS:
            raise ArgumentValueError("curve slot %r is none of %s" % (slot, ", ".join(LUT_SLOTS)))
        return slot

    def lut_curve(self, tag: Signature, slot: str, channel: int, as_array: bool = False) -> Curve:
        """A curve of a lookup-table tag: slot 'A', 'M' or 'B' (on lut8 and lut16 tags the output
        tables are the A curves and the input tables the B curves), by channel; with `as_array` a
        table's samples come as a numpy array."""
        s = self._slot(slot)
        h = self._handle
        return read_curve(partial(_lut_function("Get", tag, s + "CurveInfoInLutAtoBType"), h, channel),
                          partial(_lut_function("Get", tag, s + "CurveEntriesInLutAtoBType"), h, channel),
                          partial(_lut_function("Get", tag, s + "CurveParamsInLutAtoBType"), h, channel), as_array)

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

