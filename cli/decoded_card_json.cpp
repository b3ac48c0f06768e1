#include "cli/decoded_card_json.h"

#include "cardtext/card_number.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace veskary::cli {
namespace {

// The escapes JSON writers use for the common control characters.
const char* ShortEscape(unsigned char byte) {
    switch (byte) {
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        return nullptr;
    }
}

// C0, DEL and C1: JSON needs only C0 escaped, but a terminal shown the
// output would run any of them (U+009B starts a control sequence as ESC [
// does).
bool IsControl(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F); }

// Appends latin1 as a JSON string in UTF-8, every control character escaped. Written here rather than through
// the JSON library, whose strings and serializer buffers are released
// without being wiped: these are card data.
void AppendJsonString(secure::SecureString& out, std::string_view latin1) {
    out += '"';
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (const char* shortForm = ShortEscape(byte)) {
            out += shortForm;
        } else if (IsControl(byte)) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += std::string_view(escaped, 6);
        } else if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    out += '"';
}

// The file and line, and the error when there is one. Ordered, so every
// line reads in the same order a person expects. A file name or a settings
// path in an error need not be UTF-8, and may hold control characters: all
// but ASCII is escaped.
std::string HeadJson(const std::string* file, std::size_t lineNumber, const char* error) {
    nlohmann::ordered_json head;
    if (file != nullptr) {
        head["file"] = *file;
    }
    head["line"] = lineNumber;
    if (error != nullptr) {
        head["error"] = error;
    }
    return head.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

secure::SecureString RefusedLineJson(const std::string* file, std::size_t lineNumber, const std::string& error) {
    return secure::SecureString(HeadJson(file, lineNumber, error.c_str()));
}

secure::SecureString DecodedCardJson(const std::string* file, std::size_t lineNumber,
                                     const cardtext::DecodeResult& result) {
    secure::SecureString line(
        HeadJson(file, lineNumber, result.card ? nullptr : cardtext::DecodeFaultText(result.fault)));
    if (result.card) {
        const auto& card = *result.card;
        line.pop_back();  // the closing brace; the card's fields follow
        line += card.cardType == cardtext::CardType::MasterCard ? R"(,"type":"MasterCard")" : R"(,"type":"Visa")";
        const std::pair<const char*, const secure::SecureString*> fields[] = {
            {",\"number\":", &card.number}, {",\"month\":", &card.month}, {",\"year\":", &card.year},
            {",\"csc\":", &card.csc},       {",\"name\":", &card.name},
        };
        for (const auto& [label, text] : fields) {
            line += label;
            AppendJsonString(line, *text);
        }
        line += '}';
    }
    return line;
}

}  // namespace veskary::cli
