#include "cardentry/go_action.h"
#include "cardentry/latin1_text.h"
#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "cardtext/des_cbc_card_text.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace veskary::test {
namespace {

using cardtext::CardTextDecoder;
const std::string kNotACardTextUnderTheseSettings =
    cardtext::DecodeFaultText(cardtext::DecodeFault::NotACardTextUnderTheseSettings);

// The worked example of the integrators' guide: the known-answer file's entry of this
// format, sealed once by Python's cryptography package (AESGCM) with the
// nonce its card text names.
const KnownEntry& Example() {
    const auto& entries = AesKnownAnswers().entries;
    // An ASSERT cannot be used in a function that returns a value, and front() of an empty list is
    // undefined, so an exception ends the test here.
    if (entries.empty()) {
        throw std::runtime_error("the known-answer file has no aes-256-gcm entry");
    }
    return entries.front();
}

// Skips the two hex digits of the format byte and takes the 12 bytes behind them, which are digits
// 2 to 25 of the text. Sealing is repeatable only with this nonce passed in.
cardtext::GcmNonce ExampleNonce() {
    cardtext::GcmNonce nonce;
    crypto::HexToBytes(Example().cardText.c_str() + 2, nonce.data(), nonce.size());
    return nonce;
}

cardentry::AcceptedEntry ExampleEntry() {
    const auto& known = Example();
    return {cardtext::ComposeCardRecord(*cardtext::CardTypeOfDigit(known.cardType), known.year, known.csc, known.month,
                                        known.number),
            cardentry::Utf8ToLatin1(known.name).value()};
}

secure::SecureString AuthenticatedPlaintextOf(const cardentry::AcceptedEntry& entry,
                                              const cardtext::ScrambleTable& table) {
    return cardtext::AuthenticatedPlaintext(entry.record, entry.name, table);
}

secure::SecureString DesPlaintextOf(const cardentry::AcceptedEntry& entry, const cardtext::ScrambleTable& table) {
    return cardtext::DesCbcPlaintext(entry.record, entry.name, table);
}

std::string ExampleDecoded() { return "decoded as " + Example().number; }

std::string Seal(std::string_view plaintext) {
    std::string text;
    EXPECT_EQ(AesTestFormat()->SealPlaintext(plaintext, text), VESKARY_CRYPTO_OK);
    return text;
}

std::string ErrorOf(const CardTextDecoder& decoder, std::string_view text) {
    const auto result = decoder.Decode(text);
    return result.card ? "decoded as " + std::string(result.card->number.view()) : cardtext::DecodeFaultText(result.fault);
}

TEST(AuthenticatedCardText, TheWorkedExampleIsSealedAndReadBackAsPublished) {
    const auto deployment = AesTestDeployment();
    const auto plaintext = AuthenticatedPlaintextOf(ExampleEntry(), deployment.table);
    std::string sealed;
    ASSERT_EQ(AesTestFormat()->SealPlaintext(plaintext, ExampleNonce(), sealed), VESKARY_CRYPTO_OK);
    EXPECT_EQ(sealed, Example().cardText);

    const CardTextDecoder decoder(deployment);
    const auto result = decoder.Decode(Example().cardText);
    ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
    EXPECT_EQ(cardtext::CardTypeDigit(result.card->cardType), Example().cardType);
    EXPECT_EQ(result.card->number, Example().number);
    EXPECT_EQ(result.card->month, Example().month);
    EXPECT_EQ(result.card->year, Example().year);
    EXPECT_EQ(result.card->csc, Example().csc);
    EXPECT_EQ(cardentry::Latin1ToUtf8(result.card->name), Example().name);
    // The key check value the reading side compares, as openssl gives it.
    EXPECT_EQ(deployment.format->KeyCheckValue(), AesKnownAnswers().keyCheckValue);
}

TEST(AuthenticatedCardText, EveryTextHasAFreshNonceAndBothReadBack) {
    const auto deployment = AesTestDeployment();
    const auto plaintext = AuthenticatedPlaintextOf(ExampleEntry(), deployment.table);
    const auto first = Seal(plaintext);
    const auto second = Seal(plaintext);
    EXPECT_NE(first.substr(2, 24), second.substr(2, 24));
    EXPECT_NE(first, second);
    const CardTextDecoder decoder(deployment);
    for (const auto& text : {first, second}) {
        EXPECT_EQ(text.substr(0, 2), "02");
        ASSERT_EQ(text.size(), 2 * (1 + 12 + plaintext.size() + 16));
        const auto result = decoder.Decode(text);
        ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
        EXPECT_EQ(result.card->number, Example().number);
    }
}

// Whatever is done to a text, it is refused, never read as another card.
TEST(AuthenticatedCardText, EveryChangedCutOrJoinedTextIsRefused) {
    const CardTextDecoder decoder(AesTestDeployment());
    const std::string text = Example().cardText;
    const std::string other = Seal(AuthenticatedPlaintextOf(ExampleEntry(), TestScrambleTable()));
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char digit : kDigits) {
            if (digit != text[at]) {
                std::string changed = text;
                changed[at] = digit;
                ASSERT_EQ(ErrorOf(decoder, changed), kNotACardTextUnderTheseSettings) << changed;
            }
        }
    }
    for (std::size_t length = 1; length < text.size(); ++length) {
        ASSERT_EQ(ErrorOf(decoder, text.substr(0, length)), kNotACardTextUnderTheseSettings) << length;
        ASSERT_EQ(ErrorOf(decoder, text.substr(length)), kNotACardTextUnderTheseSettings) << length;
    }
    for (std::size_t length = 0; length <= other.size(); length += 2) {
        ASSERT_EQ(ErrorOf(decoder, text + other.substr(0, length)),
                  length == 0 ? ExampleDecoded() : kNotACardTextUnderTheseSettings);
        ASSERT_EQ(ErrorOf(decoder, other.substr(0, length) + text),
                  length == 0 ? ExampleDecoded() : kNotACardTextUnderTheseSettings);
    }
    EXPECT_EQ(ErrorOf(decoder, ""), "not hex text");
    EXPECT_EQ(ErrorOf(decoder, text + "G"), "not hex text");
}

