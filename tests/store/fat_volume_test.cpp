// The emergency copy on a volume that cannot hold what a Linux file has, as
// FAT and exFAT refuse it (directly or through FUSE): no mode for it and no
// atomic way to take a new name; it is made beside the document all the
// same. (The kernel's tests take the saves on such a volume.)
#include "store_test_support.h"
#include "kernel_hooks.h"

#include <cerrno>

namespace {

const std::string kOld = "old\r\n";

class FatVolumeTest : public StoreTest {
protected:
    void TearDown() override {
        ClearSaveHooks();
        StoreTest::TearDown();
    }
};

TEST_F(FatVolumeTest, TheEmergencyCopyGoesBesideTheFile) {
    WriteHostFile(Host("NOTES.TXT"), kOld);
    ASSERT_EQ(LoadFile("D:\\NOTES.TXT"), LOAD_OK);
    MakeDocument({"the work"});
    // Neither RENAME_NOREPLACE nor hard links, nor a mode.
    FailSaveStep(SaveStep::NoReplace, EINVAL);
    FailSaveStep(SaveStep::SecondName, EPERM);
    FailSaveStep(SaveStep::Mode, ENOSYS);
    CHAR copy[CCHMAXHOSTPATH];
    ASSERT_TRUE(SaveEmergencyCopy("D:\\NOTES.TXT", copy, sizeof copy));
    EXPECT_EQ(std::string(copy), Host("NOTES.SAV"));
    EXPECT_EQ(ReadHostFile(Host("NOTES.SAV")), "the work\r\n");
    EXPECT_EQ(ReadHostFile(Host("NOTES.TXT")), kOld);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES.SAV", "NOTES.TXT"}));
}

}  // namespace
