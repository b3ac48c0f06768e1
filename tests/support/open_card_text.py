#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Opens a card text of format aes-256-gcm with Python's cryptography
package, which shares no code with Veskary, and prints the record put back
in order and the name, one to a line.

Usage: open_card_text.py KEY_HEX TABLE CARD_TEXT
TABLE is the 'scramble' value, e.g. 5,12,1,...
"""
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

FORMAT_BYTE = b"\x02"
NONCE_SIZE = 12
RECORD_LENGTH = 28


def main():
    key_hex, table_text, card_text = sys.argv[1:4]
    if card_text != card_text.upper():
        sys.exit("not uppercase hex")
    text = bytes.fromhex(card_text)
    if text[:1] != FORMAT_BYTE:
        sys.exit("not format 2")
    nonce = text[1 : 1 + NONCE_SIZE]
    plain = AESGCM(bytes.fromhex(key_hex)).decrypt(nonce, text[1 + NONCE_SIZE :], FORMAT_BYTE)
    plain = plain.decode("latin-1")
    table = [int(position) for position in table_text.split(",")]
    record = [""] * RECORD_LENGTH
    for index, position in enumerate(table):
        record[position - 1] = plain[index]
    print("".join(record))
    print(plain[RECORD_LENGTH:])


if __name__ == "__main__":
    main()
