#include "cardentry/go_action.h"
#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::test {
namespace {

using cardtext::CardTextDecoder;
using cardtext::kNotACardTextUnderTheseSettings;

// The worked example of the README, sealed once by Python's cryptography
// package (AESGCM) from the key, nonce and entry below.
constexpr char kExampleNonceHex[] = "CAFEBABEFACEDBADDECAF888";
constexpr char kExamplePlaintext[] = "020 20 1222292123 2122423222PAT SMITH";
constexpr char kExampleCardText[] =
    "02CAFEBABEFACEDBADDECAF8889715D850DD76F14AA4AC4849EECAFEF234CA12FF277E0E25030697793D2E95FD6624DA5DC69A07"
    "3FF9B61D6BB85B69710C2B7434DB";

cardtext::GcmNonce ExampleNonce() {
    cardtext::GcmNonce nonce;
    crypto::HexToBytes(kExampleNonceHex, nonce.data(), nonce.size());
    return nonce;
}

cardentry::AcceptedEntry ExampleEntry() {
    // Visa, 4222222222222 (13 digits), 12/2030, CSC 123, PAT SMITH.
    return {cardtext::ComposeCardRecord(cardtext::kVisa, "2030", "123", "12", "4222222222222"),
            secure::SecureString("PAT SMITH")};
}

std::string Seal(std::string_view plaintext) {
    const auto text = cardtext::SealCardText(plaintext, AesTestDeployment().settings.aesKey);
    EXPECT_TRUE(text);
    return text.value_or("");
}

std::string ErrorOf(const CardTextDecoder& decoder, std::string_view text) {
    const auto result = decoder.Decode(text);
    return result.card ? "decoded as " + std::string(result.card->number.view()) : result.error;
}

TEST(AuthenticatedCardText, TheWorkedExampleIsSealedAndReadBackAsPublished) {
    const auto deployment = AesTestDeployment();
    const auto plaintext = cardentry::BuildAuthenticatedPlaintext(ExampleEntry(), deployment.table);
    EXPECT_EQ(plaintext, kExamplePlaintext);
    EXPECT_EQ(cardtext::SealCardText(plaintext, deployment.settings.aesKey, ExampleNonce()), kExampleCardText);

    const CardTextDecoder decoder(deployment, DecryptUnderTestKey);
    const auto result = decoder.Decode(kExampleCardText);
    ASSERT_TRUE(result.card) << result.error;
    EXPECT_EQ(result.card->cardType, cardtext::kVisa);
    EXPECT_EQ(result.card->number, "4222222222222");
    EXPECT_EQ(result.card->month, "12");
    EXPECT_EQ(result.card->year, "2030");
    EXPECT_EQ(result.card->csc, "123");
    EXPECT_EQ(result.card->name, "PAT SMITH");
    // The key check value the reading side compares, from the same tool.
    EXPECT_EQ(cardtext::KeyCheckValue(deployment), "1A0B2D");
}

TEST(AuthenticatedCardText, EveryTextHasAFreshNonceAndBothReadBack) {
    const auto deployment = AesTestDeployment();
    const auto plaintext = cardentry::BuildAuthenticatedPlaintext(ExampleEntry(), deployment.table);
    const auto first = Seal(plaintext);
    const auto second = Seal(plaintext);
    EXPECT_NE(first.substr(2, 24), second.substr(2, 24));
    EXPECT_NE(first, second);
    const CardTextDecoder decoder(deployment, DecryptUnderTestKey);
    for (const auto& text : {first, second}) {
        EXPECT_EQ(text.substr(0, 2), "02");
        ASSERT_EQ(text.size(), 2 * (1 + 12 + plaintext.size() + 16));
        const auto result = decoder.Decode(text);
        ASSERT_TRUE(result.card) << result.error;
        EXPECT_EQ(result.card->number, "4222222222222");
    }
}

// Whatever is done to a text, it is refused, never read as another card.
TEST(AuthenticatedCardText, EveryChangedCutOrJoinedTextIsRefused) {
    const CardTextDecoder decoder(AesTestDeployment(), DecryptUnderTestKey);
    const std::string text = kExampleCardText;
    const std::string other = Seal(cardentry::BuildAuthenticatedPlaintext(ExampleEntry(), kScrambleTable));
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char digit : kDigits) {
            if (digit != text[at]) {
                std::string changed = text;
                changed[at] = digit;
                ASSERT_EQ(ErrorOf(decoder, changed), kNotACardTextUnderTheseSettings) << changed;
            }
        }
        // A lowercase letter is not what any sender writes.
        if (text[at] >= 'A') {
            std::string lowered = text;
            lowered[at] = static_cast<char>(text[at] - 'A' + 'a');
            ASSERT_EQ(ErrorOf(decoder, lowered), kNotACardTextUnderTheseSettings) << lowered;
        }
    }
    for (std::size_t length = 1; length < text.size(); ++length) {
        ASSERT_EQ(ErrorOf(decoder, text.substr(0, length)), kNotACardTextUnderTheseSettings) << length;
        ASSERT_EQ(ErrorOf(decoder, text.substr(length)), kNotACardTextUnderTheseSettings) << length;
    }
    for (std::size_t length = 0; length <= other.size(); length += 2) {
        ASSERT_EQ(ErrorOf(decoder, text + other.substr(0, length)), length == 0 ? "decoded as 4222222222222"
                                                                                : kNotACardTextUnderTheseSettings);
        ASSERT_EQ(ErrorOf(decoder, other.substr(0, length) + text), length == 0 ? "decoded as 4222222222222"
                                                                                 : kNotACardTextUnderTheseSettings);
    }
    EXPECT_EQ(ErrorOf(decoder, ""), "not hex text");
    EXPECT_EQ(ErrorOf(decoder, text + "G"), "not hex text");
}

