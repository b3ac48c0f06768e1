/*
 * Holds the user-visible texts as constant arrays with static lifetime, so the functions that pick
 * one can return a plain pointer that stays valid and that nobody frees. EntryFaultMessage maps
 * each entry fault to one of them, and SealingFaultMessage chooses between the two encryption
 * texts.
 */
#pragma once

// The texts the user sees; the reading side of the card text and the help
// file quote them, so they never change.
namespace veskary::cardentry::messages {

inline constexpr char kNotNumeric[] = "Card number is not numeric. Only digits allowed";
// Reached through CardNumberFault::MasterCardLength, which EntryFaultOf turns into
// MasterCardTooShort.
inline constexpr char kMasterCardTooShort[] = "Card number too short";
inline constexpr char kNotMasterCard[] = "Not a valid MasterCard number";
inline constexpr char kVisaLength[] = "Invalid card number length";
inline constexpr char kNotVisa[] = "Not a valid Visa card number";
inline constexpr char kCheckDigit[] = "Invalid card number";
inline constexpr char kExpired[] = "Card is expired";
inline constexpr char kExpiryNotValid[] = "Expiration date is not valid";
inline constexpr char kExpiryNotGiven[] = "Choose the expiry month and year printed on the card";
inline constexpr char kCscIncomplete[] = "CSC code missing or incomplete";
inline constexpr char kNameMissing[] = "Name must be filled in";
// EntryFaultText may append a colon and the character at fault, so this text has to read well with
// more after it.
inline constexpr char kNameUnsupported[] = "Name contains unsupported characters";
inline constexpr char kNameTooLong[] = "Name on card is too long";
inline constexpr char kKeyNotConfigured[] = "Encryption key is not configured";
inline constexpr char kEncryptionFailed[] = "Encryption failed";

inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kSuccessCaption[] = "Success";
inline constexpr char kSuccess[] =
    "Encrypted string copied to the Clipboard.\n"
    "Copy it into the form by selecting the CardData field and pasting it (CTRL-V)\n"
    "Alternatively select it in the display box and copy it from there.\n";

}  // namespace veskary::cardentry::messages
