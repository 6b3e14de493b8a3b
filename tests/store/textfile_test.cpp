// Loading and saving text files: the format rules, the limits, and saves
// that fail without losing the old file.
#include "store_test_support.h"
#include "../case_name.h"

#include "pm_kernel.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TextFileTest = StoreTest;

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// 256 bytes, the first of them a NUL. The counter is an int because a byte would wrap at 0xFF and
// the loop would not end.
std::string AllBytes() {
    std::string s;
    for (int b = 0; b <= 0xFF; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// 128 bytes, which fit on one line and hold no NUL, CR, LF or Ctrl-Z.
std::string AllHighBytes() {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// The format rules: what a file on disk loads as, what saving it writes,
// and whether the load says that long lines were split (it does exactly
// when the save would write a line as several).
struct FormatCase {
    const char* what;
    std::string disk;
    std::vector<std::string> lines;
    // Differs from the disk contents where loading drops a distinction: "a\nb\n" comes back as
    // "a\r\nb\r\n".
    std::string saved;
    bool split = false;
};

// An LF ends a line and takes one CR directly before it along; any other CR is text, so "a\r\r\n"
// loads as "a\r". Ctrl-Z at the end is dropped, however many there are. Saving ends each line with
// CR LF, the last one too, so an empty file, which loads as one empty line, is saved as "\r\n".
std::vector<FormatCase> FormatCases() {
    using Case = FormatCase;
    // A line holds at most 253 bytes of text, and longer ones are cut there: 254 gives 253 + 1,
    // 300 gives 253 + 47, 507 gives 253 + 253 + 1. Exactly 253 bytes is no split, whether CR LF,
    // LF, Ctrl-Z or nothing follows, and the line end must not turn into an extra empty line. A
    // lone CR after 253 bytes is text, so it does start a new line.
    const Case cases[] = {
        {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}, "one\r\ntwo\r\n"},
        {"no last line end", "one\r\ntwo", {"one", "two"}, "one\r\ntwo\r\n"},
        {"empty file", "", {""}, "\r\n"},
        {"one empty line", "\r\n", {""}, "\r\n"},
        {"252 bytes", Repeat('a', 252) + "\r\n", {Repeat('a', 252)}, Repeat('a', 252) + "\r\n"},
        {"253 bytes", Repeat('b', 253) + "\r\n", {Repeat('b', 253)}, Repeat('b', 253) + "\r\n"},
        {"253 bytes, LF only", Repeat('b', 253) + "\n", {Repeat('b', 253)}, Repeat('b', 253) + "\r\n"},
        {"253 bytes, no line end", Repeat('b', 253), {Repeat('b', 253)}, Repeat('b', 253) + "\r\n"},
        {"253 bytes, then an empty line", Repeat('b', 253) + "\r\n\r\n", {Repeat('b', 253), ""},
         Repeat('b', 253) + "\r\n\r\n"},
        {"253 bytes, lone CR", Repeat('b', 253) + "\rx\r\n", {Repeat('b', 253), "\rx"},
         Repeat('b', 253) + "\r\n\rx\r\n", true},
        {"253 bytes, Ctrl-Z", Repeat('b', 253) + "\x1A", {Repeat('b', 253)}, Repeat('b', 253) + "\r\n"},
        {"253 bytes, line end, Ctrl-Z", Repeat('b', 253) + "\r\n\x1A", {Repeat('b', 253)},
         Repeat('b', 253) + "\r\n"},
        {"506 bytes", Repeat('e', 506) + "\r\n", {Repeat('e', 253), Repeat('e', 253)},
         Repeat('e', 253) + "\r\n" + Repeat('e', 253) + "\r\n", true},
        {"507 bytes", Repeat('e', 507) + "\r\n", {Repeat('e', 253), Repeat('e', 253), "e"},
         Repeat('e', 253) + "\r\n" + Repeat('e', 253) + "\r\ne\r\n", true},
        {"254 bytes", Repeat('c', 254) + "\r\n", {Repeat('c', 253), "c"},
         Repeat('c', 253) + "\r\nc\r\n", true},
        {"254 bytes, no line end", Repeat('c', 254), {Repeat('c', 253), "c"}, Repeat('c', 253) + "\r\nc\r\n", true},
        {"300 bytes", Repeat('d', 300) + "\r\n", {Repeat('d', 253), Repeat('d', 47)},
         Repeat('d', 253) + "\r\n" + Repeat('d', 47) + "\r\n", true},
        {"300 bytes among short lines", "a\r\n" + Repeat('d', 300) + "\r\nb\r\n",
         {"a", Repeat('d', 253), Repeat('d', 47), "b"},
         "a\r\n" + Repeat('d', 253) + "\r\n" + Repeat('d', 47) + "\r\nb\r\n", true},
        {"Ctrl-Z at the end", "ab\r\ncd\r\n\x1A", {"ab", "cd"}, "ab\r\ncd\r\n"},
        {"Ctrl-Z ends the last line", "ab\r\ncd\x1A", {"ab", "cd"}, "ab\r\ncd\r\n"},
        {"several Ctrl-Z at the end", "ab\r\n\x1A\x1A\x1A", {"ab"}, "ab\r\n"},
        {"only a Ctrl-Z", "\x1A", {""}, "\r\n"},
        {"high bytes kept", AllHighBytes() + "\r\n", {AllHighBytes()}, AllHighBytes() + "\r\n"},
        {"lone CR kept", "a\rb\r\n", {"a\rb"}, "a\rb\r\n"},
        {"CR CR LF", "a\r\r\n", {"a\r"}, "a\r\r\n"},
        {"CR at the end", "a\r", {"a\r"}, "a\r\r\n"},
        {"CR before Ctrl-Z", "a\r\x1A", {"a\r"}, "a\r\r\n"},
        {"LF only", "a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
        {"control bytes", "\x01\t\x7F\r\n", {"\x01\t\x7F"}, "\x01\t\x7F\r\n"},
    };
    // The array is local, so its rows are copied out; the names in them are string literals and
    // stay valid.
    return {std::begin(cases), std::end(cases)};
}

// The parameter comes in through WithParamInterface because the store's fixture already derives
// from ::testing::Test.
class FormatRuleTest : public TextFileTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatRuleTest, LoadsAndSavesBack) {
    const FormatCase& c = GetParam();
    WriteHostFile(Host("in.txt"), c.disk);
    // The check runs before the load and has to accept the same file. The name is in capitals
    // while the file is in.txt, so the lookup must ignore case.
    EXPECT_EQ(CheckLoadFile("D:\\IN.TXT"), 0);
    ASSERT_EQ(LoadFile("D:\\IN.TXT"), 0);
    EXPECT_STORE_WHOLE();
    EXPECT_EQ(bufferedLine, 0);
    EXPECT_EQ(DocumentLines(), c.lines);
    EXPECT_EQ(fLongLinesSplit, c.split ? TRUE : FALSE);
    // No file has this name yet, so it is created with the capitals given here.
    ASSERT_TRUE(SaveFile("D:\\OUT.TXT"));
    EXPECT_EQ(ReadHostFile(Host("OUT.TXT")), c.saved);
    DiscardDocument();
}

INSTANTIATE_TEST_SUITE_P(TextFile, FormatRuleTest, ::testing::ValuesIn(FormatCases()), NameFromWhat());

TEST_F(TextFileTest, SizeAndLineLimits) {
    std::string lines4096, lines4097;
    // 4097 lines of 3 bytes are 12,291 bytes, far below the size limit, so only the line limit can
    // refuse them.
    for (int i = 0; i < 4096; ++i) lines4096 += "x\r\n";
    lines4097 = lines4096 + "x\r\n";
    std::string bytes50000;
    while (bytes50000.size() < 50000 - 80) bytes50000 += Repeat('y', 78) + "\r\n";
    bytes50000 += Repeat('z', 50000 - bytes50000.size());
    ASSERT_EQ(bytes50000.size(), 50000u);

    struct Case { const char* what; std::string disk; SHORT rc; SHORT lastLine; };
    // Strings with a NUL are given their length, as they would otherwise end at the first NUL. A
    // literal is broken after \x1A where a hex digit follows, or the digit would be read as part
    // of the escape. The NUL rule applies to the data before the first Ctrl-Z and wins over the
    // other: "a\0\x1Ab" gives 6, while NULs after the mark give 7. After the mark only more Ctrl-Z
    // are accepted, not even a line end.
    const Case cases[] = {
        {"50,000 bytes", bytes50000, 0, 624},
        {"50,001 bytes", bytes50000 + "z", 2, -1},
        {"50,001 bytes in one line", Repeat('q', 50001), 2, -1},
        {"4096 lines", lines4096, 0, 4095},
        {"4097 lines", lines4097, 3, -1},
        // A NUL before the end of the data: no text, and a save would cut it.
        {"stray NUL", std::string("a\0b\r\nc\r\n", 8), 6, -1},
        {"NUL first", std::string("\0abc\r\n", 6), 6, -1},
        {"NUL on the last line", lines4096.substr(0, 3000) + std::string("x\0", 2), 6, -1},
        {"binary", AllBytes(), 6, -1},
        // Data after the Ctrl-Z that ends the data: a save would drop it.
        {"data after Ctrl-Z", "abc\x1A" "def\r\nline2\r\n", 7, -1},
        {"Ctrl-Z first", "\x1A" "abc\r\n", 7, -1},
        {"line end after Ctrl-Z", Repeat('b', 253) + "\x1A\r\n", 7, -1},
        {"NUL after Ctrl-Z", std::string("a\r\n\x1A\0\0", 6), 7, -1},
        {"Ctrl-Z, a byte, Ctrl-Z", "a\r\n\x1A\x1A" "b\x1A", 7, -1},
        {"NUL, then data after Ctrl-Z", std::string("a\0\x1A" "b", 4), 6, -1},
    };
    for (const Case& c : cases) {
        WriteHostFile(Host("big.txt"), c.disk);
        // The check answers the same and leaves the document as it is.
        MakeDocument({"kept", "as it is"});
        EXPECT_EQ(CheckLoadFile("D:\\BIG.TXT"), c.rc) << c.what;
        EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"kept", "as it is"})) << c.what;
        DiscardDocument();
        // The load must refuse for the same reason as the check, although it starts with no
        // document open.
        EXPECT_EQ(LoadFile("D:\\BIG.TXT"), c.rc) << c.what;
        EXPECT_EQ(lastLine, c.lastLine) << c.what;
        if (c.rc == 0) {
            EXPECT_STORE_WHOLE() << c.what;
            DiscardDocument();
        } else {
            EXPECT_EQ(WinLockHeap(hHeap), NULLFARPTR) << c.what;   // no heap is left behind
        }
    }
}

