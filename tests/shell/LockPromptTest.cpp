// The lock prompt: which password it accepts, and one prompt at a time.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include "cipher/Sha256.h"
#include "cipher/StoreContainer.h"
#include "pages/passwords/CheckPassword.h"
#include "store/Settings.h"

namespace {

// The fixture works on the global settings object, so TearDown clears the target, the hash and the
// master data, leaving nothing behind for later tests.
class LockPromptTest : public testing::Test {
protected:
    void TearDown() override {
        settings.lockPromptTarget = 0;
        settings.lockPasswordHash.clear();
        ClearMasterData(settings.MasterFields());
    }
    CSettings& settings = theSettings;
};

TEST_F(LockPromptTest, WithoutALockPasswordEveryPasswordIsRefused) {
    settings.lockPromptTarget = 0;
    settings.lockPasswordHash.clear();
    // With no stored hash, even the empty string is refused.
    for (const char* password : {"", "secret", " "}) {
        EXPECT_FALSE(IsLockPasswordRight(settings, password)) << password;
    }
}

TEST_F(LockPromptTest, TheProgramPasswordMustMatchExactly) {
    settings.lockPromptTarget = 0;
    // The stored value is the SHA-256 hex of the password, and the check is exact in case and
    // trailing space.
    settings.lockPasswordHash = SHA256Hex("Open Sesame");
    EXPECT_FALSE(IsLockPasswordRight(settings, "open sesame"));
    EXPECT_FALSE(IsLockPasswordRight(settings, "Open Sesame "));
    EXPECT_TRUE(IsLockPasswordRight(settings, "Open Sesame"));
}

TEST_F(LockPromptTest, TargetOneChecksTheMasterPasswordAndDerivesTheStoreKey) {
    SetMasterPassword(settings.MasterFields(), "master key 1");
    // Key and IV are cleared so their 64-character hex lengths afterwards show that the accepted
    // master password derived them.
    settings.storeKeyHex.clear();
    settings.storeIvHex.clear();
    settings.lockPasswordHash = SHA256Hex("master key 1");  // not what target 1 looks at
    settings.lockPromptTarget = 1;
    EXPECT_FALSE(IsLockPasswordRight(settings, "Master key 1"));
    EXPECT_TRUE(IsLockPasswordRight(settings, "master key 1"));
    EXPECT_EQ(settings.storeKeyHex.size(), 64u);
    EXPECT_EQ(settings.storeIvHex.size(), 64u);
}

TEST_F(LockPromptTest, ASecondPromptWhileOneShowsEndsWithCancelAtOnce) {
    // This simulates another prompt already showing. The new prompt must cancel at once and must
    // not clear the flag, so the test resets it itself.
    lockPromptShowing = true;
    {
        CCheckPassword prompt(nullptr);
        EXPECT_EQ(prompt.Run(), IDCANCEL);
    }
    EXPECT_TRUE(lockPromptShowing) << "the prompt that is showing still holds the flag";
    lockPromptShowing = false;
}

}  // namespace
