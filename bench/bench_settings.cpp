/*
 * Writes the test settings to a file in a fresh temporary directory, points VESKARY_CONFIG at it,
 * and removes the directory on destruction.
 */
#include "bench_settings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace veskary::bench {

ScopedDeploymentSettings::ScopedDeploymentSettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskary-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_dir = pattern;
    const auto path = m_dir / "veskary.conf";
    std::ofstream file(path);
    file << test::TestSettingsText();
    // Flushed explicitly, so a failed write throws here, before the environment variable names the
    // file.
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
    ::setenv("VESKARY_CONFIG", path.c_str(), 1);
}

ScopedDeploymentSettings::~ScopedDeploymentSettings() {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace veskary::bench
