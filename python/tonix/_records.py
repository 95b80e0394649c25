"""ctypes mirrors of the records that tonix.h declares.

Each class carries the name of its C record, so that the tests can compare the sizes and field
offsets of every record here with what a C compiler makes of the header.
"""

import ctypes
from ctypes import c_double, c_int32, c_uint8, c_uint16, c_uint32
from typing import Any, List, Tuple


class icDateTimeNumber(ctypes.Structure):
    _fields_ = [
        ("year", c_uint16),
        ("month", c_uint16),
        ("day", c_uint16),
        ("hours", c_uint16),
        ("minutes", c_uint16),
        ("seconds", c_uint16),
    ]


class colour(ctypes.Structure):
    _fields_ = [
        ("spare", c_double * 7),
        ("X", c_double),
        ("Y", c_double),
        ("Z", c_double),
        ("x", c_double),
        ("y", c_double),
        ("spare2", c_double * 6),
    ]


class TonixExtTRCParam(ctypes.Structure):
    _fields_ = [("funcType", c_int32), ("params", c_double * 7)]


def _trc_record(name: str, entries: int) -> type:
    """A tone curve record whose table view holds `entries` samples."""
    curve = type(name + "Curve", (ctypes.Union,), {
        "_fields_": [("gamma", c_double), ("table", c_double * entries), ("param", TonixExtTRCParam)]
    })
    return type(name, (ctypes.Structure,), {"_fields_": [("type", c_int32), ("curve", curve)]})


TonixExtTRC = _trc_record("TonixExtTRC", 256)
TonixExtTRC10bit = _trc_record("TonixExtTRC10bit", 1024)


def _display_data_record(name: str, trc: type) -> type:
    fields: List[Tuple[str, Any]] = [("luminance", c_double)]
    fields += [(c, colour) for c in ("white", "black", "red", "green", "blue")]
    fields += [(c + "TRC", trc) for c in ("red", "green", "blue")]
    return type(name, (ctypes.Structure,), {"_fields_": fields})


TonixExtDisplayData = _display_data_record("TonixExtDisplayData", TonixExtTRC)
TonixExtDisplayData10bit = _display_data_record("TonixExtDisplayData10bit", TonixExtTRC10bit)


class _Illuminant(ctypes.Structure):
    _fields_ = [("X", c_double), ("Y", c_double), ("Z", c_double)]


class TonixHeader(ctypes.Structure):
    _fields_ = [
        ("size", c_uint32),
        ("cmmId", c_uint32),
        ("version", c_uint32),
        ("deviceClass", c_uint32),
        ("colorSpace", c_uint32),
        ("pcs", c_uint32),
        *icDateTimeNumber._fields_,  # the creation date and time, field by field
        ("magic", c_uint32),
        ("platform", c_uint32),
        ("flags", c_uint32),
        ("manufacturer", c_uint32),
        ("model", c_uint32),
        ("attributes", c_uint32 * 2),
        ("renderingIntent", c_uint32),
        ("illuminant", _Illuminant),
        ("creator", c_uint32),
        ("profileID", c_uint8 * 16),
        ("reserved", c_uint8 * 28),
    ]


class TonixTagInfo(ctypes.Structure):
    _fields_ = [("signature", c_uint32), ("offset", c_uint32), ("size", c_uint32)]


# Every record of the interface: the tests compare each with its C twin.
RECORDS = (
    icDateTimeNumber,
    colour,
    TonixExtTRCParam,
    TonixExtTRC,
    TonixExtTRC10bit,
    TonixExtDisplayData,
    TonixExtDisplayData10bit,
    TonixHeader,
    TonixTagInfo,
)
