#include "cardentry/card_number_paste.h"

namespace veskary::cardentry {
namespace {

constexpr std::size_t kMinimumDigits = 13;
constexpr std::size_t kMaximumDigits = 16;
constexpr std::size_t kBoxLength = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsGroupSeparator(char c) { return c == ' ' || c == '-'; }
bool IsSurroundingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimSurroundingSpace(std::string_view text) {
    while (!text.empty() && IsSurroundingSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSurroundingSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<CardNumberBoxes> SplitWholeCardNumber(std::string_view pasted) {
    const std::string_view text = TrimSurroundingSpace(pasted);
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) {
        return std::nullopt;
    }
    crypto::SecureString digits;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits.push_back(c);
        } else if (!IsGroupSeparator(c)) {
            return std::nullopt;
        }
        if (digits.size() > kMaximumDigits) {
            return std::nullopt;
        }
    }
    if (digits.size() < kMinimumDigits) {
        return std::nullopt;
    }
    CardNumberBoxes boxes;
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        boxes[box] = digits.substr(box * kBoxLength, kBoxLength);
    }
    return boxes;
}

}  // namespace veskary::cardentry
