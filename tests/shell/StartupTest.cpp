// Start-up: the installation folder and its fallback for tests and portable use.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/MainApp.h"
#include "shell/WindowClass.h"
#include "tests/support/TempDir.h"

namespace {

// Sets QUILLVAULT_HOME for one test and restores the old value.
class CHomeVariable {
public:
    // GetEnvironmentVariableA returns 0 when the variable is unset, so an empty old value also
    // counts as absent.
    explicit CHomeVariable(const char* value) {
        char old[MAX_PATH] = {};
        hadOld_ = GetEnvironmentVariableA("QUILLVAULT_HOME", old, sizeof(old)) > 0;
        old_ = old;
        SetEnvironmentVariableA("QUILLVAULT_HOME", value);
    }
    ~CHomeVariable() {
        // A null value deletes the variable, so a variable that had no value before is removed
        // again rather than left empty.
        SetEnvironmentVariableA("QUILLVAULT_HOME", hadOld_ ? old_.c_str() : nullptr);
    }

private:
    bool hadOld_;
    std::string old_;
};

TEST(Startup, TheFolderEndsInOneBackslashWithOrWithoutOneReported) {
    EXPECT_EQ(FolderWithBackslash("C:\\Program Files\\Quillvault"),
              "C:\\Program Files\\Quillvault\\");
    EXPECT_EQ(FolderWithBackslash("C:\\Program Files\\Quillvault\\"),
              "C:\\Program Files\\Quillvault\\");
    // A drive root that already ends in a backslash is not given a second one.
    EXPECT_EQ(FolderWithBackslash("C:\\"), "C:\\");
}

TEST(Startup, WithoutAnInstallationAnExistingHomeFolderIsUsed) {
    std::string installed;
    // An installation recorded by the installer would decide the folder, so these cases only run
    // where none is found.
    if (InstallerFolder(installed)) {
        GTEST_SKIP() << "the product is installed in this Wine prefix";
    }
    CTempDir dir;
    CHomeVariable home(dir.Path().c_str());
    std::string folder;
    ASSERT_TRUE(FindInstallFolder(folder));
    EXPECT_EQ(folder, dir.Path());
}

TEST(Startup, AHomeThatIsNoFolderLeavesTheProgramNotInstalled) {
    std::string installed;
    if (InstallerFolder(installed)) {
        GTEST_SKIP() << "the product is installed in this Wine prefix";
    }
    CTempDir dir;
    dir.Write("file", "x");
    // Three values are tried: a path that does not exist, a path to a file, and an empty value,
    // which unsets the variable through the null pointer.
    for (const std::string& value : {dir.File("missing"), dir.File("file"), std::string()}) {
        CHomeVariable home(value.empty() ? nullptr : value.c_str());
        std::string folder;
        EXPECT_FALSE(FindInstallFolder(folder)) << "QUILLVAULT_HOME=" << value;
    }
}

TEST(Startup, TheClassNameIsTheTitleWithoutBlanks) {
    EXPECT_EQ(WindowClassName("Quillvault"), "Quillvault");
    // Blanks at both ends and inside are all dropped.
    EXPECT_EQ(WindowClassName(" Quill vault  3 "), "Quillvault3");
}

TEST(Startup, TheMutexTellsASecondInstance) {
    const char* name = "QuillvaultTestMutex";
    // The first object keeps the named mutex alive. The second, in the inner scope, opens the same
    // name, so it sees the mutex as already existing, and it is destroyed before the first.
    CInstanceMutex first(name);
    EXPECT_FALSE(first.alreadyExisted);
    {
        CInstanceMutex second(name);
        EXPECT_TRUE(second.alreadyExisted);
    }
}

}  // namespace