// A database may keep texts in lowercase: the digits stand for the same
// bytes, as under the DES format.
TEST(AuthenticatedCardText, HexInEitherCaseReadsAsTheSameText) {
    const CardTextDecoder decoder(AesTestDeployment());
    std::string lower = Example().cardText;
    std::string mixed = lower;
    for (std::size_t at = 0; at < lower.size(); ++at) {
        if (lower[at] >= 'A') {
            lower[at] = static_cast<char>(lower[at] - 'A' + 'a');
            mixed[at] = at % 2 == 0 ? lower[at] : mixed[at];
        }
    }
    ASSERT_NE(lower, Example().cardText);
    EXPECT_EQ(ErrorOf(decoder, lower), ExampleDecoded());
    EXPECT_EQ(ErrorOf(decoder, mixed), ExampleDecoded());
    // Changed in one digit, it is still refused.
    lower[40] = lower[40] == '0' ? '1' : '0';
    EXPECT_EQ(ErrorOf(decoder, lower), kNotACardTextUnderTheseSettings);
}

TEST(AuthenticatedCardText, NoTextOfOneFormatIsReadUnderTheOther) {
    const auto aes = AesTestDeployment();
    const auto des = TestDeployment();
    const CardTextDecoder aesDecoder(aes);
    const CardTextDecoder desDecoder(des);
    const auto entry = ExampleEntry();
    const auto desText = EncryptOrFail(DesPlaintextOf(entry, des.table), nullptr, nullptr);
    ASSERT_TRUE(desDecoder.Decode(desText).card);
    EXPECT_EQ(ErrorOf(aesDecoder, desText), kNotACardTextUnderTheseSettings);
    // The same text with the format byte in front still fails the tag.
    EXPECT_EQ(ErrorOf(aesDecoder, "02" + desText), kNotACardTextUnderTheseSettings);
    // A format-2 text whose length happens to be whole DES blocks, and the example.
    std::string name = "PAT SMITH";
    std::string blockSized;
    while ((blockSized = Seal(AuthenticatedPlaintextOf({entry.record, secure::SecureString(name)},
                                                                     aes.table)))
               .size() %
           16 !=
           0) {
        name += "X";
    }
    // The longest is longer than any DES text; the shortest has a name of one character.
    const std::string longestName(cardtext::kMaxPlaintextLength - cardtext::kShortVisaRecordLength, 'N');
    const std::string longest =
        Seal(AuthenticatedPlaintextOf({entry.record, secure::SecureString(longestName)}, aes.table));
    const std::string shortest =
        Seal(AuthenticatedPlaintextOf({entry.record, secure::SecureString("N")}, aes.table));
    ASSERT_FALSE(longest.empty());
    for (const auto& text : {blockSized, Example().cardText, longest, shortest}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf(desDecoder, text), kNotACardTextUnderTheseSettings);
    }
    // A DES text that is cut or garbled still says how.
    EXPECT_EQ(ErrorOf(desDecoder, desText.substr(2)), "not a whole number of cipher blocks");
    EXPECT_EQ(ErrorOf(desDecoder, std::string(desText.size(), 'A')), "does not decrypt to a card record");
}

// An authentic text whose record is not a card's (only a key holder can make
// one) is refused, and the padded number is read only as a 13-digit Visa.
TEST(AuthenticatedCardText, AnAuthenticTextMustHoldAWellFormedRecordAndName) {
    const auto deployment = AesTestDeployment();
    const CardTextDecoder decoder(deployment);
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
        cardtext::ComposeCardRecord(cardtext::CardType::Visa, "2030", "123", "12", "4222222222222"), secure::SecureString(name)};
    const auto text = Seal(AuthenticatedPlaintextOf(entry, deployment.table));
    EXPECT_EQ(text.size(), cardtext::kMaxAuthenticatedHexLength);
    const auto result = CardTextDecoder(deployment).Decode(text);
    ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
    EXPECT_EQ(result.card->name, name);
}

}  // namespace
}  // namespace veskary::test
