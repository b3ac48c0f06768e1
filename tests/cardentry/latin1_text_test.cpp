#include "cardentry/latin1_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veskary::cardentry {
namespace {

TEST(Latin1Text, ConvertsTheSingleByteRangeAndNothingElse) {
    struct Case {
        std::string utf8;
        std::optional<std::string> latin1;
    };
    const Case cases[] = {
        {"PAT SMITH", "PAT SMITH"},
        {"JOS\xC3\x89", "JOS\xC9"},
        {"\xC2\x80\xC3\xBF", "\x80\xFF"},
        {"\xC5\x81UKASZ", std::nullopt},   // U+0141, beyond ISO-8859-1
        {"\xE2\x82\xAC", std::nullopt},    // the euro sign
        {"\xC3", std::nullopt},            // cut-off sequence
        {"\xC3" "A", std::nullopt},        // lead byte without its trail
        {"\xC1\x81", std::nullopt},        // overlong form of "A"
        {"\xFF", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
        if (c.latin1) {
            EXPECT_EQ(Latin1ToUtf8(*c.latin1), c.utf8);
        }
    }
}

TEST(Latin1Text, UpperCasesOnlyLettersWhoseCapitalIsSingleByteToo) {
    EXPECT_EQ(UpperCaseLatin1Letters("jos\xC3\xA9 m\xC3\xBCller"), "JOS\xC3\x89 M\xC3\x9CLLER");
    // Sharp s, y with diaeresis, micro sign and the division sign stay; so
    // does anything beyond ISO-8859-1.
    for (const std::string unchanged : {"\xC3\x9F", "\xC3\xBF", "\xC2\xB5", "\xC3\xB7", "\xC5\x82", "123 -'."}) {
        EXPECT_EQ(UpperCaseLatin1Letters(unchanged), unchanged);
    }
}

}  // namespace
}  // namespace veskary::cardentry
