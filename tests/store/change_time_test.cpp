// Changes that put the size and the modification time back, as cp -p,
// rsync -t and touch -d leave a file, are seen by the inode's change time;
// the editor's own saves, renamed into place or written in place, are not
// taken for another program's.
#include "store_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

using ChangeTimeTest = StoreTest;

long long ChangeTime(const std::string& path) {
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

// File times move with a coarse clock: a change made at once could carry
// the change time the file already had. Waits until a new change is seen.
void LetTheClockMove(const std::string& scratch) {
    const long long before = documentFile.changed;
    do WriteHostFile(scratch, "x");
    while (ChangeTime(scratch) <= before);
}

// Rewrites the file in place with the same number of bytes and puts its
// modification time back.
void RewriteKeepingTime(const std::string& path, const std::string& bytes) {
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    WriteHostFile(path, bytes);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(ChangeTimeTest, ChangesThatKeepSizeAndTimeAreSeen) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        SHORT target;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, TARGET_OWN},
        {"rewritten, size and time put back", [](const std::string& p) { RewriteKeepingTime(p, "OLD\r\n"); },
         TARGET_CHANGED},
        {"the same bytes written again, time put back",
         [](const std::string& p) { RewriteKeepingTime(p, "old\r\n"); }, TARGET_CHANGED},
    };
    for (const Case& c : cases) {
        for (bool hardLinked : {false, true}) {
            // A second name makes the save write in place rather than rename.
            fs::remove_all(Host("doc.txt"));
            fs::remove_all(Host("twin.txt"));
            WriteHostFile(Host("doc.txt"), "old\r\n");
            if (hardLinked) fs::create_hard_link(Host("doc.txt"), Host("twin.txt"));
            DiscardDocument();
            ASSERT_EQ(LoadFile("D:\\DOC.TXT"), 0) << c.what;
            // After a load and after each save alike.
            for (int save = 0; save < 3; ++save) {
                LetTheClockMove(Host("scratch"));
                SCOPED_TRACE(::testing::Message() << c.what << (hardLinked ? ", linked" : "") << ", save " << save);
                c.change(Host("doc.txt"));
                EXPECT_EQ(CheckDocumentTarget(), c.target);
                ASSERT_TRUE(SaveDocumentFile());
                EXPECT_EQ(CheckDocumentTarget(), TARGET_OWN);
            }
        }
    }
}

}  // namespace
