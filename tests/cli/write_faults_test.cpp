/*
 * Checks how a failed write of several private files is refused, undone and put into words. The
 * first two tests run WritePrivateFiles on real files in a temporary directory, through Pair, and
 * compare the fields of the WriteFailure it returns with the state on disk. The last two build
 * their faults by hand and touch no file: WriteFaultText words a single fault, and
 * WriteFailureText adds what the write left behind. A change of wording therefore breaks only the
 * text tests, while a change in the order of checks or in the undoing breaks the first two.
 */
#include "cli/private_file.h"
#include "cli/write_fault.h"
#include "cli/write_fault_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veskary::cli {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace
// below. Inside it the lookup would miss it, and a failed comparison would print the raw bytes of
// the fault.
void PrintTo(const WriteFault& fault, std::ostream* out) { *out << WriteFaultText(fault); }

namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The key files of keyfiles, by their paths in dir.
struct Pair {
    // Only joins paths and creates nothing, so each test decides what stands at the three names
    // before it calls Write.
    explicit Pair(const TempDir& dir)
        : index(dir / "VarData.ind"), material(dir / "VarData.kmd"), lock(dir / "VarData.lock") {}

    // The index goes first and the material second, and both always get the same new contents. A
    // result that holds a value is a failure. The default announce is empty, for the tests that
    // fail before there is anything to announce.
    std::optional<WriteFailure> Write(bool replace, const Announce& announce = {}) const {
        const PrivateFileContent files[] = {{index, "new index"}, {material, "new material"}};
        return WritePrivateFiles(files, replace, lock, announce);
    }

    fs::path index;
    fs::path material;
    fs::path lock;
};

// What stands at a name is refused by kind, naming it, before anything is
// written.
TEST(WritePrivateFiles, RefusesWhatStandsAtANameByKind) {
    const TempDir dir;
    const Pair pair(dir);
    WriteFile(pair.index, "old index");
    auto failure = pair.Write(false);
    ASSERT_TRUE(failure);
    // The whole fault is compared, so fields not named here, such as error and owner, must have
    // kept their defaults.
    EXPECT_EQ(failure->fault, (WriteFault{.kind = WriteFaultKind::AlreadyExists, .path = pair.index}));
    EXPECT_FALSE(failure->namesChanged);

    // With the index gone and replace set, the directory at the second name is the only obstacle
    // left.
    fs::remove(pair.index);
    fs::create_directory(pair.material);
    failure = pair.Write(true);
    ASSERT_TRUE(failure);
    // The mode holds the file type alone: S_IFDIR without the permission bits that a stat call
    // returns beside it.
    EXPECT_EQ(failure->fault,
              (WriteFault{.kind = WriteFaultKind::NotAFileToReplace, .path = pair.material, .mode = S_IFDIR}));
    fs::remove(pair.material);

    // Both key file names are free by now, so replace can be false again and only the content of
    // the lock file can cause the refusal.
    WriteFile(pair.lock, "not empty");
    failure = pair.Write(false);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->fault, (WriteFault{.kind = WriteFaultKind::LockFileNotEmpty, .path = pair.lock}));
    // The old index was removed above, so an index found here could only come from one of the
    // refused writes.
    EXPECT_FALSE(fs::exists(pair.index));
    EXPECT_FALSE(fs::exists(pair.material));
}

