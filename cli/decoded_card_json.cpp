#include "cli/decoded_card_json.h"

#include "cardtext/card_number.h"
#include "cardentry/latin1_text.h"

#include <nlohmann/json.hpp>

namespace veskary::cli {

std::string DecodedCardJson(const std::string* file, std::size_t lineNumber, const cardtext::DecodeResult& result) {
    // Ordered, so every line reads in the same order a person expects.
    nlohmann::ordered_json object;
    if (file != nullptr) {
        object["file"] = *file;
    }
    object["line"] = lineNumber;
    if (result.card) {
        const auto& card = *result.card;
        object["type"] = card.cardType == cardtext::kMasterCard ? "MasterCard" : "Visa";
        object["number"] = card.number;
        object["month"] = card.month;
        object["year"] = card.year;
        object["csc"] = cardentry::Latin1ToUtf8(card.csc);
        object["name"] = cardentry::Latin1ToUtf8(card.name);
    } else {
        object["error"] = result.error;
    }
    // A file name or a settings path in an error need not be UTF-8.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace veskary::cli
