/*
 * Turns a settings fault into the one sentence shown to the user. SettingsFaultText picks the form
 * by kind: faults without a line are worded there, the others get the path and line in front and
 * take the rest from LineFaultText. A value with wrong digits is described by FoundText through a
 * count and whatever stopped the digits, so the digits themselves stay out of the message. The
 * functions build strings from their arguments and share no state.
 */
#include "crypto/settings_fault_text.h"

#include "crypto/deployment_settings.h"
#include "crypto/file_fault_text.h"

#include <string_view>

namespace veskary::crypto {
namespace {

// The plural is a plain added "s", so what must be a noun that takes one: 1 gives "1 hex digit", 0
// and 16 give "0 hex digits" and "16 hex digits".
std::string CountOf(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// What stands at the start of rest, named so that a control character or
// a byte of some other encoding shows.
std::string CharacterAt(std::string_view rest) {
    // front() on an empty view is undefined, so this test has to come first.
    if (rest.empty()) {
        return "nothing";
    }
    // Unsigned, so that a byte from 0x80 up does not turn negative and index outside kDigits
    // below.
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte == ' ') {
        return "a space";
    }
    if (byte == '\t') {
        return "a tab";
    }
    // Must come before the byte form at the end, which would show only the first of the two bytes,
    // as "byte 0xC2".
    if (rest.starts_with(kNonBreakingSpace)) {
        return "a non-breaking space (UTF-8 C2 A0)";
    }
    if (byte > ' ' && byte < 0x7F) {
        return std::string("'") + rest.front() + "'";
    }
    // One hex digit for each half of the byte: 0x1B has the halves 1 and 11 and reads "byte 0x1B".
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

// For 14 digits and then a G the text is "found 'G' after 14 hex digits"; for 14 digits and the
// end of the value it is "found 14 hex digits".
std::string FoundText(const ValueHolds& found) {
    const auto after = " after " + CountOf(found.hexDigits, "hex digit");
    switch (found.then) {
    case ValueHolds::Then::End:
        return found.hexDigits == 0 ? "found nothing" : "found " + CountOf(found.hexDigits, "hex digit");
    case ValueHolds::Then::Comment:
        return "found a comment" + after + " (a comment must stand on a line of its own)";
    case ValueHolds::Then::Character:
        return "found " + CharacterAt(found.stoppedAt) + after;
    }
    return {};
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// What is wrong on the fault's line, without the file and line.
std::string LineFaultText(const SettingsFault& fault) {
    const std::string aes = kAes256GcmFormatName;
    switch (fault.kind) {
    case SettingsFaultKind::NotNameValue:
        return "expected 'name = value'";
    case SettingsFaultKind::UnknownSetting:
        return "unknown setting " + Quoted(fault.setting);
    case SettingsFaultKind::GivenTwice:
        return Quoted(fault.setting) + " is given twice (first on line " + std::to_string(fault.firstLine) + ")";
    case SettingsFaultKind::UnknownFormat:
        return "'format' must be " + std::string(kDesCbcFormatName) + " or " + aes;
    case SettingsFaultKind::NotHexDigits:
        return Quoted(fault.setting) + " must be " + std::to_string(fault.hexDigits) + " hex digits" +
               (fault.underAes ? " under format " + aes : std::string()) + "; " + FoundText(fault.found);
    case SettingsFaultKind::IvUnderAes:
        return "'iv' has no place under format " + aes + ": every card text carries a nonce of its own";
    // A record table has one entry for each of the 28 places of the record.
    case SettingsFaultKind::TableNotTwentyEightNumbers:
        return "'scramble' must be 28 comma-separated numbers";
    case SettingsFaultKind::TableOutsideRange:
        return "'scramble' holds " + fault.item + ", outside 1..28";
    case SettingsFaultKind::TableHoldsTwice:
        return "'scramble' holds " + fault.item + " twice";
    // The kinds that SettingsFaultText words itself, which it does not pass on to here.
    default:
        return {};
    }
}

}  // namespace

std::string SettingsFaultText(const SettingsFault& fault) {
    switch (fault.kind) {
    case SettingsFaultKind::File:
        return fault.file ? FileFaultText(*fault.file) : fault.path;
    case SettingsFaultKind::NoSettingsFile: {
        std::string text = "no deployment settings file (looked for ";
        for (std::size_t i = 0; i < fault.lookedFor.size(); ++i) {
            text += (i == 0 ? "" : " and ") + fault.lookedFor[i];
        }
        return text + ")";
    }
    case SettingsFaultKind::OutOfMemory:
        return "out of memory while reading the deployment settings";
    case SettingsFaultKind::Missing:
        return fault.path + ": " + Quoted(fault.setting) + " is missing";
    default:
        return fault.path + ":" + std::to_string(fault.line) + ": " + LineFaultText(fault);
    }
}

}  // namespace veskary::crypto
