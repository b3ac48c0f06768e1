/*
 * Runs CardNameOf on UTF-8 names and checks that the result holds either the name as ISO-8859-1
 * bytes or the first character that cannot be carried, not both. A table puts one character at a
 * time inside a fixed name, which covers the edges of the accepted ranges and malformed UTF-8.
 * Separate tests cover names with two unsupported characters, sequences cut off by the end of the
 * text, and the full sentence EntryFaultText builds from the result.
 */
#include "cardentry/card_name.h"
#include "cardentry/entry_fault.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::cardentry {
namespace {

// Each character in the middle of a name, as UTF-8: what the card text
// carries, or the character the message names.
TEST(CardName, CarriesPrintedCharactersAndNamesTheFirstOneItCannot) {
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, so that the NUL row keeps its zero byte.
        std::string character;
        std::string latin1;       // when carried
        std::string unsupported;  // otherwise
    };
    // Each row fills exactly one of the last two columns. Two UTF-8 bytes fold into one code
    // point: C5 81 is 5 * 64 + 1 = 321, or U+0141, which is above FF and so has no single byte.
    // "\xC3" "A" is written as two literals because a hex escape would take the A as another
    // digit.
    const Case cases[] = {
        {"letter", "Q", "Q", ""},
        {"space", " ", " ", ""},
        {"apostrophe", "'", "'", ""},
        {"tilde, the last before DEL", "~", "~", ""},
        {"E acute", "\xC3\x89", "\xC9", ""},
        {"inverted exclamation mark, the first after the soft range", "\xC2\xA1", "\xA1", ""},
        {"y with diaeresis, the last of ISO-8859-1", "\xC3\xBF", "\xFF", ""},
        {"NUL", std::string(1, '\0'), "", "U+0000, a control character"},
        {"SOH", "\x01", "", "U+0001, a control character"},
        {"TAB", "\t", "", "U+0009, a control character"},
        {"line feed", "\n", "", "U+000A, a control character"},
        {"ESC", "\x1B", "", "U+001B, a control character"},
        {"unit separator, the last of C0", "\x1F", "", "U+001F, a control character"},
        {"DEL", "\x7F", "", "U+007F, a control character"},
        {"first of C1", "\xC2\x80", "", "U+0080, a control character"},
        {"NEL", "\xC2\x85", "", "U+0085, a control character"},
        {"CSI", "\xC2\x9B", "", "U+009B, a control character"},
        {"last of C1", "\xC2\x9F", "", "U+009F, a control character"},
        {"no-break space", "\xC2\xA0", "", "U+00A0, a no-break space"},
        {"soft hyphen", "\xC2\xAD", "", "U+00AD, a soft hyphen"},
        {"L with stroke", "\xC5\x81", "", "U+0141"},
        {"right-to-left override", "\xE2\x80\xAE", "", "U+202E"},
        {"euro sign", "\xE2\x82\xAC", "", "U+20AC"},
        {"emoji", "\xF0\x9F\x98\x80", "", "U+1F600"},
        {"byte that is no UTF-8", "\xFF", "", "byte FF, not UTF-8"},
        {"lead byte without its trail", "\xC3" "A", "", "byte C3, not UTF-8"},
        {"overlong A", "\xC1\x81", "", "byte C1, not UTF-8"},
        {"overlong slash in three bytes", "\xE0\x80\xAF", "", "byte E0, not UTF-8"},
        {"surrogate", "\xED\xA0\x80", "", "byte ED, not UTF-8"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "", "byte F4, not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto name = CardNameOf("PAT" + c.character + "SMITH");
        if (c.unsupported.empty()) {
            // ASSERT rather than EXPECT, since the next check dereferences the optional; a failure
            // here ends the whole test, leaving later rows unrun.
            ASSERT_TRUE(name.latin1.has_value()) << UnsupportedCharacterText(*name.unsupported);
            EXPECT_EQ(*name.latin1, "PAT" + c.latin1 + "SMITH");
            EXPECT_FALSE(name.unsupported.has_value());
        } else {
            EXPECT_FALSE(name.latin1.has_value());
            ASSERT_TRUE(name.unsupported.has_value());
            EXPECT_EQ(UnsupportedCharacterText(*name.unsupported), c.unsupported);
        }
    }
}

TEST(CardName, NamesTheFirstOfSeveralAndCutOffCharactersAtTheEnd) {
    using Kind = UnsupportedCharacter::Kind;
    // U+0141 stands before the ESC, so it is the one reported.
    EXPECT_EQ(CardNameOf("A\xC5\x81\x1B").unsupported, (UnsupportedCharacter{Kind::OutsideLatin1, 0x141}));
    EXPECT_EQ(CardNameOf("PAT\xC3").unsupported, (UnsupportedCharacter{Kind::NotUtf8, 0xC3}));
    // E2 announces three bytes and only two are there; the fault carries the lead byte E2, not the
    // 82 where the text stops.
    EXPECT_EQ(CardNameOf("PAT\xE2\x82").unsupported, (UnsupportedCharacter{Kind::NotUtf8, 0xE2}));
}

TEST(CardName, TheMessageIsTheUnsupportedCharactersOneWithTheCharacter) {
    // The character comes from CardNameOf itself, so this ties its result to the wording of the
    // entry fault.
    const CardEntryFault fault{EntryFault::NameUnsupported, EntryField::Name, CardNameOf("PAT\x1BSMITH").unsupported,
                               std::nullopt};
    EXPECT_EQ(EntryFaultText(fault), "Name contains unsupported characters: U+001B, a control character");
}

}  // namespace
}  // namespace veskary::cardentry
