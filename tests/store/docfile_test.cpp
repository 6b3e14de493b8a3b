// The document's file: it is written by the name the kernel resolved for it,
// and a save can tell what it would write over.
#include "store_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

using DocumentFileTest = StoreTest;

// Sets a file's modification time well away from now, as a program that
// rewrote it a moment later would have left it.
void SetModified(const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(DocumentFileTest, ChangesByAnotherProgramAreSeen) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        SHORT target;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, TARGET_OWN},
        {"rewritten, same size", [](const std::string& p) { WriteHostFile(p, "OLD\r\n"); SetModified(p, 1000); },
         TARGET_CHANGED},
        {"appended to", [](const std::string& p) { WriteHostFile(p, "old\r\nmore\r\n"); }, TARGET_CHANGED},
        {"only touched", [](const std::string& p) { SetModified(p, 2000); }, TARGET_CHANGED},
        {"replaced by a rename", [](const std::string& p) {
             WriteHostFile(p + ".new", "old\r\n");
             fs::rename(p + ".new", p);
         }, TARGET_CHANGED},
        {"deleted", [](const std::string& p) { fs::remove(p); }, TARGET_NEW},
        {"a folder in its place", [](const std::string& p) { fs::remove(p); fs::create_directory(p); },
         TARGET_UNUSABLE},
        {"made read-only", [](const std::string& p) { chmod(p.c_str(), 0444); }, TARGET_UNUSABLE},
    };
    for (const Case& c : cases) {
        fs::remove_all(Host("doc.txt"));
        WriteHostFile(Host("doc.txt"), "old\r\n");
        DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), 0) << c.what;
        EXPECT_STREQ(documentFile.hostPath, Host("doc.txt").c_str()) << c.what;
        c.change(Host("doc.txt"));
        EXPECT_EQ(CheckDocumentTarget(), c.target) << c.what;
        if (c.target == TARGET_UNUSABLE) continue;
        // Once written, the file is the document's own again.
        ASSERT_TRUE(SaveDocumentFile()) << c.what;
        EXPECT_EQ(CheckDocumentTarget(), TARGET_OWN) << c.what;
        EXPECT_EQ(ReadHostFile(Host("doc.txt")), "old\r\n") << c.what;
    }
}

TEST_F(DocumentFileTest, WhatANameWouldWriteOver) {
    WriteHostFile(Host("doc.txt"), "doc\r\n");
    WriteHostFile(Host("other.txt"), "other\r\n");
    ASSERT_EQ(link(Host("doc.txt").c_str(), Host("second-name.txt").c_str()), 0);
    mkdir(Host("folder").c_str(), 0755);
    ASSERT_EQ(LoadFile("D:\\DOC.TXT"), 0);
    const struct {
        const char* name;
        SHORT target;
    } cases[] = {
        {"D:\\DOC.TXT", TARGET_OWN},
        {"D:\\doc.txt", TARGET_OWN},
        {"D:\\FOLDER\\..\\DOC.TXT", TARGET_OWN},
        {"D:\\SECOND-NAME.TXT", TARGET_OWN},   // the same file by another name
        {"D:\\OTHER.TXT", TARGET_OTHER},
        {"D:\\NEW.TXT", TARGET_NEW},
        {"D:\\FOLDER", TARGET_UNUSABLE},
        {"D:\\NODIR\\A.TXT", TARGET_UNUSABLE},
        {"", TARGET_UNUSABLE},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckSaveTarget(c.name), c.target) << c.name;
    // Untitled: every existing file is another's.
    DiscardDocument();
    NewDocument();
    EXPECT_EQ(CheckSaveTarget("D:\\DOC.TXT"), TARGET_OTHER);
    EXPECT_EQ(CheckDocumentTarget(), TARGET_UNUSABLE);
    EXPECT_FALSE(SaveDocumentFile());
}

// Names that differ only in case: the document is written back to the very
// file it was read from, and a deleted one comes back under its own name.
TEST_F(DocumentFileTest, WrittenByTheNameTheKernelResolved) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* opened;
        bool deleteFirst;
        std::vector<std::string> after;
        const char* written;
    };
    const Case cases[] = {
        {"twins, lower opened", {"NOTES.TXT", "notes.txt"}, "D:\\notes.txt", false,
         {"NOTES.TXT", "notes.txt"}, "notes.txt"},
        {"twins, upper opened", {"NOTES.TXT", "notes.txt"}, "D:\\NOTES.TXT", false,
         {"NOTES.TXT", "notes.txt"}, "NOTES.TXT"},
        {"mixed case opened upper", {"Mixed.Txt"}, "D:\\MIXED.TXT", false, {"Mixed.Txt"}, "Mixed.Txt"},
        {"deleted while open", {"d2.txt"}, "D:\\D2.TXT", true, {"d2.txt"}, "d2.txt"},
    };
    for (const Case& c : cases) {
        for (const auto& name : FolderEntries()) fs::remove(Host(name));
        for (const auto& name : c.files) WriteHostFile(Host(name), name + "\r\n");
        DiscardDocument();
        ASSERT_EQ(LoadFile(c.opened), 0) << c.what;
        const std::vector<std::string> read = DocumentLines();
        MakeDocument({"edited"});
        // MakeDocument starts a new document: the file is the loaded one still.
        ASSERT_EQ(LoadFile(c.opened), 0) << c.what;
        SelectEditLine(0);
        InsertChar(0, '!', 0, TRUE);
        if (c.deleteFirst) fs::remove(Host(c.files[0]));
        ASSERT_TRUE(SaveDocumentFile()) << c.what;
        EXPECT_EQ(FolderEntries(), c.after) << c.what;
        EXPECT_EQ(ReadHostFile(Host(c.written)), "!" + read[0] + "\r\n") << c.what;
        for (const auto& name : c.files)
            if (name != c.written) {
                EXPECT_EQ(ReadHostFile(Host(name)), name + "\r\n") << c.what;
            }
    }
}

// Another program can put the modification time back: a new size, or
// another file under the name, still tells the file was changed. Each part
// of the file's identity counts on its own, so the change time, which
// would tell as well, is made to match here.
TEST_F(DocumentFileTest, ChangesBehindAnOldTimeAreSeen) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"rewritten in place, longer", [](const std::string& p) { WriteHostFile(p, "old\r\nmore\r\n"); }},
        {"replaced by a rename, same size", [](const std::string& p) {
             WriteHostFile(p + ".new", "new\r\n");
             fs::rename(p + ".new", p);
         }},
    };
    for (const auto& c : cases) {
        WriteHostFile(Host("doc.txt"), "old\r\n");
        DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), 0) << c.what;
        struct stat before;
        ASSERT_EQ(stat(Host("doc.txt").c_str(), &before), 0);
        c.change(Host("doc.txt"));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, Host("doc.txt").c_str(), times, 0), 0) << c.what;
        struct stat after;
        ASSERT_EQ(stat(Host("doc.txt").c_str(), &after), 0);
        documentFile.changed = after.st_ctim.tv_sec * 1000000000LL + after.st_ctim.tv_nsec;
        EXPECT_EQ(CheckDocumentTarget(), TARGET_CHANGED) << c.what;
    }
}

}  // namespace
