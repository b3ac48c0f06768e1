// SPDX-License-Identifier: Apache-2.0
// EncryptString and DecryptString with arbitrary texts, lengths, keys and
// IVs, each output compared with OpenSSL's DES and hex text done the plain
// way, and every encryption decrypted again.
#include "fuzz_support.h"

#include "crypto/veskary_crypto.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using veskary::fuzz::InputReader;
using veskary::fuzz::ReferenceBytesToHex;
using veskary::fuzz::ReferenceDesCbc;
using veskary::fuzz::ReferenceHexToBytes;
using veskary::fuzz::Require;

using Bytes = std::vector<std::uint8_t>;

// A key or IV argument: null for the configured one, the hex of eight input
// bytes, or any text at all.
struct KeyArgument {
    std::optional<std::string> text;
    // What the cipher must use, or nothing when the text is too short.
    std::optional<Bytes> bytes;

    const char* get() const { return text ? text->c_str() : nullptr; }
};

KeyArgument TakeKeyArgument(InputReader& input, const char* configuredHex) {
    const std::uint8_t mode = input.Byte();
    KeyArgument argument;
    switch (mode % 3) {
        case 0:
            argument.bytes = ReferenceHexToBytes(configuredHex);
            break;
        case 1: {
            const auto raw = input.Bytes(8);
            Bytes bytes(raw.begin(), raw.end());
            bytes.resize(8);
            std::string hex = ReferenceBytesToHex(bytes);
            if (mode & 0x80) {
                for (char& c : hex) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
            }
            argument.text = hex;
            argument.bytes = bytes;
            break;
        }
        default:
            argument.text = input.Counted();
            if (::strnlen(argument.text->c_str(), 16) == 16) {
                argument.bytes = ReferenceHexToBytes(std::string_view(*argument.text).substr(0, 16));
            }
            break;
    }
    return argument;
}

std::size_t Padded(std::size_t length) { return (length + 7) / 8 * 8; }

// The whole output buffer DecryptString must leave: the plaintext up to its
// first zero byte, zeros after it, including the final byte.
std::vector<char> ExpectedPlainBuffer(const Bytes& plain) {
    std::vector<char> buffer(plain.size() + 1, '\0');
    for (std::size_t i = 0; i < plain.size() && plain[i] != 0; ++i) {
        buffer[i] = static_cast<char>(plain[i]);
    }
    return buffer;
}

void CheckEncrypt(const std::string& text, int length, const KeyArgument& key, const KeyArgument& iv) {
    const bool valid = length >= 0 && key.bytes && iv.bytes;
    std::vector<char> hex(valid ? VESKARY_CRYPTO_HEX_BUFFER_SIZE(static_cast<std::size_t>(length)) : 1, '\x7F');
    // A length short of the text gets only that many bytes, with no
    // terminator, so the sanitizer sees any read past length.
    const bool shortLength = length > 0 && static_cast<std::size_t>(length) < text.size();
    std::vector<char> cut;
    if (shortLength) {
        cut.assign(text.begin(), text.begin() + length);
    }
    const char* const plainText = shortLength ? cut.data() : text.c_str();
    const int result = EncryptString(plainText, hex.data(), length, key.get(), iv.get());
    if (!valid) {
        Require(result == VESKARY_CRYPTO_INVALID_ARGUMENT, "a bad argument was not refused");
        Require(hex[0] == '\x7F', "a refused encryption wrote output");
        return;
    }
    Require(result == VESKARY_CRYPTO_OK, "a valid encryption failed");
    const std::size_t size = Padded(static_cast<std::size_t>(length));
    const std::size_t taken = ::strnlen(text.c_str(), static_cast<std::size_t>(length));
    Bytes plain(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(taken));
    plain.resize(size);
    const auto expected = ReferenceBytesToHex(ReferenceDesCbc(*key.bytes, *iv.bytes, plain, true));
    Require(std::string(hex.data(), hex.size() - 1) == expected && hex.back() == '\0',
            "EncryptString differs from DES-CBC of the zero-padded text");

    std::vector<char> back(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(2 * size), '\x7F');
    Require(DecryptString(back.data(), hex.data(), static_cast<int>(2 * size), key.get(), iv.get()) ==
                VESKARY_CRYPTO_OK,
            "decrypting an encryption failed");
    Require(back == ExpectedPlainBuffer(plain), "the round trip did not give the text back");
}

void CheckDecrypt(const std::string& hexText, int hexLength, const KeyArgument& key, const KeyArgument& iv) {
    const bool valid = hexLength >= 0 && key.bytes && iv.bytes;
    std::vector<char> plain(valid ? VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(static_cast<std::size_t>(hexLength)) : 1, '\x7F');
    const int result = DecryptString(plain.data(), hexText.c_str(), hexLength, key.get(), iv.get());
    if (!valid) {
        Require(result == VESKARY_CRYPTO_INVALID_ARGUMENT, "a bad argument was not refused");
        Require(plain[0] == '\x7F', "a refused decryption wrote output");
        return;
    }
    Require(result == VESKARY_CRYPTO_OK, "a valid decryption failed");
    const std::size_t byteCount = static_cast<std::size_t>(hexLength) / 2;
    const std::size_t present = ::strnlen(hexText.c_str(), 2 * byteCount);
    Bytes cipher = ReferenceHexToBytes(std::string_view(hexText).substr(0, present));
    cipher.resize(Padded(byteCount));
    Require(plain == ExpectedPlainBuffer(ReferenceDesCbc(*key.bytes, *iv.bytes, cipher, false)),
            "DecryptString differs from DES-CBC of the decoded hex text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veskary::fuzz::UseFuzzSettings(veskary::fuzz::MakeTempDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const auto key = TakeKeyArgument(input, veskary::fuzz::TestKeyHex());
    const auto iv = TakeKeyArgument(input, veskary::fuzz::TestIvHex());
    // Lengths around the text's own, past its end and below zero.
    const auto lengthChange = static_cast<std::int8_t>(input.Byte());
    const std::string text = input.Rest();
    const int length = static_cast<int>(text.size()) + lengthChange;
    CheckEncrypt(text, length, key, iv);
    CheckDecrypt(text, length, key, iv);
    return 0;
}
