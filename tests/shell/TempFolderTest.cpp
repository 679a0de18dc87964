// The clean-up of the temporary folder at exit.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/TempFolder.h"
#include "tests/support/TempDir.h"

namespace {

// The match is on the exact, case-sensitive ending ".tmp". ".tmp" alone counts, while "tmp",
// ".tmpx" and other cases of the letters do not.
TEST(TempFolder, DeletesOnlyFilesEndingInSmallTmp) {
    CTempDir dir;
    static const struct {
        const char* name;
        bool deleted;
    } files[] = {
        {"QVL1A2B.tmp", true}, {".tmp", true}, {"a.TMP", false}, {"b.Tmp", false},
        {"c.tmpx", false},     {"tmp", false}, {"d.dat", false}, {"forms.dat", false},
    };
    for (const auto& f : files) {
        dir.Write(f.name, "x");
    }
    // A folder whose name ends in ".tmp" and the file inside it are kept, so the clean-up neither
    // removes nor enters subfolders.
    std::filesystem::create_directory(dir.File("folder.tmp"));
    dir.Write("folder.tmp/inside.tmp", "x");

    CleanTemporaryFolder(dir.Path());

    for (const auto& f : files) {
        EXPECT_EQ(!std::filesystem::exists(dir.File(f.name)), f.deleted) << f.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.tmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("folder.tmp/inside.tmp")));
}

TEST(TempFolder, AFileStillOpenStaysAndTheRestGoes) {
    CTempDir dir;
    dir.Write("open.tmp", "x");
    dir.Write("closed.tmp", "x");
    // Share mode 0 opens the file exclusively, so its deletion fails while the handle stays open.
    // The handle is closed only after the clean-up.
    HANDLE open = CreateFileA(dir.File("open.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    CleanTemporaryFolder(dir.Path());
    // One failed deletion does not stop the loop: closed.tmp is still removed.
    CloseHandle(open);
    EXPECT_TRUE(std::filesystem::exists(dir.File("open.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("closed.tmp")));
}

TEST(TempFolder, AMissingFolderIsNoError) {
    CTempDir dir;
    // This passes when neither a missing folder nor an empty path throws or crashes.
    CleanTemporaryFolder(dir.File("not-there"));
    CleanTemporaryFolder("");
}

TEST(TempFolder, LivesUnderTheApplicationDataFolder) {
    std::string folder = TemporaryFolderPath();
    // 11 is the length of a backslash followed by the 10 letters of the name.
    ASSERT_GE(folder.size(), 11u);
    EXPECT_EQ(folder.substr(folder.size() - 11), "\\Quillvault");
}

}  // namespace
