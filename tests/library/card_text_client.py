#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The card text functions of the library as a Python program uses them,
through ctypes, with every buffer sized by the library's own functions (the
header's macros cannot reach Python). The same commands and output as
card_text_client.c:
  card_text_client.py LIBRARY encrypt TYPE NUMBER MONTH YEAR CSC NAME [TODAY_YEAR TODAY_MONTH]
  card_text_client.py LIBRARY decode TEXT
  card_text_client.py LIBRARY kcv
  card_text_client.py LIBRARY keyfiles
With INITIALIZE set, InitializeCryptoInterface is called first.
"""
import ctypes
import os
import sys

OK = 0
FIELD_NUMBER, FIELD_MONTH, FIELD_YEAR, FIELD_CSC, FIELD_NAME = 1, 2, 3, 4, 5
KEY_FILES_STATUS = ["not requested", "waiting", "absent", "loaded", "refused"]

c_char_p, c_size_t, c_int = ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int


def load(path):
    library = ctypes.CDLL(path)
    entry = [c_int] + [c_char_p, c_size_t] * 5
    library.EncryptCardEntry.argtypes = [ctypes.c_char_p, c_size_t] + entry
    library.EncryptCardEntryOn.argtypes = [ctypes.c_char_p, c_size_t] + entry + [c_int, c_int]
    library.DecodeCardText.argtypes = [ctypes.POINTER(c_int)] + [ctypes.c_char_p, c_size_t] * 5 + [c_char_p, c_size_t]
    library.CardTextMessage.argtypes = [c_int]
    library.CardTextMessage.restype = c_char_p
    library.ConfiguredKeyCheckValue.argtypes = [ctypes.c_char_p, c_size_t]
    library.KeyFilesStatus.argtypes = [ctypes.POINTER(c_int), ctypes.c_char_p, c_size_t]
    library.InitializeCryptoInterface.argtypes = []
    for size in ("CardTextBufferSize", "KeyCheckValueBufferSize", "KeyFilesReasonBufferSize"):
        getattr(library, size).argtypes = []
        getattr(library, size).restype = c_size_t
    library.CardFieldBufferSize.argtypes = [c_int]
    library.CardFieldBufferSize.restype = c_size_t
    return library


def report(library, result):
    message = library.CardTextMessage(result)
    print(f"error {result}: {message.decode() if message else '(no message)'}")
    return 1


def encrypt(library, card_type, *fields_and_date):
    fields, date = fields_and_date[:5], [int(value) for value in fields_and_date[5:]]
    arguments = [int(card_type)]
    for field in fields:
        data = field.encode("utf-8")
        arguments += [data, len(data)]
    text = ctypes.create_string_buffer(library.CardTextBufferSize())
    if date:
        result = library.EncryptCardEntryOn(text, len(text), *arguments, *date)
    else:
        result = library.EncryptCardEntry(text, len(text), *arguments)
    if result != OK:
        return report(library, result)
    print(text.value.decode())
    return 0


def decode(library, card_text):
    card_type = c_int(99)
    buffers = [ctypes.create_string_buffer(library.CardFieldBufferSize(field))
               for field in (FIELD_NUMBER, FIELD_MONTH, FIELD_YEAR, FIELD_CSC, FIELD_NAME)]
    arguments = []
    for buffer in buffers:
        arguments += [buffer, len(buffer)]
    data = card_text.encode()
    result = library.DecodeCardText(ctypes.byref(card_type), *arguments, data, len(data))
    if result != OK:
        return report(library, result)
    print(card_type.value, *(buffer.value.decode("utf-8") for buffer in buffers))
    return 0


def key_check_value(library):
    kcv = ctypes.create_string_buffer(library.KeyCheckValueBufferSize())
    result = library.ConfiguredKeyCheckValue(kcv, len(kcv))
    if result != OK:
        return report(library, result)
    print(kcv.value.decode())
    return 0


def key_files(library):
    status = c_int(-1)
    reason = ctypes.create_string_buffer(library.KeyFilesReasonBufferSize())
    if library.KeyFilesStatus(ctypes.byref(status), reason, len(reason)) != OK:
        return 3
    text = reason.value.decode("utf-8", "replace")
    print(KEY_FILES_STATUS[status.value] + (": " + text if text else ""))
    return 0


def main(arguments):
    if len(arguments) < 2:
        return 2
    library = load(arguments[0])
    if "INITIALIZE" in os.environ and library.InitializeCryptoInterface() != OK:
        return 3
    command, rest = arguments[1], arguments[2:]
    if command == "encrypt" and len(rest) in (6, 8):
        return encrypt(library, *rest)
    if command == "decode" and len(rest) == 1:
        return decode(library, rest[0])
    if command == "kcv" and not rest:
        return key_check_value(library)
    if command == "keyfiles" and not rest:
        return key_files(library)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
