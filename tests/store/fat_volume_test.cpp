// Saving on a volume that cannot hold what a Linux file has, as FAT and
// exFAT refuse it (directly or through FUSE): a mode, an owner, a second
// name, a rename that replaces nothing. An old file is written in place and
// keeps what the volume gives it; a new file and the emergency copy are
// made all the same; a real failure stays a failure.
#include "store_test_support.h"
#include "kernel_hooks.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

const std::string kOld = "old\r\n";

class FatVolumeTest : public StoreTest {
protected:
    void TearDown() override {
        ClearSaveHooks();
        StoreTest::TearDown();
    }
};

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A volume without RENAME_NOREPLACE and without hard links.
void NoAtomicNewName() {
    FailSaveStep(SaveStep::NoReplace, EINVAL);
    FailSaveStep(SaveStep::SecondName, EPERM);
}

TEST_F(FatVolumeTest, WhatTheVolumeCannotHoldIsNoFailure) {
    struct Case {
        const char* what;
        const char* name;      // saved to; DOC.TXT is the document's file
        bool mustBeNew;
        std::function<void()> inject;
        SHORT result;
        bool inPlace;          // DOC.TXT is still the same file
        const char* holds;     // what the name holds afterwards
    };
    const Case cases[] = {
        {"the mode refused to a user who is not the owner (exFAT)", "D:\\DOC.TXT", false,
         [] { FailSaveStep(SaveStep::Mode, EPERM); }, WRITE_DONE, true, "new\r\n"},
        {"the mode not implemented (FAT through FUSE)", "D:\\DOC.TXT", false,
         [] { FailSaveStep(SaveStep::Mode, ENOSYS); }, WRITE_DONE, true, "new\r\n"},
        {"the mode not supported", "D:\\DOC.TXT", false, [] { FailSaveStep(SaveStep::Mode, EOPNOTSUPP); },
         WRITE_DONE, true, "new\r\n"},
        {"the mode failing for another reason", "D:\\DOC.TXT", false, [] { FailSaveStep(SaveStep::Mode, EIO); },
         WRITE_FAILED, true, "old\r\n"},
        {"a new file whose mode cannot be set", "D:\\NEW.TXT", true, [] { FailSaveStep(SaveStep::Mode, ENOSYS); },
         WRITE_DONE, true, "new\r\n"},
        {"a new name without atomic renames or links", "D:\\NEW.TXT", true, NoAtomicNewName, WRITE_DONE, true,
         "new\r\n"},
        {"that name taken meanwhile", "D:\\NEW.TXT", true,
         [this] {
             NoAtomicNewName();
             BeforeSaveStep(SaveStep::Rename, [this] { WriteHostFile(Host("NEW.TXT"), "theirs\r\n"); });
         },
         WRITE_TAKEN, true, "theirs\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        WriteHostFile(Host("doc.txt"), kOld);
        const ino_t before = InodeOf(Host("doc.txt"));
        DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), LOAD_OK);
        MakeDocument({"new"});
        c.inject();
        EXPECT_EQ(SaveDocumentTo(c.name, c.mustBeNew ? TRUE : FALSE), c.result);
        ClearSaveHooks();
        EXPECT_EQ(InodeOf(Host("doc.txt")) == before, c.inPlace);
        char host[CCHMAXHOSTPATH];
        ASSERT_EQ(DosMapHostPath(c.name, host, sizeof host), NO_ERROR);
        EXPECT_EQ(ReadHostFile(host), c.holds);
        // Nothing is left beside: no temporary file, no claimed name.
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".velmar-save-"), std::string::npos);
    }
}

// The emergency copy beside the document, on a volume that has neither a
// mode for it nor an atomic way to take a new name.
TEST_F(FatVolumeTest, TheEmergencyCopyGoesBesideTheFile) {
    WriteHostFile(Host("NOTES.TXT"), kOld);
    ASSERT_EQ(LoadFile("D:\\NOTES.TXT"), LOAD_OK);
    MakeDocument({"the work"});
    NoAtomicNewName();
    FailSaveStep(SaveStep::Mode, ENOSYS);
    CHAR copy[CCHMAXHOSTPATH];
    ASSERT_TRUE(SaveEmergencyCopy("D:\\NOTES.TXT", copy, sizeof copy));
    EXPECT_EQ(std::string(copy), Host("NOTES.SAV"));
    EXPECT_EQ(ReadHostFile(Host("NOTES.SAV")), "the work\r\n");
    EXPECT_EQ(ReadHostFile(Host("NOTES.TXT")), kOld);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES.SAV", "NOTES.TXT"}));
}

}  // namespace
