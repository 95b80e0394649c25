"""Tonix for Python: colour profiles (ISO 15076-1, versions 2 and 4) for display-calibration
software, through libtonix.so.1 and ctypes.

    import tonix
    with tonix.create_display_profile(white=(152.1, 160, 174.2), red=(66.2, 34.1, 3.3),
                                      green=(55.9, 113.5, 19), blue=(29.4, 12.5, 151.4),
                                      curves=2.2, luminance=160) as profile:
        profile.save("display.icc")
    print(tonix.summary("display.icc").preferred_description)
"""

from ._lib import lib as _library
from ._lib import read_failure, write_failure
from .curves import Curve, GammaCurve, IdentityCurve, ParametricCurve, TableCurve
from .display import CalibrationError, create_display_profile, display_data, read_calibration
from .errors import (BadIndexError, BadValueError, FailedError, HandleError, NoTagError, SmallBufferError,
                     TagTypeError, TonixError)
from .metadata import Metadata
from .profile import (Attributes, DateTime, Finding, Flags, LocalizedText, LutInfo, Profile, Report, Severity,
                      TagEntry, XYZ, validate_bytes)
from .summary import Header, Summary, TagTableEntry, summary

# The version of the library loaded (the binding's own is the same).
__version__ = _library.version

__all__ = [
    "Attributes", "BadIndexError", "BadValueError", "CalibrationError", "Curve", "DateTime", "FailedError",
    "Finding", "Flags", "GammaCurve", "HandleError", "Header", "IdentityCurve", "LocalizedText", "LutInfo",
    "Metadata", "NoTagError", "ParametricCurve", "Profile", "Report", "Severity", "SmallBufferError", "Summary",
    "TableCurve", "TagEntry", "TagTableEntry", "TagTypeError", "TonixError", "XYZ", "create_display_profile",
    "display_data", "read_calibration", "read_failure", "summary", "validate_bytes", "write_failure",
]
