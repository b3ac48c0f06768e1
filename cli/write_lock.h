#pragma once

#include <chrono>
#include "cli/write_fault.h"

#include <filesystem>
#include <optional>

namespace veskary::cli {

// Keeps two runs that write the same files apart: an exclusive flock on an
// empty file of its owner's beside them, taken before the old files are
// looked at and held until the new ones are announced or the old ones put
// back. The file exists only while the lock is held (a run that is killed
// leaves it, and the next run takes it over), so a folder is left as it
// was. Anything else at its name, a link included, is refused and left
// alone.
class WriteLock {
public:
    explicit WriteLock(std::filesystem::path path);
    // Removes the file and so releases the lock, if it was taken.
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Takes the lock, waiting up to kPatience for a run that holds it.
    // Returns why it could not, or nothing.
    std::optional<WriteFault> Take();

    // Far longer than a run holds the lock, short enough that a second run
    // stuck behind one that cannot go on says so.
    static constexpr std::chrono::seconds kPatience{5};

private:
    // Opens the file at m_path, creating it, and checks that it is one of
    // ours to lock.
    std::optional<WriteFault> Open();
    // Whether m_path still names the file m_fd holds: the run that held
    // the lock removes it as it lets go, and another may then create a new
    // one.
    bool StillNamed() const;
    void Close();

    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_held = false;
};

}  // namespace veskary::cli