TEST_F(TextFileTest, OpenFailures) {
    mkdir(Host("folder").c_str(), 0755);
    // A plain open of a pipe that nobody writes to waits for a writer, so the load has to refuse
    // the pipe without hanging.
    mkfifo(Host("pipe").c_str(), 0644);
    for (const char* name : {"D:\\MISSING.TXT", "D:\\NODIR\\A.TXT", "D:\\FOLDER", "D:\\PIPE",
                             "Q:\\A.TXT", ""}) {
        // In turn a missing file, a missing folder, a folder, a pipe, a drive with no mapping and
        // an empty name; all give the one code for a failed open.
        EXPECT_EQ(CheckLoadFile(name), 1) << name;
        EXPECT_EQ(LoadFile(name), 1) << name;
        EXPECT_EQ(lastLine, -1) << name;
    }
    EXPECT_EQ(CheckLoadFile(nullptr), 1);
    EXPECT_EQ(LoadFile(nullptr), 1);
}

// The notice of split lines belongs to the document loaded: each load
// sets it anew, and it goes with the document.
TEST_F(TextFileTest, SplitLinesNoticeIsTheLastLoadsOwn) {
    WriteHostFile(Host("long.txt"), Repeat('l', 300) + "\r\n");
    WriteHostFile(Host("short.txt"), "short\r\n");
    // The literal is broken because b is a hex digit and would join the escape. The byte after the
    // Ctrl-Z makes the load answer 7.
    WriteHostFile(Host("bad.txt"), "a\x1A" "b");
    struct Step { const char* name; SHORT rc; BOOL split; };
    // The long file is loaded before each of the others, so its notice has to be gone once the
    // next load has answered.
    const Step steps[] = {
        {"D:\\LONG.TXT", 0, TRUE}, {"D:\\SHORT.TXT", 0, FALSE}, {"D:\\LONG.TXT", 0, TRUE},
        {"D:\\BAD.TXT", 7, FALSE}, {"D:\\LONG.TXT", 0, TRUE}, {"D:\\MISSING.TXT", 1, FALSE},
    };
    for (const Step& step : steps) {
        // A refused load leaves lastLine at -1, and then there is no document to discard.
        if (lastLine >= 0) DiscardDocument();
        EXPECT_EQ(LoadFile(step.name), step.rc) << step.name;
        EXPECT_EQ(fLongLinesSplit, step.split) << step.name;
    }
    ASSERT_EQ(LoadFile("D:\\LONG.TXT"), 0);
    // A check of another file is no load.
    EXPECT_EQ(CheckLoadFile("D:\\SHORT.TXT"), 0);
    EXPECT_TRUE(fLongLinesSplit);
    DiscardDocument();
    EXPECT_FALSE(fLongLinesSplit);
}

