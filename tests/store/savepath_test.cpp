// What a save means to the document when a step of it fails or a name is
// taken meanwhile: the document's file remembered whenever our own write
// changed it, nothing written over, and the emergency copy never through a
// link or past a size limit. (The kernel's tests take what each failing step
// leaves on disk.)
#include "store_test_support.h"
#include "file_size_limit.h"
#include "kernel_hooks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

const std::string kOld = "the old contents\r\nsecond old line\r\n";
const std::vector<std::string> kNew(60, std::string(70, 'w'));

class SavePathTest : public StoreTest {
protected:
    void TearDown() override {
        ClearSaveHooks();
        StoreTest::TearDown();
    }

    // Loads doc.txt, as it is now, as the document and puts kNew in it.
    void LoadAndChange() {
        DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), LOAD_OK);
        // MakeDocument starts a document of its own: the file stays the loaded one.
        const DocumentFile file = documentFile;
        MakeDocument(kNew);
        documentFile = file;
    }
};

// Whatever our own write did to the file, the document stays as it was and
// the next save asks nothing.
TEST_F(SavePathTest, OurOwnWriteIsNoChangeByAnotherProgram) {
    struct Case {
        const char* what;
        bool hardLinked;
        std::function<void()> inject;
        SHORT result;
    };
    const Case cases[] = {
        {"nothing fails", false, [] {}, WRITE_DONE},
        {"the folder cannot be synced after the rename", false, [] { FailSaveStep(SaveStep::FolderSync, EACCES); },
         WRITE_UNSYNCED},
        {"the rename fails", false, [] { FailSaveStep(SaveStep::Rename, EIO); }, WRITE_FAILED},
        {"in place, the write fails and the old bytes go back", true, [] { FailWritesAfter(10); }, WRITE_FAILED},
        {"in place, the write fails and so does putting the old bytes back", true,
         [] {
             FailWritesAfter(10);
             FailSaveStep(SaveStep::WriteBack, ENOSPC);
         },
         WRITE_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        WriteHostFile(Host("doc.txt"), kOld);
        if (c.hardLinked) {
            ASSERT_EQ(link(Host("doc.txt").c_str(), Host("doc.txt.link").c_str()), 0);
        }
        LoadAndChange();
        c.inject();
        const SHORT result = SaveDocumentTo(nullptr, FALSE);
        ClearSaveHooks();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(DocumentLines(), kNew);
        EXPECT_EQ(CheckDocumentTarget(), TARGET_OWN);
    }
}

// A name that was free when checked and is taken by the time the new file
// would go there: nothing is written over, and the answer says so.
TEST_F(SavePathTest, ANameTakenMeanwhileIsNotWrittenOver) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> before;   // before the check
        std::function<void()> meanwhile;
        const char* taken;              // the file that must be left alone
    };
    const Case cases[] = {
        {"a file", "D:\\NEW.TXT", [] {}, [this] { WriteHostFile(Host("NEW.TXT"), "theirs\r\n"); }, "NEW.TXT"},
        {"a link made to a file", "D:\\NEW.TXT", [] {},
         [this] {
             WriteHostFile(Host("victim"), "theirs\r\n");
             fs::create_symlink("victim", Host("NEW.TXT"));
         },
         "victim"},
        {"the target of a link that led nowhere", "D:\\LINK.TXT",
         [this] { fs::create_symlink("target", Host("LINK.TXT")); },
         [this] { WriteHostFile(Host("target"), "theirs\r\n"); }, "target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSaveHooks();
        for (const auto& e : fs::directory_iterator(root)) fs::remove(e.path());
        MakeDocument({"mine"});
        c.before();
        ASSERT_EQ(CheckSaveTarget(c.name), TARGET_NEW);
        const std::vector<std::string> entriesBefore = FolderEntries();
        BeforeSaveStep(SaveStep::Rename, c.meanwhile);
        EXPECT_EQ(SaveDocumentTo(c.name, TRUE), WRITE_TAKEN);
        ClearSaveHooks();
        EXPECT_EQ(ReadHostFile(Host(c.taken)), "theirs\r\n");
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".velmar-save-"), std::string::npos);
        EXPECT_EQ(documentFile.hostPath[0], 0);
        // Asked and answered Yes, the file is replaced.
        EXPECT_EQ(SaveDocumentTo(c.name, FALSE), WRITE_DONE);
        EXPECT_EQ(ReadHostFile(Host(c.taken)), "mine\r\n");
    }
}

// The emergency copy takes its name only with all of it written, and never
// through a link put there meanwhile.
TEST_F(SavePathTest, TheEmergencyCopyNeverFollowsALinkPutInItsWay) {
    WriteHostFile(Host("NOTES.TXT"), kOld);
    WriteHostFile(Host("victim"), "not to be touched\r\n");
    MakeDocument({"the work"});
    BeforeSaveStep(SaveStep::Rename, [this] {
        if (!fs::is_symlink(Host("NOTES.SAV"))) fs::create_symlink("victim", Host("NOTES.SAV"));
    });
    CHAR saved[CCHMAXHOSTPATH];
    ASSERT_TRUE(SaveEmergencyCopy("D:\\NOTES.TXT", saved, sizeof saved));
    EXPECT_EQ(std::string(saved), Host("NOTES-1.SAV"));
    EXPECT_EQ(ReadHostFile(Host("victim")), "not to be touched\r\n");
    EXPECT_EQ(ReadHostFile(Host("NOTES-1.SAV")), "the work\r\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES-1.SAV", "NOTES.SAV", "NOTES.TXT", "victim"}));
}

// A file-size limit below the emergency copy: it fails whole, says so by
// the first name tried, and leaves nothing beside the document or at home.
TEST_F(SavePathTest, TheEmergencyCopyPastASizeLimitFailsWholeAndSaysSo) {
    const std::vector<std::string> bigger(120, std::string(78, 'n'));   // 9,600 bytes
    fs::create_directory(Host("home"));
    setenv("HOME", Host("home").c_str(), 1);
    WriteHostFile(Host("NOTES.TXT"), kOld);
    MakeDocument(bigger);
    CHAR copy[CCHMAXHOSTPATH];
    BOOL written;
    int error;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.held());
        written = SaveEmergencyCopy("D:\\NOTES.TXT", copy, sizeof copy);
        error = errno;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(std::string(copy), Host("NOTES.SAV"));
    EXPECT_EQ(error, EFBIG) << strerror(error);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NOTES.TXT", "home"}));
    EXPECT_TRUE(fs::is_empty(Host("home")));
}

}  // namespace
