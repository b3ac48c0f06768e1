/*
 * Times single calls to EncryptString, DecryptString and SealPlaintext against raw DES or raw
 * AES-256-GCM working on the same plaintext. For DES, CipherCase prepares the buffers of both
 * sides and ends the process if their ciphertexts differ, so no timing starts from unequal work.
 * Each benchmark then hands two lambdas to MeasureAgainstRaw, which reports only our side as the
 * iteration time, so every registration needs UseManualTime. Decryption and sealing are checked
 * after the loop, where a wrong result marks the run as failed instead of ending the process.
 */
#include "against_raw.h"
#include "bench_settings.h"
#include "raw_aes_gcm.h"
#include "support/raw_des.h"

#include "cardtext/authenticated_card_text.h"

#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace veskary::bench {

using test::RawDesCbc;
namespace {

// Default passes null for key and IV, so the calls fall back on the deployment settings. The raw
// side uses the test key in both cases, so those settings must hold the same key and IV or
// CipherCase aborts.
enum class KeySource { Default, Given };

// Text without zero bytes, like a card text, so every byte is encrypted.
std::string SampleText(std::size_t size) {
    const std::string pattern = "0915552022012345555555554444JANE Q CARDHOLDER ";
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        // The index wraps at the end of the pattern, so a longer text repeats it and a text of 38
        // bytes is its first 38 characters.
        text += pattern[text.size() % pattern.size()];
    }
    return text;
}

// Two digits make one byte. An empty text gives an empty vector, which BM_SealCardText uses to
// turn a failed sealing into a size mismatch.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    crypto::HexToBytes(hex.data(), bytes.data(), bytes.size());
    return bytes;
}

// The same bytes for both sides: the zero-padded text, its ciphertext and
// that ciphertext's hex text, checked against each other once.
struct CipherCase {
    explicit CipherCase(std::size_t size, KeySource source)
        : plain(SampleText(size)),
          padded(VESKARY_CRYPTO_PADDED_LENGTH(size)),
          cipher(padded.size()),
          hex(VESKARY_CRYPTO_HEX_BUFFER_SIZE(size), '\0'),
          plainOut(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(2 * padded.size()), '\0'),
          keyHex(source == KeySource::Given ? TestKeyHex() : nullptr),
          ivHex(source == KeySource::Given ? TestIvHex() : nullptr),
          key(FromHex(TestKeyHex())),
          iv(FromHex(TestIvHex())) {
        // The vector starts out zeroed, so the bytes behind the copied text are already the
        // padding.
        std::memcpy(padded.data(), plain.data(), plain.size());
        RawDesCbc(key.data(), iv.data(), padded.data(), cipher.data(), padded.size(), true);
        // Besides checking, this call fills hex, which BM_DecryptString takes as its input.
        // Reading it back through c_str() stops at the terminator, so the spare room in the buffer
        // is not parsed as digits.
        if (EncryptString(plain.c_str(), hex.data(), static_cast<int>(plain.size()), keyHex, ivHex) !=
                VESKARY_CRYPTO_OK ||
            FromHex(hex.c_str()) != cipher) {
            std::cerr << "EncryptString and raw DES disagree at " << size << " bytes\n";
            std::abort();
        }
    }

    // Members are initialised in this order: cipher and plainOut take their sizes from padded, so
    // padded must stay ahead of them.
    std::string plain;
    std::vector<std::uint8_t> padded;
    std::vector<std::uint8_t> cipher;
    std::string hex;
    std::string plainOut;
    // Null for KeySource::Default. The pointers are borrowed, not owned.
    const char* keyHex;
    const char* ivHex;
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> iv;
};

void BM_EncryptString(benchmark::State& state, KeySource source) {
    CipherCase c(static_cast<std::size_t>(state.range(0)), source);
    std::vector<std::uint8_t> rawOut(c.padded.size());
    const int length = static_cast<int>(c.plain.size());
    MeasureAgainstRaw(
        state, CallsPerRound(state.range(0)), state.range(0),
        [&] {
            // The result and the buffer are both marked as used and memory as clobbered, so the
            // compiler can neither drop a call nor merge it with the next one.
            benchmark::DoNotOptimize(EncryptString(c.plain.c_str(), c.hex.data(), length, c.keyHex, c.ivHex));
            benchmark::DoNotOptimize(c.hex.data());
            benchmark::ClobberMemory();
        },
        [&] {
            RawDesCbc(c.key.data(), c.iv.data(), c.padded.data(), rawOut.data(), rawOut.size(), true);
            benchmark::DoNotOptimize(rawOut.data());
            benchmark::ClobberMemory();
        });
}