// A failure after the names changed says what it left: each old file put
// back, each new one gone again.
TEST(WritePrivateFiles, AFailedAnnouncementTellsWhatWasPutBackAndWhatIsNotWritten) {
    const TempDir dir;
    const Pair pair(dir);
    // Only the index exists beforehand, so a single run shows both ways of undoing: the index has
    // an old version to return to, the material has none.
    WriteFile(pair.index, "old index");
    const WriteFault lost{.kind = WriteFaultKind::StandardOutputLost, .error = EPIPE};
    // Returning a fault from the announcement makes the write fail at a point where both names
    // already hold the new files.
    const auto failure = pair.Write(true, [&] { return std::optional(lost); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->fault, lost);
    // Stays true although the change was undone; whether the undoing worked is told by
    // putBackFault, which is empty here.
    EXPECT_TRUE(failure->namesChanged);
    EXPECT_EQ(failure->putBackFault, std::nullopt);
    EXPECT_EQ(failure->putBack, std::vector<fs::path>{pair.index});
    EXPECT_EQ(failure->notWritten, std::vector<fs::path>{pair.material});
    // The lists above are only what the failure claims; these two lines check the disk itself.
    EXPECT_EQ(ReadFile(pair.index), "old index");
    EXPECT_FALSE(fs::exists(pair.material));
}

// What the console tool prints after its own "veskary-cli keyfiles: " or
// "veskary-cli init: ", word for word.
TEST(WriteFailureText, SaysTheFaultThenWhatTheFailedWriteLeft) {
    const WriteFault noSpace{.kind = WriteFaultKind::CannotWrite, .path = "/d/VarData.kmd", .error = ENOSPC};
    const WriteFault cannotRemove{.kind = WriteFaultKind::CannotRemove, .path = "/d/c.conf.old", .error = EACCES};
    const WriteFault otherUsers{
        .kind = WriteFaultKind::OlderCopyOfAnotherUser, .path = "/d/c.conf.old", .owner = 65534};
    // Clauses follow the fault in a fixed order, joined by semicolons, and a field left at its
    // default adds none. Names are listed with commas and a last "and": three give "/d/a, /d/b and
    // /d/c". A takeBackFault gets an introduction about the copy of the replaced file, except when
    // nothingWritten is set, where its bare words suffice.
    const struct {
        WriteFailure failure;
        std::string words;
    } cases[] = {
        {{.fault = noSpace}, "cannot write /d/VarData.kmd: No space left on device"},
        {{.fault = noSpace, .namesChanged = true, .putBack = {"/d/VarData.ind"}, .notWritten = {"/d/VarData.kmd"}},
         "cannot write /d/VarData.kmd: No space left on device; the old /d/VarData.ind is put back; /d/VarData.kmd is "
         "not written"},
        {{.fault = noSpace, .namesChanged = true, .putBack = {"/d/a", "/d/b", "/d/c"}},
         "cannot write /d/VarData.kmd: No space left on device; the old /d/a, /d/b and /d/c are put back"},
        {{.fault = noSpace, .namesChanged = true, .notWritten = {"/d/a", "/d/b"}},
         "cannot write /d/VarData.kmd: No space left on device; /d/a and /d/b are not written"},
        {{.fault = noSpace, .namesChanged = true, .putBackFault = cannotRemove},
         "cannot write /d/VarData.kmd: No space left on device; putting the old files back failed too: cannot remove "
         "/d/c.conf.old: Permission denied"},
        {{.fault = noSpace, .takeBackFault = cannotRemove},
         "cannot write /d/VarData.kmd: No space left on device; taking back the copy of the replaced file failed: "
         "cannot remove /d/c.conf.old: Permission denied"},
        {{.fault = otherUsers, .nothingWritten = true},
         "/d/c.conf.old belongs to another user (uid 65534), not an older copy of yours to replace; move it away "
         "first; nothing was written"},
        {{.fault = noSpace, .takeBackFault = cannotRemove, .nothingWritten = true},
         "cannot write /d/VarData.kmd: No space left on device; cannot remove /d/c.conf.old: Permission denied; "
         "nothing was written"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteFailureText(c.failure), c.words);
    }
}

// The mode picks the noun, so S_IFDIR reads "a directory" and S_IFLNK "a symbolic link". The error
// adds its system message after a colon; the two StandardOutputLost cases show that an error left
// at its default drops the colon too.
TEST(WriteFaultText, NamesWhatStandsAtANameAndWhatToDo) {
    const struct {
        WriteFault fault;
        std::string words;
    } cases[] = {
        {{.kind = WriteFaultKind::AlreadyExists, .path = "/d/c.conf"},
         "/d/c.conf already exists; use --force to replace it"},
        {{.kind = WriteFaultKind::NotAFileToReplace, .path = "/d/c.conf", .mode = S_IFDIR},
         "/d/c.conf is a directory, not a file to replace; it is left as it is"},
        {{.kind = WriteFaultKind::NotALockFile, .path = "/d/c.conf.lock", .mode = S_IFLNK},
         "/d/c.conf.lock is a symbolic link, not a lock file; it is left as it is"},
        {{.kind = WriteFaultKind::LockFileOfAnotherUser, .path = "/d/c.conf.lock", .owner = 65534},
         "/d/c.conf.lock is a file of another user (uid 65534), not a lock file; it is left as it is"},
        {{.kind = WriteFaultKind::LockFileNotEmpty, .path = "/d/c.conf.lock"},
         "/d/c.conf.lock is a file that is not empty, not a lock file; it is left as it is"},
        {{.kind = WriteFaultKind::LockHeld, .path = "/d/c.conf.lock"},
         "/d/c.conf.lock is held by another run that writes these files; after 5 seconds of waiting nothing was "
         "written"},
        {{.kind = WriteFaultKind::NotASettingsFileToKeep, .path = "/d/c.conf"},
         "/d/c.conf is not a settings file of at most 64 KiB to keep; it is left as it is"},
        {{.kind = WriteFaultKind::NotAnOlderCopy, .path = "/d/c.conf.old", .mode = S_IFIFO},
         "/d/c.conf.old is a FIFO, not an older copy to replace; move it away first"},
        {{.kind = WriteFaultKind::CannotCreateFolder, .path = "/d/sub", .error = EACCES},
         "cannot create folder /d/sub: Permission denied"},
        {{.kind = WriteFaultKind::CannotCreateFileBeside, .path = "/d/c.conf", .error = EEXIST},
         "cannot create a file beside /d/c.conf: File exists"},
        {{.kind = WriteFaultKind::StandardOutputLost}, "cannot write standard output"},
        {{.kind = WriteFaultKind::StandardOutputLost, .error = EPIPE}, "cannot write standard output: Broken pipe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteFaultText(c.fault), c.words);
    }
}

}  // namespace
}  // namespace veskary::cli
