#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"
#include "cardtext/card_record.h"
#include "cardtext/card_text_decoder.h"
#include "crypto/veskary_crypto.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace veskary::test {
namespace {

using cardtext::CardTextDecoder;

constexpr char kYear[] = "2030";

// A record in the sender's field order with the type digit given as a
// character, so a test can send one the sender never would.
std::string Record(char typeDigit, const std::string& number) {
    return std::string("09") + typeDigit + kYear + "123" + "12" + number;
}

// The DES card text of a record and name under the test key and a table,
// zero padded as the sender pads.
std::string DesText(const std::string& record, const std::string& name,
                    const cardtext::ScrambleTable& table = TestScrambleTable()) {
    std::string plain(cardtext::ScrambleCardRecord(record, table).view());
    plain += name;
    plain.resize((plain.size() + 7) / 8 * 8, '\0');
    return RawDesCbcHex(TestKeyHex(), TestIvHex(), plain);
}

// The authenticated card text of plaintext under the test key.
std::string SealedText(const std::string& plaintext) {
    std::string text;
    EXPECT_EQ(AesTestFormat()->SealPlaintext(plaintext, text), VESKARY_CRYPTO_OK);
    return text;
}

TEST(DecoderRefusals, ARecordWhoseTypeDigitIsNeitherMasterCardNorVisaIsNoCard) {
    const CardTextDecoder des(TestDeployment());
    const CardTextDecoder aes(AesTestDeployment());
    // A Visa number passes the number's checks under any type but
    // MasterCard's: only the type digit itself can refuse these.
    for (const char type : {'2', '9', 'A', ' '}) {
        SCOPED_TRACE(std::string("type digit ") + type);
        const auto record = Record(type, "4111111111111111");
        const auto desResult = des.Decode(DesText(record, "PAT SMITH"));
        EXPECT_FALSE(desResult.card);
        EXPECT_EQ(desResult.fault, cardtext::DecodeFault::NotACardRecord);
        std::string plain(cardtext::ScrambleCardRecord(record, TestScrambleTable()).view());
        const auto aesResult = aes.Decode(SealedText(plain + "PAT SMITH"));
        EXPECT_FALSE(aesResult.card);
        EXPECT_EQ(aesResult.fault, cardtext::DecodeFault::NotACardRecord);
    }
    EXPECT_TRUE(des.Decode(DesText(Record('1', "4111111111111111"), "PAT SMITH")).card) << "the same record as Visa";
}

// An authenticated text is the sender's whole text: one hex digit more,
// anywhere, or a byte more, is refused, never read around.
TEST(DecoderRefusals, AnAuthenticatedTextWithAnythingAddedIsRefused) {
    const auto deployment = AesTestDeployment();
    const CardTextDecoder decoder(deployment);
    std::string plain(cardtext::ScrambleCardRecord(Record('0', "5555555555554444"), TestScrambleTable()).view());
    const auto text = SealedText(plain + "PAT SMITH");
    ASSERT_TRUE(decoder.Decode(text).card);
    for (const std::size_t at : {std::size_t{2}, text.size() / 2, text.size() - 1, text.size()}) {
        for (const std::string added : {"0", "F", "00", "A5"}) {
            SCOPED_TRACE("added " + added + " at " + std::to_string(at));
            auto longer = text;
            longer.insert(at, added);
            const auto result = decoder.Decode(longer);
            EXPECT_FALSE(result.card);
            EXPECT_EQ(result.fault, cardtext::DecodeFault::NotACardTextUnderTheseSettings);
        }
    }
}

// GCM decrypts before the tag is checked: a text whose tag fails must leave
// none of what it decrypted to in the caller's buffer.
TEST(DecoderRefusals, AFailedTagLeavesNoPlaintextInTheCallersBuffer) {
    const cardtext::CardTextOpener opener(AesTestKeyBytes());
    const std::string plain(200, 'S');
    const auto text = SealedText(plain);
    for (const std::size_t at : {std::size_t{30}, text.size() - 1}) {
        SCOPED_TRACE("changed at " + std::to_string(at));
        auto changed = text;
        changed[at] = changed[at] == '0' ? '1' : '0';
        std::vector<char> buffer(cardtext::kMaxAuthenticatedPlaintextLength, '#');
        std::size_t length = 0;
        EXPECT_EQ(opener.Open(changed, buffer, length), cardtext::CardTextOpener::Outcome::NotACardText);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'S'), 0);
    }
}

// The sender pads with zero bytes, and the C interface hands back the text
// up to its first zero: whatever follows it in the block is not the
// caller's, neither through DecryptString nor in a decoded name.
TEST(DecoderRefusals, NothingAfterThePlaintextsFirstZeroByteReachesTheCaller) {
    const std::string plain("ABC\0DEFGHIJKLMN", 16);
    const auto hex = RawDesCbcHex(TestKeyHex(), TestIvHex(), plain);
    std::vector<char> buffer(VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(32), 'X');
    ASSERT_EQ(DecryptString(buffer.data(), hex.c_str(), static_cast<int>(hex.size()), TestKeyHex(), TestIvHex()),
              VESKARY_CRYPTO_OK);
    EXPECT_EQ(std::string(buffer.data(), 3), "ABC");
    EXPECT_EQ(std::count(buffer.begin() + 3, buffer.end(), '\0'), static_cast<long>(buffer.size() - 3));

    const CardTextDecoder decoder(TestDeployment());
    const auto record = Record('0', "5555555555554444");
    // Record and name "PA" take 30 bytes: the zero and "X" fill the block.
    const auto text = DesText(record, std::string("PA\0X", 4));
    const auto result = decoder.Decode(text);
    ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
    EXPECT_EQ(result.card->name.view(), "PA");
}

}  // namespace
}  // namespace veskary::test