TEST_F(TextFileTest, HeapExhaustionDuringLoad) {
    std::string disk;
    // 400 lines of 102 bytes are 40,800 bytes, within both the size and the line limit, so only
    // the heap can make this load fail.
    for (int i = 0; i < 400; ++i) disk += Repeat('h', 100) + "\r\n";
    WriteHostFile(Host("h.txt"), disk);
    // Each line needs 102 bytes in the heap as well, with its LF and NUL, so 8192 bytes hold at
    // most 80 of the 400 lines and the load runs out part of the way through.
    PmSetHeapLimit(8192);
    EXPECT_EQ(LoadFile("D:\\H.TXT"), 4);
    // A load that fails this way resets the handle itself, whereas DiscardDocument leaves the old
    // value in it.
    EXPECT_EQ(hHeap, NULLHANDLE);
    EXPECT_EQ(lastLine, -1);
    PmSetHeapLimit(0);
    // The same file loads once the limit is lifted, so the failed attempt left nothing behind that
    // hinders the next.
    EXPECT_EQ(LoadFile("D:\\H.TXT"), 0);
    EXPECT_EQ(lastLine, 399);
}

TEST_F(TextFileTest, ErrorTexts) {
    const char* texts[] = {"no error", "file open failure", "file too large",
                           "maximum lines exceeded", "heap memory allocation failed",
                           "unidentified error", "file contains NUL bytes",
                           "data after the end-of-file mark (Ctrl-Z)", "unidentified error"};
    // Codes 5 and 8 have no text of their own and get the general one, as does a negative code.
    for (SHORT code = 0; code < 9; ++code) EXPECT_STREQ(ErrorText(code), texts[code]) << code;
    EXPECT_STREQ(ErrorText(-1), "unidentified error");
}

