#pragma once

#include "cardtext/card_number.h"
#include "cardtext/card_record.h"

#include <random>
#include <string>

// Card entries made up in bulk, from a seeded generator so that a failure
// comes back on the next run.
namespace veskary::test {

enum class CardKind { MasterCard, SixteenDigitVisa, ThirteenDigitVisa };

struct GeneratedCard {
    CardKind kind;
    // The record in order, as the Go action composes it.
    std::string record;
    std::string name;
};

inline char RandomDigit(std::mt19937& random) {
    return static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
}

// A number of length digits that starts with prefix and ends in the digit
// that passes the check digit test.
inline std::string RandomCardNumber(std::mt19937& random, const std::string& prefix, std::size_t length) {
    std::string number = prefix;
    while (number.size() < length) {
        number += RandomDigit(random);
    }
    for (char last = '0'; last <= '9'; ++last) {
        number.back() = last;
        if (cardtext::PassesLuhnCheck(number)) {
            break;
        }
    }
    return number;
}

// A name of one to twenty characters whose first is a letter; the rest are
// letters, digits and spaces.
inline std::string RandomLetterName(std::mt19937& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr char kAny[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
    std::string name(1, kLetters[std::uniform_int_distribution<int>(0, 25)(random)]);
    const int more = std::uniform_int_distribution<int>(0, 19)(random);
    for (int i = 0; i < more; ++i) {
        name += kAny[std::uniform_int_distribution<int>(0, sizeof kAny - 2)(random)];
    }
    return name;
}

inline GeneratedCard RandomCard(std::mt19937& random, CardKind kind) {
    std::string number;
    switch (kind) {
    case CardKind::MasterCard: {
        const bool twoSeries = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const int prefix = twoSeries ? std::uniform_int_distribution<int>(2221, 2720)(random)
                                     : std::uniform_int_distribution<int>(51, 55)(random);
        number = RandomCardNumber(random, std::to_string(prefix), cardtext::kCardNumberLength);
        break;
    }
    case CardKind::SixteenDigitVisa:
        number = RandomCardNumber(random, "4", cardtext::kCardNumberLength);
        break;
    case CardKind::ThirteenDigitVisa:
        number = RandomCardNumber(random, "4", cardtext::kShortVisaNumberLength);
        break;
    }
    const int month = std::uniform_int_distribution<int>(1, 12)(random);
    const std::string monthText = (month < 10 ? "0" : "") + std::to_string(month);
    const std::string year = "20" + std::string{RandomDigit(random), RandomDigit(random)};
    const std::string csc{RandomDigit(random), RandomDigit(random), RandomDigit(random)};
    const auto type = kind == CardKind::MasterCard ? cardtext::CardType::MasterCard : cardtext::CardType::Visa;
    return {kind, std::string(cardtext::ComposeCardRecord(type, year, csc, monthText, number)),
            RandomLetterName(random)};
}

}  // namespace veskary::test
