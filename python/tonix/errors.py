"""The exceptions that stand for the library's result codes."""

from typing import Dict, Type


class TonixError(Exception):
    """A call into the library failed; `code` is its result code, `code_name` the code's name."""

    code = -1
    code_name = ""

    def __init__(self, message: str = "", code: int = -1) -> None:
        if code >= 0:
            self.code = code
        super().__init__(message or self.code_name or "the library reported code %d" % self.code)


class FailedError(TonixError):
    """TONIX_ERR_FAILED: a required value is missing, or the operation failed."""

    code, code_name = 1, "TONIX_ERR_FAILED"


class HandleError(TonixError):
    """TONIX_ERR_HANDLE: the profile is closed."""

    code, code_name = 2, "TONIX_ERR_HANDLE"


class NoTagError(TonixError, LookupError):
    """TONIX_ERR_NO_TAG: no such tag, or no such record or curve in it."""

    code, code_name = 3, "TONIX_ERR_NO_TAG"


class TagTypeError(TonixError):
    """TONIX_ERR_TAG_TYPE: the tag is of another type than the operation needs."""

    code, code_name = 4, "TONIX_ERR_TAG_TYPE"


class BadValueError(TonixError, ValueError):
    """TONIX_ERR_VALUE: the library does not take a value given to it."""

    code, code_name = 5, "TONIX_ERR_VALUE"


class BadIndexError(TonixError, IndexError):
    """TONIX_ERR_INDEX: an entry, channel or record index outside its table."""

    code, code_name = 6, "TONIX_ERR_INDEX"


class SmallBufferError(TonixError):
    """TONIX_ERR_SMALL_BUFFER: a buffer too small (the binding sizes its buffers, so this is rare)."""

    code, code_name = 8, "TONIX_ERR_SMALL_BUFFER"


ERRORS: Dict[int, Type[TonixError]] = {
    e.code: e for e in (FailedError, HandleError, NoTagError, TagTypeError, BadValueError, BadIndexError, SmallBufferError)
}


def error_for(code: int, message: str = "") -> TonixError:
    """The exception for result code `code`."""
    kind = ERRORS.get(code)
    return kind(message) if kind is not None else TonixError(message, code)
