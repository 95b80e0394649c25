"""Signatures, two-letter codes and texts as they cross between Python and the library."""

from typing import Union

from .errors import ArgumentTypeError, ArgumentValueError

Signature = Union[str, int]

# Texts are UTF-8 in the library. Bytes that are not UTF-8 (old profiles' textual tags may
# hold any bytes) survive the round trip as lone surrogates, as file names do in Python.
_ERRORS = "surrogateescape"


def _packed(value: Union[str, int], size: int, what: str, padded: bool) -> int:
    """Characters packed into a number of `size` bytes, the first in the high byte: an int as it
    is, a text of `size` single-byte characters (fewer, padded with blanks, when `padded`), the
    empty text as 0."""
    if isinstance(value, bool) or not isinstance(value, (int, str)):
        raise ArgumentTypeError("%s is a text or an int, not %r" % (what, value))
    if isinstance(value, int):
        if not 0 <= value < 1 << (8 * size):
            raise ArgumentValueError("%s %d is outside %d bits" % (what, value, 8 * size))
        return value
    if value == "":
        return 0
    try:
        raw = value.encode("latin-1")
    except UnicodeEncodeError:
        raw = b""  # refused below
    if not (len(raw) == size or padded and 0 < len(raw) < size):
        raise ArgumentValueError("%s is %s%d single-byte characters, not %r" % (what, "up to " if padded else "", size, value))
    return int.from_bytes(raw.ljust(size, b" "), "big")


def sig_value(sig: Signature) -> int:
    """A signature as a number: an int as it is, a text of up to four characters padded with
    blanks ("RGB" is 'RGB '), the empty text as 0."""
    return _packed(sig, 4, "a signature", padded=True)


def sig_text(value: int) -> str:
    """A signature as its four characters ('' for 0)."""
    value &= 0xFFFFFFFF
    return "" if value == 0 else value.to_bytes(4, "big").decode("latin-1")


def as_c_int(value: int) -> int:
    """A 32-bit unsigned value as the int the interface's signature arguments take."""
    return value - (1 << 32) if value >= 1 << 31 else value


def code_value(code: Union[str, int]) -> int:
    """A language or country code: two letters ("en") or an int ('' is 0)."""
    return _packed(code, 2, "a language or country code", padded=False)


def code_text(value: int) -> str:
    """A language or country code as its two letters ('' for 0)."""
    return "" if value == 0 else value.to_bytes(2, "big").decode("latin-1")


def encode(text: str, what: str = "text") -> bytes:
    """A text as the library takes it: UTF-8 without 0 characters."""
    if not isinstance(text, str):
        raise ArgumentTypeError("%s must be a str, not %s" % (what, type(text).__name__))
    if "\0" in text:
        raise ArgumentValueError("%s holds a 0 character, which would end it early" % what)
    try:
        return text.encode("utf-8", _ERRORS)
    except UnicodeEncodeError as e:  # a surrogate that stands for no byte
        raise ArgumentValueError("%s holds a lone surrogate %r, which UTF-8 cannot carry" % (
            what, e.object[e.start])) from None


def decode(raw: bytes) -> str:
    return raw.decode("utf-8", _ERRORS)
