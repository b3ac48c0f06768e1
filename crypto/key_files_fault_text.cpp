#include "crypto/key_files_fault_text.h"

#include "crypto/file_fault_text.h"

namespace veskary::crypto {

std::string KeyFilesFaultText(const KeyFilesFault& fault) {
    const std::string& material = fault.materialPath;
    switch (fault.kind) {
    case KeyFilesFaultKind::File:
        return fault.file ? FileFaultText(*fault.file) : material;
    case KeyFilesFaultKind::Empty:
        return material + " is empty";
    case KeyFilesFaultKind::NoDeploymentKey:
        return material + ": no deployment key to unwrap it with";
    case KeyFilesFaultKind::WrapLineDoesNotUnwrap:
        return material + ": line " + std::to_string(fault.line) + " does not unwrap under the deployment key";
    case KeyFilesFaultKind::KeyLineDoesNotDecrypt:
        return material + ": line " + std::to_string(fault.line) +
               " does not decrypt to an IV and key of 16 hex digits each";
    case KeyFilesFaultKind::ReplacedWhileRead:
        return material + " and " + fault.indexPath + " were being replaced while read";
    }
    return material;
}

}  // namespace veskary::crypto
