#include "against_raw.h"
#include "bench_settings.h"
#include "raw_aes_gcm.h"
#include "support/raw_des.h"

#include "cardtext/authenticated_card_text.h"

#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::bench {

using test::RawDesCbc;
namespace {

// Many card texts as they would arrive in a file, all in memory: the hex
// texts back to back, and the same ciphertext as bytes for raw DES.
struct CardTexts {
    std::string hex;
    // In the authenticated format these bytes include the format byte, nonce and tag around the
    // ciphertext.
    std::vector<std::uint8_t> cipher;
    // Where each text starts in hex; cipher offsets are half of these.
    std::vector<std::size_t> starts;

    // starts holds one entry more than there are texts, the last being the end of hex.
    // MakeCardTexts pushes the leading 0 before anything else, so an empty set counts 0 instead of
    // wrapping around.
    std::size_t Count() const { return starts.size() - 1; }
    // The view points into hex, so it is valid only while hex is alive and unchanged.
    std::string_view Hex(std::size_t i) const { return std::string_view(hex).substr(starts[i], starts[i + 1] - starts[i]); }
};

// Builds a number that passes the Luhn check: prefix 4 with 16 digits, or 13 for about a quarter
// of those, otherwise prefix 51 to 55 with 16 digits. The last place is left free for the check
// digit.
std::string CardNumber(std::mt19937& random) {
    const bool visa = random() % 2 == 0;
    const std::size_t length = visa && random() % 4 == 0 ? 13 : 16;
    std::string number = visa ? "4" : std::to_string(51 + random() % 5);
    while (number.size() < length - 1) {
        number += static_cast<char>('0' + random() % 10);
    }
    // The check digit that makes the Luhn sum a multiple of ten.
    int sum = 0;
    // i counts from the right, and the check digit is not there yet, so i = 0 is its neighbour and
    // is doubled. For 4 followed by fourteen 1s, the even places give 7 * 2 + 8 = 22 and the odd
    // ones 7, a sum of 29 and so the check digit 1.
    for (std::size_t i = 0; i < number.size(); ++i) {
        int digit = number[number.size() - 1 - i] - '0';
        if (i % 2 == 0) {
            // Subtracting 9 equals adding the two digits of the product: 8 doubles to 16, which
            // counts as 7.
            digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        }
        sum += digit;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return number + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Name(std::mt19937& random) {
    // The length is 3 to 26 characters.
    std::string name(3 + random() % 24, ' ');
    for (char& c : name) {
        c = static_cast<char>(random() % 7 == 0 ? ' ' : 'A' + random() % 26);
    }
    // Overwrites a possible blank, so a name never starts with a space or consists of spaces
    // alone.
    name.front() = 'A';
    return name;
}

// The same entries for either format: the same seed gives the same cards.
CardTexts MakeCardTexts(std::size_t count, const cardtext::Deployment& deployment) {
    std::mt19937 random(20261215);
    CardTexts texts;
    texts.starts.push_back(0);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = CardNumber(random);
        char record[40];
        std::snprintf(record, sizeof record, "09%c%04u%03u%02u%s", number[0] == '4' ? '1' : '0',
                      2027 + static_cast<unsigned>(random() % 10), static_cast<unsigned>(random() % 1000),
                      1 + static_cast<unsigned>(random() % 12), number.c_str());
        if (deployment.format->Seal(record, Name(random), deployment.table, text) != VESKARY_CRYPTO_OK) {
            std::cerr << "cannot make the card texts\n";
            std::abort();
        }
        texts.hex += text;
        texts.starts.push_back(texts.hex.size());
        const std::size_t at = texts.cipher.size();
        texts.cipher.resize(at + text.size() / 2);
        crypto::HexToBytes(text.data(), texts.cipher.data() + at, text.size() / 2);
    }
    return texts;
}

// The peak never falls during the life of the process, so a difference of two readings shows only
// growth beyond everything used before, earlier benchmarks included.
long PeakResidentKib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The receiving side of veskary-cli decode, one card text after another,
// against raw DES decrypting the same ciphertext bytes with its key
// schedule built for each text.
void BM_DecodeCardTexts(benchmark::State& state) {
    const auto deployment = test::TestDeployment();
    const auto texts = MakeCardTexts(static_cast<std::size_t>(state.range(0)), deployment);
    const cardtext::CardTextDecoder decoder(deployment);
    std::uint8_t key[8];
    std::uint8_t iv[8];
    crypto::HexToBytes(TestKeyHex(), key, sizeof key);
    crypto::HexToBytes(TestIvHex(), iv, sizeof iv);
    std::vector<std::uint8_t> rawOut(64 * 1024);
    std::size_t decoded = 0;
    const long residentBefore = PeakResidentKib();
    MeasureAgainstRaw(
        state, 1, static_cast<std::int64_t>(texts.hex.size()),
        [&] {
            decoded = 0;
            for (std::size_t i = 0; i < texts.Count(); ++i) {
                const auto result = decoder.Decode(texts.Hex(i));
                decoded += result.card.has_value();
                benchmark::DoNotOptimize(result);
            }
        },
        [&] {
            for (std::size_t i = 0; i < texts.Count(); ++i) {
                const std::size_t at = texts.starts[i] / 2;
                const std::size_t size = texts.starts[i + 1] / 2 - at;
                RawDesCbc(key, iv, texts.cipher.data() + at, rawOut.data(), size, false);
                benchmark::DoNotOptimize(rawOut.data());
                benchmark::ClobberMemory();
            }
        });
    const double lines = static_cast<double>(texts.Count());
    state.counters["ours_ns_per_text"] = state.counters["ours_ns"] / lines;
    state.counters["raw_ns_per_text"] = state.counters["raw_ns"] / lines;
    state.counters["peak_rss_growth_kib"] = static_cast<double>(PeakResidentKib() - residentBefore);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.Count()));
    if (decoded != texts.Count()) {
        state.SkipWithError("a card text did not decode");
    }
}