TEST_F(TextFileTest, NamesResolveThroughTheKernel) {
    WriteHostFile(Host("Notes.txt"), "hello\r\n");
    EXPECT_EQ(LoadFile("notes.txt"), 0);   // relative, on the current drive D:, any case
    EXPECT_EQ(DocumentLines(), std::vector<std::string>{"hello"});
    // Column 5 is just past the end of "hello", so the character is appended.
    ASSERT_TRUE(InsertChar(0, '!', 5, TRUE));
    ASSERT_TRUE(SaveFile("D:/NOTES.TXT"));   // slashes too; the existing file is replaced
    EXPECT_EQ(ReadHostFile(Host("Notes.txt")), "hello!\r\n");
    // One entry means that the save found the existing file despite the capitals and left no
    // temporary file.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Notes.txt"});
    // A host path reached through C:, the host's root.
    std::string viaC = "C:" + Host("Notes.txt");
    DiscardDocument();
    EXPECT_EQ(LoadFile(viaC.c_str()), 0);
    EXPECT_EQ(DocumentLines(), std::vector<std::string>{"hello!"});
}

// ---- Saving --------------------------------------------------------------

class SaveTest : public StoreTest {
protected:
    void SetUp() override {
        // The base comes first: it empties the store and makes the folder before there is a
        // document. The document built here has not been loaded from a file.
        StoreTest::SetUp();
        MakeDocument({"new line one", "new line two"});
    }
    // A save that must fail: FALSE, the document and the folder unchanged.
    void ExpectRefused(const char* name, const std::vector<std::string>& folder) {
        // Copied before the attempt, so that a save which changed the text while failing would be
        // noticed.
        const std::vector<std::string> lines = DocumentLines();
        EXPECT_FALSE(SaveFile(name)) << name;
        EXPECT_EQ(DocumentLines(), lines) << name;
        EXPECT_STORE_WHOLE() << name;
        // The whole list is compared, hidden names included, so a leftover temporary file or a
        // newly made target would show.
        EXPECT_EQ(FolderEntries(), folder) << name;
    }
    const std::string kNew = "new line one\r\nnew line two\r\n";
};

