/*
 * Tells a C caller how far the loading of the key files has come and, if they were refused, why.
 * One snapshot of the process's key file state is turned into a status code, and the reason is
 * chosen from that same snapshot.
 */
#include "crypto/key_files.h"
#include "crypto/key_files_fault_text.h"
#include "crypto/process_key_state.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "library/caller_buffer.h"

#include <string>

namespace veskary::library {
namespace {

int StatusOf(const crypto::KeyFilesOnce::Status& status) {
    using Progress = crypto::KeyFilesOnce::Progress;
    using Outcome = crypto::KeyFilesReport::Outcome;
    // Progress is settled first; the report's outcome is looked at only once loading is done.
    switch (status.progress) {
    case Progress::NotRequested:
        return VESKARY_KEY_FILES_NOT_REQUESTED;
    case Progress::Waiting:
        return VESKARY_KEY_FILES_WAITING;
    case Progress::Done:
        break;
    }
    switch (status.report.outcome) {
    case Outcome::Absent:
        return VESKARY_KEY_FILES_ABSENT;
    case Outcome::Loaded:
        return VESKARY_KEY_FILES_LOADED;
    case Outcome::KeyStays:
        break;
    }
    // Reached for Outcome::KeyStays.
    return VESKARY_KEY_FILES_REFUSED;
}

int WriteStatus(int* statusOut, char* reasonOut, std::size_t reasonSize) {
    // Read once, so status and reason cannot describe two different moments.
    const auto status = crypto::ProcessKeyFiles().CurrentStatus();
    const int value = StatusOf(status);
    if (reasonOut != nullptr) {
        // Any status but refused writes an empty reason, which also clears old text.
        const std::string reason = value == VESKARY_KEY_FILES_REFUSED && status.report.fault
                                       ? crypto::KeyFilesFaultText(*status.report.fault)
                                       : std::string();
        WriteText(reasonOut, std::min<std::size_t>(reasonSize, VESKARY_KEY_FILES_REASON_BUFFER_SIZE), reason);
    }
    *statusOut = value;
    return VESKARY_CRYPTO_OK;
}

}  // namespace
}  // namespace veskary::library

extern "C" int KeyFilesStatus(int* statusOut, char* reasonOut, size_t reasonSize) noexcept {
    // A null reasonOut asks for the status alone. A buffer of size 0 is refused because WriteText
    // needs room for the terminator.
    if (statusOut == nullptr || (reasonOut != nullptr && reasonSize == 0)) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    return veskary::crypto::ResultOf([&] { return veskary::library::WriteStatus(statusOut, reasonOut, reasonSize); });
}
