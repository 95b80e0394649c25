"""Summaries of profile files: header, tag table and descriptions, read without opening the
profile as a whole."""

import ctypes
from ctypes import byref, c_uint16, c_uint32, c_void_p
from dataclasses import dataclass
from typing import Callable, List, Optional, Tuple

from ._lib import check, lib, read_failure
from ._records import TonixTagInfo
from ._text import code_text, decode, sig_text
from .errors import FailedError, api
from .profile import DateTime, LocalizedText, PathLike, XYZ, _path


@dataclass(frozen=True)
class Header:
    """The 128-byte profile header, decoded; signatures as their four characters ('' for 0)."""

    size: int
    cmm: str
    version: int  # as stored: 0x04200000 is 4.2.0
    profile_class: str
    color_space: str
    pcs: str
    created: DateTime
    magic: str
    platform: str
    flags: int
    manufacturer: str
    model: int
    attributes: Tuple[int, int]  # header bytes 56-59, then 60-63
    rendering_intent: int
    illuminant: XYZ
    creator: str
    profile_id: bytes
    reserved: bytes

    @property
    def version_text(self) -> str:
        """The version as major.minor.bugfix ("4.2.0")."""
        v = self.version
        return "%d.%d.%d" % (v >> 24, (v >> 20) & 0xF, (v >> 16) & 0xF)


@dataclass(frozen=True)
class TagTableEntry:
    """One entry of a file's tag table, as stored."""

    signature: str
    offset: int
    size: int


@dataclass(frozen=True)
class Summary:
    """What `summary` reads from a profile file."""

    header: Header
    tags: List[TagTableEntry]
    description: Optional[str]  # the text of a version 2 'desc' (textDescriptionType)
    descriptions: List[LocalizedText]  # the records of a localised 'desc'
    device_descriptions: List[LocalizedText]  # the records of 'dscm'

    @property
    def preferred_description(self) -> Optional[str]:
        """The description a reader shows: the version 2 text, else the en-US record, else the
        first record; None without one."""
        if self.description is not None:
            return self.description
        for record in self.descriptions:
            if (record.language, record.country) == ("en", "US"):
                return record.text
        return self.descriptions[0].text if self.descriptions else None


def _header(h: "ctypes.Structure") -> Header:
    return Header(h.size, sig_text(h.cmmId), h.version, sig_text(h.deviceClass), sig_text(h.colorSpace),
                  sig_text(h.pcs), DateTime(h.year, h.month, h.day, h.hours, h.minutes, h.seconds),
                  sig_text(h.magic), sig_text(h.platform), h.flags, sig_text(h.manufacturer), h.model,
                  (h.attributes[0], h.attributes[1]), h.renderingIntent,
                  XYZ(h.illuminant.X, h.illuminant.Y, h.illuminant.Z), sig_text(h.creator), bytes(h.profileID),
                  bytes(h.reserved))


def raw_records(summary: int, count: int, get: Callable[..., int]) -> List[Tuple[int, int, bytes]]:
    """The records of a localised description as (language, country, UTF-8 text); a record
    whose text does not read is left out."""
    records = []
    for index in range(count):
        language, country, size = c_uint16(), c_uint16(), c_uint32()
        if get(summary, index, byref(language), byref(country), None, byref(size)) != 0 or size.value == 0:
            continue
        text = ctypes.create_string_buffer(size.value)
        if get(summary, index, byref(language), byref(country), text, byref(size)) != 0:
            continue
        records.append((language.value, country.value, text.raw[: size.value - 1]))
    return records


class NotSummarised(FailedError):
    """A file that does not summarise; `reason` says why."""

    def __init__(self, path: PathLike, reason: str) -> None:
        super().__init__(reason, function="TonixSummaryCreate")
        self.path = path
        self.reason = reason


class _Summary:
    """A summary handle of the library, released on exit."""

    def __init__(self, path: PathLike) -> None:
        self.path = path
        self.handle = c_void_p()

    def __enter__(self) -> int:
        if lib.TonixSummaryCreate(_path(self.path), byref(self.handle)) != 0:
            raise NotSummarised(self.path, why_summary_failed(self.path))
        return self.handle.value or 0

    def __exit__(self, *exc: object) -> None:
        lib.TonixSummaryRelease(self.handle)


def why_summary_failed(path: PathLike) -> str:
    """Why a file does not summarise: why it does not open as a profile, when it does not."""
    handle = ctypes.c_int()
    if lib.TonixOpen(_path(path), byref(handle)) == 0:
        lib.TonixClose(handle.value)
        return "its description ('desc' or 'dscm') does not read"
    return read_failure() or "does not read"


def read_summary(path: PathLike) -> Tuple[Header, List[TagTableEntry], Optional[bytes],
                                          List[Tuple[int, int, bytes]], List[Tuple[int, int, bytes]]]:
    """The summary's parts with texts as bytes and codes as numbers, as the library gives them."""
    with _Summary(path) as s:
        header = _header(lib.TonixSummaryGetHeader(s))
        count = c_uint32()
        check(lib.TonixSummaryGetTagInfo(s, None, byref(count)))
        table = (TonixTagInfo * max(count.value, 1))()
        if count.value:
            check(lib.TonixSummaryGetTagInfo(s, table, byref(count)))
        tags = [TagTableEntry(sig_text(t.signature), t.offset, t.size) for t in table[: count.value]]
        v2 = lib.TonixSummaryGetV2Desc(s)
        desc = raw_records(s, lib.TonixSummaryGetV4DescNum(s), lib.TonixSummaryGetV4DescByIndex)
        dscm = raw_records(s, lib.TonixSummaryGetDscmNum(s), lib.TonixSummaryGetDscmByIndex)
    return header, tags, v2, desc, dscm


@api
def summary(path: PathLike) -> Summary:
    """The header, tag table and descriptions of the profile file at `path`, read straight
    from the file (FailedError saying why when it does not summarise)."""
    header, tags, v2, desc, dscm = read_summary(path)

    def texts(records: List[Tuple[int, int, bytes]]) -> List[LocalizedText]:
        return [LocalizedText(code_text(language), code_text(country), decode(text))
                for language, country, text in records]

    return Summary(header, tags, None if v2 is None else decode(v2), texts(desc), texts(dscm))