TEST_F(SaveTest, NewFileGetsTheUsualPermissions) {
    // The mask belongs to the process, so it is fixed here to make the result predictable: 0666
    // without the bits of 022 is 0644.
    mode_t mask = umask(022);
    ASSERT_TRUE(SaveFile("D:\\FRESH.TXT"));
    umask(mask);
    EXPECT_EQ(ReadHostFile(Host("FRESH.TXT")), kNew);
    struct stat st;
    ASSERT_EQ(stat(Host("FRESH.TXT").c_str(), &st), 0);
    // The mask 07777 drops the file type from st_mode and keeps the permission and set-id bits.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FRESH.TXT"});
}

TEST_F(SaveTest, ReplacingKeepsThePermissionBits) {
    WriteHostFile(Host("keep.txt"), "old\r\n");
    // 0640 is not what a new file gets under the common mask of 022, so finding it afterwards
    // shows that the bits were carried over.
    chmod(Host("keep.txt").c_str(), 0640);
    ASSERT_TRUE(SaveFile("D:\\KEEP.TXT"));
    EXPECT_EQ(ReadHostFile(Host("keep.txt")), kNew);
    struct stat st;
    ASSERT_EQ(stat(Host("keep.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(SaveTest, SymbolicLinkKeepsPointingAtItsTarget) {
    mkdir(Host("real").c_str(), 0755);
    WriteHostFile(Host("real/target.txt"), "old\r\n");
    // The target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("real/target.txt", Host("link.txt").c_str()), 0);
    ASSERT_TRUE(SaveFile("D:\\LINK.TXT"));
    struct stat st;
    // lstat looks at the link itself where stat would follow it. A save that renamed its new file
    // onto the link's name would leave a regular file here.
    ASSERT_EQ(lstat(Host("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadHostFile(Host("real/target.txt")), kNew);
    // A link to a file not yet there creates that file.
    ASSERT_EQ(symlink("real/later.txt", Host("dangling.txt").c_str()), 0);
    ASSERT_TRUE(SaveFile("D:\\DANGLING.TXT"));
    EXPECT_EQ(ReadHostFile(Host("real/later.txt")), kNew);
}

TEST_F(SaveTest, HardLinkedFileIsWrittenInPlace) {
    WriteHostFile(Host("one.txt"), "old\r\n");
    // Two names for one file: putting a new file in place of one.txt would leave two.txt with the
    // old contents. The same inode, a link count still at 2 and the new text under the other name
    // show that the bytes were written into the existing file.
    ASSERT_EQ(link(Host("one.txt").c_str(), Host("two.txt").c_str()), 0);
    struct stat before, after;
    ASSERT_EQ(stat(Host("one.txt").c_str(), &before), 0);
    ASSERT_TRUE(SaveFile("D:\\ONE.TXT"));
    ASSERT_EQ(stat(Host("one.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadHostFile(Host("two.txt")), kNew);
}

// Makes a folder refuse new entries: without write permission, or for root,
// with the immutable flag. False when neither can be had here.
bool LockFolder(const std::string& path, bool lock) {
    // Permission bits do not stop root from adding entries, so chmod is enough only for other
    // users.
    if (geteuid() != 0) return chmod(path.c_str(), lock ? 0555 : 0755) == 0;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    // A file system without these flags fails this call, and the function then answers false.
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only the immutable bit changes; the other flags are written back as they were read.
    flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

TEST_F(SaveTest, FolderWithoutRoomForATemporaryFileIsWrittenInPlace) {
    mkdir(Host("locked").c_str(), 0755);
    WriteHostFile(Host("locked/in.txt"), "old\r\n");
    // Without a lock the save could make its temporary file, and the test would say nothing about
    // writing in place.
    if (!LockFolder(Host("locked"), true)) GTEST_SKIP() << "no way to lock a folder here";
    // The lock covers the folder's entries and not the contents of a file already there, so
    // writing into in.txt can succeed while NEW.TXT cannot be made.
    const BOOL ok = SaveFile("D:\\LOCKED\\IN.TXT");
    const BOOL created = SaveFile("D:\\LOCKED\\NEW.TXT");
    // Unlocked before the results are checked, because TearDown could not remove the file from a
    // locked folder.
    LockFolder(Host("locked"), false);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(created);   // nor can a new file be made there
    EXPECT_EQ(ReadHostFile(Host("locked/in.txt")), kNew);
}

TEST_F(SaveTest, TargetsThatCannotBeWritten) {
    WriteHostFile(Host("readonly.txt"), "keep me\r\n");
    // Renaming a new file over this one needs write permission on the folder only, so the refusal
    // depends on the save heeding the file's own permission.
    chmod(Host("readonly.txt").c_str(), 0444);
    mkdir(Host("folder").c_str(), 0755);
    mkfifo(Host("pipe").c_str(), 0644);
    const std::vector<std::string> folder = {"folder", "pipe", "readonly.txt"};
    // Besides the read-only file: a folder, a path through a missing folder, a pipe, a drive with
    // no mapping, a name with a control character and an empty name.
    for (const char* name : {"D:\\READONLY.TXT", "D:\\FOLDER", "D:\\NODIR\\A.TXT", "D:\\PIPE",
                             "Q:\\A.TXT", "D:\\A\x01.TXT", ""})
        ExpectRefused(name, folder);
    EXPECT_EQ(ReadHostFile(Host("readonly.txt")), "keep me\r\n");
}

TEST_F(SaveTest, WriteFailingHalfWayLeavesTheOldFileIntact) {
    const std::string old = "the old contents\r\n";
    WriteHostFile(Host("precious.txt"), old);
    // A document far larger than the file size the process may write.
    std::vector<std::string> lines(200, std::string(200, 'w'));
    MakeDocument(lines);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL ok = SaveFile("D:\\PRECIOUS.TXT");
    // The limit holds for the whole process, so it is lifted before the checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadHostFile(Host("precious.txt")), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"precious.txt"});   // no temporary left
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_STORE_WHOLE();
}

// With no document a save must not replace an existing file with an empty one. Both ways of having
// none are tried: after a discard and after a failed load.
TEST_F(SaveTest, NothingIsSavedWithoutADocument) {
    WriteHostFile(Host("kept.txt"), "kept\r\n");
    DiscardDocument();
    EXPECT_FALSE(SaveFile("D:\\KEPT.TXT"));
    EXPECT_EQ(LoadFile("D:\\MISSING.TXT"), 1);
    EXPECT_FALSE(SaveFile("D:\\KEPT.TXT"));
    EXPECT_EQ(ReadHostFile(Host("kept.txt")), "kept\r\n");
}

TEST_F(SaveTest, RoundTripOfAFileIsByteExact) {
    std::string disk;
    // Lines of 0 to 89 equal characters from '!' to 'z', with two high bytes added to every
    // seventh. None reaches 253 bytes and all end in CR LF, so loading changes nothing that saving
    // would write differently.
    for (int i = 0; i < 300; ++i)
        disk += std::string(i % 90, static_cast<char>('!' + i % 90)) + (i % 7 ? "" : "\xE9\x82") + "\r\n";
    WriteHostFile(Host("round.txt"), disk);
    DiscardDocument();
    ASSERT_EQ(LoadFile("D:\\ROUND.TXT"), 0);
    // Saved over the file it was loaded from, so the comparison also covers the replacement.
    ASSERT_TRUE(SaveFile("D:\\ROUND.TXT"));
    EXPECT_EQ(ReadHostFile(Host("round.txt")), disk);
}

}  // namespace
