// A process that has used every file handle it may have (ulimit -n) still
// saves the user's work, by the spare handle the window system keeps from
// its start: over the document's file, to a new name looked up ignoring
// case, and as the emergency copy beside the document.
#include "store_test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

using SpareHandleTest = StoreTest;

// Every handle below a small limit taken, as by a program at its limit;
// given back at the end.
class AllHandlesTaken {
public:
    AllHandlesTaken() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_NOFILE, &small);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    }
    ~AllHandlesTaken() {
        for (int fd : taken_) close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool NoneFree() const { return open("/dev/null", O_RDONLY) < 0 && errno == EMFILE; }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST_F(SpareHandleTest, WorkIsSavedWithNoHandleLeft) {
    struct Case {
        const char* what;
        std::function<bool()> save;
        const char* file;   // what holds the document afterwards
    };
    const Case cases[] = {
        {"its own file", [] { return SaveDocumentFile() == TRUE; }, "doc.txt"},
        {"a new name", [] { return SaveFile("D:\\new.txt") == TRUE; }, "new.txt"},
        {"the emergency copy", [] {
             CHAR host[CCHMAXHOSTPATH];
             return SaveEmergencyCopy("D:\\DOC.TXT", host, sizeof host) == TRUE;
         }, "DOC.SAV"},
    };
    for (const Case& c : cases) {
        WriteHostFile(Host("doc.txt"), "old\r\n");
        if (hHeap) DiscardDocument();
        ASSERT_EQ(LoadFile("D:\\DOC.TXT"), 0) << c.what;
        ASSERT_TRUE(InsertChar(0, 'N', 0, TRUE));
        ASSERT_TRUE(DosKeepSpareHandle()) << c.what;
        {
            AllHandlesTaken all;
            ASSERT_TRUE(all.NoneFree()) << c.what;
            EXPECT_TRUE(c.save()) << c.what;
            // The spare is held again for the next time.
            EXPECT_TRUE(all.NoneFree()) << c.what;
        }
        EXPECT_EQ(ReadHostFile(Host(c.file)), "Nold\r\n") << c.what;
    }
}

}  // namespace