TEST(AuthenticatedCardText, NoTextOfOneFormatIsReadUnderTheOther) {
    const auto aes = AesTestDeployment();
    const auto des = TestDeployment();
    const CardTextDecoder aesDecoder(aes, DecryptUnderTestKey);
    const CardTextDecoder desDecoder(des, DecryptUnderTestKey);
    const auto entry = ExampleEntry();
    const auto desText = EncryptOrFail(cardentry::BuildPlaintext(entry, des.table), nullptr, nullptr);
    ASSERT_TRUE(desDecoder.Decode(desText).card);
    EXPECT_EQ(ErrorOf(aesDecoder, desText), kNotACardTextUnderTheseSettings);
    // The same text with the format byte in front still fails the tag.
    EXPECT_EQ(ErrorOf(aesDecoder, "02" + desText), kNotACardTextUnderTheseSettings);
    // A format-2 text whose length happens to be whole DES blocks, and the example.
    std::string name = "PAT SMITH";
    std::string blockSized;
    while ((blockSized = Seal(cardentry::BuildAuthenticatedPlaintext({entry.record, secure::SecureString(name)},
                                                                     aes.table)))
               .size() %
           16 !=
           0) {
        name += "X";
    }
    for (const auto& text : {blockSized, std::string(kExampleCardText)}) {
        const auto result = desDecoder.Decode(text);
        EXPECT_FALSE(result.card) << text;
    }
}

// An authentic text whose record is not a card's (only a key holder can make
// one) is refused, and the padded number is read only as a 13-digit Visa.
TEST(AuthenticatedCardText, AnAuthenticTextMustHoldAWellFormedRecordAndName) {
    const auto deployment = AesTestDeployment();
    const CardTextDecoder decoder(deployment, DecryptUnderTestKey);
    const auto sealed = [&](std::string_view record, std::string_view name) {
        return Seal(cardtext::ScrambleCardRecord(record, deployment.table) + std::string(name));
    };
    struct Case {
        const char* what;
        std::string record;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"16-digit MasterCard", "0902030123125555555555554444", "PAT", "decoded as 5555555555554444"},
        {"13-digit Visa", "0912030123124222222222222   ", "PAT", "decoded as 4222222222222"},
        {"13-digit MasterCard", "0902030123125555555555554   ", "PAT", "does not decrypt to a card record"},
        {"13 digits padded by four", "091203012312422222222222    ", "PAT", "does not decrypt to a card record"},
        {"unpadded short record", "0912030123124222222222222", "PAT", "does not decrypt to a card record"},
        {"no name", "0912030123124222222222222   ", "", "does not decrypt to a card record"},
        {"zero byte in the name", "0912030123124222222222222   ", std::string("P\0T", 3),
         "does not decrypt to a card record"},
        {"wrong check digit", "0902030123125555555555554445", "PAT", "does not decrypt to a card record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(decoder, sealed(c.record, c.name)), c.expected);
    }
}

TEST(AuthenticatedCardText, TheLongestEntryFitsAndReadsBack) {
    const auto deployment = AesTestDeployment();
    const std::string name(cardtext::kMaxPlaintextLength - cardtext::kShortVisaRecordLength, 'N');
    const cardentry::AcceptedEntry entry{
        cardtext::ComposeCardRecord(cardtext::kVisa, "2030", "123", "12", "4222222222222"), secure::SecureString(name)};
    const auto text = Seal(cardentry::BuildAuthenticatedPlaintext(entry, deployment.table));
    EXPECT_EQ(text.size(), cardtext::kMaxAuthenticatedHexLength);
    const auto result = CardTextDecoder(deployment, DecryptUnderTestKey).Decode(text);
    ASSERT_TRUE(result.card) << result.error;
    EXPECT_EQ(result.card->name, name);
}

}  // namespace
}  // namespace veskary::test