// The same for the authenticated format, against raw EVP AES-256-GCM
// opening the same bytes with a context and key schedule for each text.
void BM_DecodeAuthenticatedCardTexts(benchmark::State& state) {
    const auto deployment = test::AesTestDeployment();
    const auto key = test::AesTestKeyBytes();
    const auto texts = MakeCardTexts(static_cast<std::size_t>(state.range(0)), deployment);
    const cardtext::CardTextDecoder decoder(deployment);
    std::vector<std::uint8_t> rawOut(64 * 1024);
    std::size_t decoded = 0;
    std::size_t verified = 0;
    const long residentBefore = PeakResidentKib();
    MeasureAgainstRaw(
        state, 1, static_cast<std::int64_t>(texts.hex.size()),
        [&] {
            decoded = 0;
            for (std::size_t i = 0; i < texts.Count(); ++i) {
                const auto result = decoder.Decode(texts.Hex(i));
                decoded += result.card.has_value();
                benchmark::DoNotOptimize(result);
            }
        },
        [&] {
            verified = 0;
            for (std::size_t i = 0; i < texts.Count(); ++i) {
                const std::size_t at = texts.starts[i] / 2;
                const std::size_t size = texts.starts[i + 1] / 2 - at;
                verified += RawAesGcmOpen(key.data(), texts.cipher.data() + at, size,
                                          rawOut.data());
                benchmark::DoNotOptimize(rawOut.data());
                benchmark::ClobberMemory();
            }
        });
    const double lines = static_cast<double>(texts.Count());
    state.counters["ours_ns_per_text"] = state.counters["ours_ns"] / lines;
    state.counters["raw_ns_per_text"] = state.counters["raw_ns"] / lines;
    state.counters["peak_rss_growth_kib"] = static_cast<double>(PeakResidentKib() - residentBefore);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.Count()));
    if (decoded != texts.Count() || verified != texts.Count()) {
        state.SkipWithError("a card text did not decode");
    }
}

// The authenticated format's decoder against the DES format's on the same
// entries, in the same run: "raw" here is the DES decoder, so time_vs_des
// (time_vs_raw) at most 1 means no slower than DES.
void BM_DecodeAuthenticatedAgainstDes(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto aes = test::AesTestDeployment();
    const auto des = test::TestDeployment();
    const auto aesTexts = MakeCardTexts(count, aes);
    const auto desTexts = MakeCardTexts(count, des);
    const cardtext::CardTextDecoder aesDecoder(aes);
    const cardtext::CardTextDecoder desDecoder(des);
    std::size_t decoded = 0;
    const auto decodeAll = [&decoded](const CardTexts& texts, const cardtext::CardTextDecoder& decoder) {
        for (std::size_t i = 0; i < texts.Count(); ++i) {
            const auto result = decoder.Decode(texts.Hex(i));
            decoded += result.card.has_value();
            benchmark::DoNotOptimize(result);
        }
    };
    MeasureAgainstRaw(
        state, 1, static_cast<std::int64_t>(aesTexts.hex.size()), [&] { decodeAll(aesTexts, aesDecoder); },
        [&] { decodeAll(desTexts, desDecoder); });
    state.counters["time_vs_des"] = state.counters["time_vs_raw"];
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    if (decoded != 2 * count * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a card text did not decode");
    }
}

// Memory is flat in the number of texts when the peak grows by the same
// (next to nothing) for a tenth of the texts as for all of them.
BENCHMARK(BM_DecodeCardTexts)->Arg(100'000)->Arg(1'000'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// Five iterations are fixed because each is a full pass; the median is then the third of the five
// sorted values.
BENCHMARK(BM_DecodeAuthenticatedCardTexts)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAuthenticatedAgainstDes)
    ->Arg(1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veskary::bench
