#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace veskary::crypto {

// The key files a sending program finds in its working directory.
inline constexpr char kKeyIndexFileName[] = "VarData.ind";
inline constexpr char kKeyMaterialFileName[] = "VarData.kmd";

// The deployment settings file, in a folder of this name under the user's
// configuration folder and under /etc.
inline constexpr char kSettingsFolderName[] = "veskary";
inline constexpr char kSettingsFileName[] = "veskary.conf";

// A file name as a path in the working directory ("./" and the name), put
// together when compiled, so that it can stand where a C string is kept.
template <std::size_t N>
class WorkingDirectoryPath {
public:
    constexpr explicit WorkingDirectoryPath(const char (&name)[N]) { std::copy_n(name, N, m_path.begin() + 2); }
    [[nodiscard]] constexpr const char* c_str() const { return m_path.data(); }

private:
    std::array<char, N + 2> m_path{'.', '/'};
};

inline constexpr WorkingDirectoryPath kKeyIndexPath(kKeyIndexFileName);
inline constexpr WorkingDirectoryPath kKeyMaterialPath(kKeyMaterialFileName);

}  // namespace veskary::crypto