void BM_DecryptString(benchmark::State& state, KeySource source) {
    CipherCase c(static_cast<std::size_t>(state.range(0)), source);
    std::vector<std::uint8_t> rawOut(c.padded.size());
    // A copy cut at the terminator, so hexLength counts only digits and not the whole buffer.
    const std::string hexIn = c.hex.c_str();
    const int hexLength = static_cast<int>(hexIn.size());
    MeasureAgainstRaw(
        state, CallsPerRound(state.range(0)), state.range(0),
        [&] {
            benchmark::DoNotOptimize(DecryptString(c.plainOut.data(), hexIn.c_str(), hexLength, c.keyHex, c.ivHex));
            benchmark::DoNotOptimize(c.plainOut.data());
            benchmark::ClobberMemory();
        },
        [&] {
            RawDesCbc(c.key.data(), c.iv.data(), c.cipher.data(), rawOut.data(), rawOut.size(), false);
            benchmark::DoNotOptimize(rawOut.data());
            benchmark::ClobberMemory();
        });
    // Only the output of the last call is compared. c_str() ends at the first zero byte, which
    // drops any padding, and this works because SampleText never produces a zero byte.
    if (c.plainOut.c_str() != c.plain) {
        state.SkipWithError("DecryptString did not give the text back");
    }
}

// One card text of the authenticated format, sealed with a fresh nonce and
// written as hex, against raw EVP AES-256-GCM sealing the same plaintext
// under the same key with a fresh nonce of its own: drawing it costs more
// than the sealing, so a raw side without it would not be the same work.
void BM_SealCardText(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<std::size_t>(state.range(0)));
    const auto format = test::AesTestFormat();
    const auto key = test::AesTestKeyBytes();
    std::vector<std::uint8_t> rawText(cardtext::kAuthenticatedOverhead + plain.size());
    // Set once, outside the timing: RawAesGcmSeal authenticates this byte but writes only what
    // follows it.
    rawText[0] = cardtext::kAuthenticatedFormatByte;
    const auto* plainBytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    std::string sealed;
    int sealedResult = VESKARY_CRYPTO_OK;
    MeasureAgainstRaw(
        state, CallsPerRound(state.range(0)), state.range(0),
        [&] {
            // Results are combined with OR, so a failed call is not hidden by a later one that
            // succeeds.
            sealedResult |= format->SealPlaintext(plain, sealed);
            benchmark::DoNotOptimize(sealed);
            benchmark::ClobberMemory();
        },
        [&] {
            RawAesGcmSeal(key.data(), plainBytes, plain.size(), rawText.data());
            benchmark::DoNotOptimize(rawText.data());
            benchmark::ClobberMemory();
        });
    // The same bytes: what ours sealed, the raw side opens.
    const auto text = FromHex(sealedResult == VESKARY_CRYPTO_OK ? sealed : std::string());
    std::vector<std::uint8_t> opened(plain.size());
    // The size is compared first because RawAesGcmOpen subtracts the overhead without checking it,
    // and because opened has room for exactly plain.size() bytes.
    if (text.size() != rawText.size() || !RawAesGcmOpen(key.data(), text.data(), text.size(), opened.data()) ||
        std::string(opened.begin(), opened.end()) != plain) {
        state.SkipWithError("SealPlaintext and raw AES-256-GCM disagree");
    }
}

BENCHMARK(BM_SealCardText)->Arg(38)->UseManualTime();

// 38 bytes is one card text: a 28-character record and a 10-character name.
void CipherSizes(benchmark::internal::Benchmark* benchmark) {
    // CallsPerRound turns these sizes into 1724, 32 and 1 calls per round, so each round handles
    // about 64 KiB on each side.
    benchmark->Arg(38)->Arg(2 * 1024)->Arg(64 * 1024)->UseManualTime();
}

// Each direction runs with both key sources. The raw work is the same for both, so their ratios
// can be compared directly.
BENCHMARK_CAPTURE(BM_EncryptString, DefaultKey, KeySource::Default)->Apply(CipherSizes);
BENCHMARK_CAPTURE(BM_EncryptString, GivenKey, KeySource::Given)->Apply(CipherSizes);
BENCHMARK_CAPTURE(BM_DecryptString, DefaultKey, KeySource::Default)->Apply(CipherSizes);
BENCHMARK_CAPTURE(BM_DecryptString, GivenKey, KeySource::Given)->Apply(CipherSizes);

}  // namespace
}  // namespace veskary::bench
