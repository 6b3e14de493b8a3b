// Drives, directories, searches and host paths over a temporary tree.
#include "pm_kernel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the drive, directory, search and path calls against a real temporary directory tree and
// compares the answers with what the host holds. Drives are numbered from 1 for A:, so C: is 3.
// The fixture builds the tree and maps D: onto it, and small helpers wrap the calls so that tests
// can compare plain strings. Mappings, the current drive and the process directory outlive a
// single call, so tests change them step by step and TearDown must restore them.
constexpr USHORT kDriveC = 3, kDriveD = 4, kDriveE = 5;

// A tree with mixed-case names, a hidden entry, names that cannot be listed
// and a subdirectory; drive D: is mapped onto it.
class KernelTree : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // Some tests move the whole process into the tree, so its starting directory is remembered
        // for TearDown.
        savedCwd = cwd;
        char pattern[] = "/tmp/kernel-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        Write("Notes.TXT", "notes");
        // This name and the next differ only in case, so the tree needs a host file system that
        // keeps such names apart.
        Write("MIXED.TXT", "upper case one");
        Write("Mixed.txt", "other");
        Write("caf\xC3\xA9.txt", "accent");          // cafe with e acute: expressible
        Write("\xE4\xB8\xAD\xE6\x96\x87.txt", "x");   // CJK: not in code page 850
        Write("a\\b.txt", "x");                       // a backslash cannot be named
        Write(".hidden", "x");
        Write("readme", "x");
        // With its extension this name is 204 characters long, a length the search tests rely on
        // when they pass a buffer that is too small.
        Write(std::string(200, 'L') + ".txt", "long");
        fs::create_directory(root + "/Sub");
        Write("Sub/Deep.c", "int x;");
        fs::create_directory(root + "/Sub/Deeper");
        ASSERT_EQ(DosSetDriveMapping(kDriveD, root.c_str()), NO_ERROR);
    }
    void TearDown() override {
        // Drives are unmapped first, and the process leaves the tree before it is deleted, so
        // neither the next test nor a later relative path starts from a directory that is gone.
        DosSetDriveMapping(kDriveD, nullptr);
        DosSetDriveMapping(kDriveE, nullptr);
        DosSelectDisk(kDriveC);
        ASSERT_EQ(chdir(savedCwd.c_str()), 0);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and can be searched at once.
        std::ofstream(root + "/" + name, std::ios::binary) << text;
    }
    std::string Map(const char* path, USHORT* rc = nullptr) {
        // The buffer is not initialised, so a failing call must still write a terminated string;
        // the failure cases compare the result with an empty one.
        char host[CCHMAXHOSTPATH];
        USHORT r = DosMapHostPath(path, host, sizeof host);
        if (rc) *rc = r;
        return host;
    }
    std::string CurDir(USHORT drive) {
        BYTE buffer[256];
        USHORT cb = sizeof buffer;
        EXPECT_EQ(DosQCurDir(drive, buffer, &cb), NO_ERROR);
        return reinterpret_cast<char*>(buffer);
    }
    // Every name a search returns, one result per call as the Open dialog asks.
    std::vector<std::string> List(const char* pattern, USHORT attributes) {
        std::vector<std::string> names;
        // Every listing uses the shared system handle, which a new DosFindFirst takes over, so
        // List never closes a search.
        HDIR hdir = HDIR_SYSTEM;
        FILEFINDBUF buf;
        USHORT count = 1;
        USHORT rc = DosFindFirst(pattern, &hdir, attributes, &buf, sizeof buf, &count, 0);
        // The loop is steered by the count, not the return code: a call that finds nothing sets
        // count to 0, and only then is rc expected to be ERROR_NO_MORE_FILES.
        while (count != 0) {
            EXPECT_EQ(rc, NO_ERROR);
            EXPECT_EQ(buf.cchName, strlen(buf.achName));
            std::string name = buf.achName;
            // Directories are put in brackets so that one list of strings shows both the name and
            // its kind.
            if (buf.attrFile & FILE_DIRECTORY) name = "[" + name + "]";
            names.push_back(name);
            rc = DosFindNext(hdir, &buf, sizeof buf, &count);
        }
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        return names;
    }
    // The platform name of the temporary root's directories, as DosQCurDir gives them.
    std::string PlatformRoot() {
        // The leading slash is dropped because a current directory is reported without its root:
        // /tmp/kernel-test-aB1 becomes TMP\KERNEL-TEST-AB1.
        std::string s = root.substr(1);
        for (char& c : s) c = c == '/' ? '\\' : static_cast<char>(toupper(c));
        return s;
    }

    std::string savedCwd, root;
};

TEST_F(KernelTree, DrivesAndTheirSelection) {
    USHORT drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, kDriveC);
    // Drive n owns bit n - 1, so C: gives 4 and D: gives 8, together 12.
    EXPECT_EQ(map, (1UL << 2) | (1UL << 3));   // C: and the mapped D:

    EXPECT_EQ(DosSelectDisk(kDriveD), NO_ERROR);
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, kDriveD);
    // A refused selection must leave the current drive alone, which the query after these two
    // calls confirms.
    EXPECT_EQ(DosSelectDisk(kDriveE), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSelectDisk(0), ERROR_INVALID_DRIVE);
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, kDriveD);

    // Removing the current drive falls back to C:; C: itself stays the host root.
    EXPECT_EQ(DosSetDriveMapping(kDriveD, nullptr), NO_ERROR);
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, kDriveC);
    EXPECT_EQ(map, 1UL << 2);
    EXPECT_EQ(DosSetDriveMapping(kDriveC, root.c_str()), ERROR_INVALID_DRIVE);
    // A mapping needs an existing directory; a plain file is refused with the same code as a
    // missing path.
    EXPECT_EQ(DosSetDriveMapping(kDriveE, (root + "/Notes.TXT").c_str()), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetDriveMapping(kDriveE, (root + "/missing").c_str()), ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelTree, ChangingDirectoriesAndReadingThemBack) {
    struct Step { const char* path; USHORT rc; const char* after; };
    // The steps build on each other, so their order matters: "D:deeper" works only because the
    // step before it entered SUB. After a refused step the expected directory is the one from the
    // last success.
    const Step steps[] = {
        {"D:sub", NO_ERROR, "SUB"},                 // relative, case ignored
        {"D:deeper", NO_ERROR, "SUB\\DEEPER"},
        {"D:..", NO_ERROR, "SUB"},
        {"D:\\", NO_ERROR, ""},                      // the root reads as an empty string
        {"D:..\\..", NO_ERROR, ""},                  // never above the drive's root
        {"D:/SUB/Deeper", NO_ERROR, "SUB\\DEEPER"},   // slashes separate too
        {"D:\\nowhere", ERROR_PATH_NOT_FOUND, "SUB\\DEEPER"},
        {"D:\\Notes.txt", ERROR_PATH_NOT_FOUND, "SUB\\DEEPER"},   // a file is no directory
        {"E:\\", ERROR_INVALID_DRIVE, "SUB\\DEEPER"},
        {"", ERROR_PATH_NOT_FOUND, "SUB\\DEEPER"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(DosChDir(s.path, 0), s.rc) << s.path;
        // D: is read back even after the step that names E:, to show that a failure on one drive
        // does not disturb another.
        EXPECT_EQ(CurDir(kDriveD), s.after) << s.path;
    }
    // A drive's directory changes without making it the current drive.
    USHORT drive;
    ULONG map;
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, kDriveC);
    // On the current drive no letter is needed, and 0 asks for the current drive.
    DosSelectDisk(kDriveD);
    // D: was left in SUB\DEEPER by the last successful step, so going up once ends in SUB.
    EXPECT_EQ(DosChDir("..", 0), NO_ERROR);
    EXPECT_EQ(CurDir(0), "SUB");
}

TEST_F(KernelTree, DriveCIsTheHostRootWithTheProcessDirectory) {
    // The directory is changed through the host here, and C: must report it at once, so C: follows
    // the process directory and keeps no separate copy.
    ASSERT_EQ(chdir(root.c_str()), 0);
    EXPECT_EQ(CurDir(kDriveC), PlatformRoot());
    EXPECT_EQ(DosChDir("sub", 0), NO_ERROR);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The other direction: DosChDir on C: moves the process itself, and "sub" is matched to the
    // host's spelling "Sub".
    EXPECT_EQ(std::string(cwd), root + "/Sub");
    EXPECT_EQ(DosChDir("C:\\", 0), NO_ERROR);
    EXPECT_EQ(CurDir(kDriveC), "");
    EXPECT_EQ(Map("C:\\"), "/");
}

TEST_F(KernelTree, CurrentDirectoryThatDoesNotFitIsNeverCut) {
    ASSERT_EQ(DosChDir("D:\\SUB\\DEEPER", 0), NO_ERROR);   // "SUB\DEEPER": 10 bytes and the NUL
    struct Case { USHORT room; USHORT rc; const char* text; USHORT cbAfter; };
    // On overflow the length comes back as the size needed, NUL included, so a caller can retry
    // with 11. The text is emptied instead of shortened, since a cut path could name another
    // directory.
    const Case cases[] = {
        {11, NO_ERROR, "SUB\\DEEPER", 11},
        {10, ERROR_BUFFER_OVERFLOW, "", 11},
        {1, ERROR_BUFFER_OVERFLOW, "", 11},
    };
    for (const Case& c : cases) {
        BYTE buffer[32];
        memset(buffer, 'x', sizeof buffer);
        USHORT cb = c.room;
        EXPECT_EQ(DosQCurDir(kDriveD, buffer, &cb), c.rc) << c.room;
        EXPECT_STREQ(reinterpret_cast<char*>(buffer), c.text) << c.room;
        EXPECT_EQ(cb, c.cbAfter) << c.room;
        // The first byte after the allowed room keeps its filler only if the call respected the
        // length it was given.
        EXPECT_EQ(buffer[c.room], 'x') << "wrote past the room";
    }
    USHORT cb = 0;
    // With no room at all not even a NUL can be written, so a null buffer is accepted and serves
    // to ask for the size.
    EXPECT_EQ(DosQCurDir(kDriveD, nullptr, &cb), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(cb, 11);
}

TEST_F(KernelTree, DirectoryThatCannotBeNamedGivesAnEmptyString) {
    fs::create_directory(root + "/\xE4\xB8\xAD");
    // The directory's name has no form in code page 850, yet the host can still enter it.
    ASSERT_EQ(chdir((root + "/\xE4\xB8\xAD").c_str()), 0);
    BYTE buffer[256] = "junk";
    USHORT cb = sizeof buffer;
    EXPECT_EQ(DosQCurDir(kDriveC, buffer, &cb), ERROR_PATH_NOT_FOUND);
    // The buffer began as "junk", so this shows that the failing call cleared it.
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "");
    // Relative names still resolve there, since no platform name is needed.
    EXPECT_EQ(Map("NEW.TXT"), root + "/\xE4\xB8\xAD/NEW.TXT");
}

TEST_F(KernelTree, HostPathResolution) {
    // The drive's own directory is set to SUB so that "D:DEEP.C" is found there, while names
    // starting at the root are unaffected by it.
    ASSERT_EQ(DosChDir("D:\\SUB", 0), NO_ERROR);
    const std::string tooLong(CCHMAXPATH, 'A');
    // The name alone has CCHMAXPATHCOMP characters and is refused, so the limit also holds for a
    // single component and not just for the whole path.
    const std::string longName = "D:\\" + std::string(CCHMAXPATHCOMP, 'N');
    const std::string fits = "D:\\" + std::string(200, 'l') + ".TXT";
    struct Case { std::string path; USHORT rc; std::string host; };
    // Each directory on the way must exist, but the last component may be new and is then passed
    // through as typed. An exact spelling is preferred over a match that ignores case.
    const Case cases[] = {
        {"D:\\SUB\\DEEP.C", NO_ERROR, root + "/Sub/Deep.c"},
        {"d:/sub/deep.c", NO_ERROR, root + "/Sub/Deep.c"},
        {"D:\\NOTES.TXT", NO_ERROR, root + "/Notes.TXT"},
        {"D:\\Notes.TXT", NO_ERROR, root + "/Notes.TXT"},
        {"D:\\mixed.txt", NO_ERROR, root + "/MIXED.TXT"},    // first in byte order
        {"D:\\Mixed.txt", NO_ERROR, root + "/Mixed.txt"},    // an exact name wins
        {"D:\\CAF\x90.TXT", NO_ERROR, root + "/caf\xC3\xA9.txt"},
        {"D:\\caf\x82.txt", NO_ERROR, root + "/caf\xC3\xA9.txt"},
        {"D:\\SUB\\NEW.TXT", NO_ERROR, root + "/Sub/NEW.TXT"},  // a new name stays as given
        {"D:\\SUB\\..\\.\\README", NO_ERROR, root + "/readme"},
        {"D:\\..\\..\\SUB", NO_ERROR, root + "/Sub"},
        {"D:DEEP.C", NO_ERROR, root + "/Sub/Deep.c"},         // the drive's own directory
        {"D:\\.HIDDEN", NO_ERROR, root + "/.hidden"},         // hidden, yet it can be opened
        {fits, NO_ERROR, root + "/" + std::string(200, 'L') + ".txt"},
        {"D:\\NOPE\\X.TXT", ERROR_PATH_NOT_FOUND, ""},
        {"D:\\NOTES.TXT\\X.TXT", ERROR_PATH_NOT_FOUND, ""},
        {"E:\\X.TXT", ERROR_INVALID_DRIVE, ""},
        {"1:\\X.TXT", ERROR_INVALID_DRIVE, ""},
        {tooLong, ERROR_FILENAME_EXCED_RANGE, ""},
        {longName, ERROR_FILENAME_EXCED_RANGE, ""},
        {"D:\\A\x01" "B", ERROR_FILE_NOT_FOUND, ""},
        {"", ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        USHORT rc;
        std::string host = Map(c.path.c_str(), &rc);
        EXPECT_EQ(rc, c.rc) << c.path;
        EXPECT_EQ(host, c.host) << c.path;
    }
    // Relative names on the current drive.
    DosSelectDisk(kDriveD);
    EXPECT_EQ(Map("deep.c"), root + "/Sub/Deep.c");
    EXPECT_EQ(Map("\\notes.txt"), root + "/Notes.TXT");
}

TEST_F(KernelTree, HostPathBufferTooSmall) {
    char host[8] = "junk";
    // The host path begins with the temporary root and cannot fit in 8 bytes; the call must clear
    // the buffer instead of leaving part of a path in it.
    EXPECT_EQ(DosMapHostPath("D:\\NOTES.TXT", host, sizeof host), ERROR_BUFFER_OVERFLOW);
    EXPECT_STREQ(host, "");
}

// The program's arguments come in the host's UTF-8 and are handed on in
// code page 850, like every host name.
TEST(HostArgument, ConvertedToCodePage850) {
    struct Case { std::string arg; USHORT cb; USHORT rc; std::string result; };
    // The size applies to the converted text: "caf" and an e acute are 5 bytes in UTF-8 but 4 on
    // the page, so 5 bytes hold them with the NUL and 4 do not.
    const Case cases[] = {
        {"notes.txt", 64, NO_ERROR, "notes.txt"},
        {"caf\xC3\xA9.txt", 64, NO_ERROR, "caf\x82.txt"},               // e acute
        {"\xC3\x84rger/\xC3\x9F.c", 64, NO_ERROR, "\x8Erger/\xE1.c"},    // A umlaut, sharp s
        {"", 1, NO_ERROR, ""},
        // Not UTF-8: already the page's own bytes.
        {"caf\x82.txt", 64, NO_ERROR, "caf\x82.txt"},
        {"\xE9t\xE9", 64, NO_ERROR, "\xE9t\xE9"},
        // UTF-8, but the page has no such character.
        {"\xE6\x97\xA5.txt", 64, ERROR_INVALID_NAME, ""},              // a CJK ideograph
        {"\xE2\x82\xAC", 64, ERROR_INVALID_NAME, ""},                  // the euro sign
        // The NUL counts: 9 bytes and the NUL need 10.
        {"notes.txt", 9, ERROR_BUFFER_OVERFLOW, ""},
        {"notes.txt", 10, NO_ERROR, "notes.txt"},
        {"caf\xC3\xA9", 5, NO_ERROR, "caf\x82"},
        {"caf\xC3\xA9", 4, ERROR_BUFFER_OVERFLOW, ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        // The buffer is filled without any NUL, so reading it as a string works only if the call
        // terminated its result, also when it failed.
        memset(buf, 'j', sizeof buf);
        EXPECT_EQ(DosHostArgToCp(c.arg.c_str(), buf, c.cb), c.rc) << c.arg;
        EXPECT_EQ(std::string(buf), c.result) << c.arg;
    }
    char buf[4] = "abc";
    // A null pointer or a zero size is a misuse of the call and gets its own code, distinct from a
    // buffer that is merely too small.
    EXPECT_EQ(DosHostArgToCp(nullptr, buf, sizeof buf), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosHostArgToCp("a", buf, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosHostArgToCp("a", nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(KernelTree, ListingOfTheRoot) {
    // The tree holds more than is listed: the hidden file, the CJK name and the name with a
    // backslash are left out, and the two spellings of mixed.txt appear once. The root has no dot
    // entries.
    std::vector<std::string> expected = {
        "CAF\x90.TXT", std::string(200, 'L') + ".TXT", "MIXED.TXT", "NOTES.TXT", "README", "[SUB]",
    };
    // Sorted by name; the directory sorts as SUB.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        // The brackets are removed before comparing; otherwise "[SUB]" would sort by its bracket
        // and not by its name.
        auto bare = [](const std::string& s) { return s[0] == '[' ? s.substr(1, s.size() - 2) : s; };
        return bare(a) < bare(b);
    });
    EXPECT_EQ(List("D:\\*.*", FILE_DIRECTORY), expected);
}

TEST_F(KernelTree, ListingOfASubdirectoryHasItsDotEntries) {
    std::vector<std::string> expected = {"[.]", "[..]", "DEEP.C", "[DEEPER]"};
    EXPECT_EQ(List("D:\\SUB\\*.*", FILE_DIRECTORY), expected);
    // Without the directory attribute only files are found.
    EXPECT_EQ(List("D:\\SUB\\*.*", FILE_NORMAL), std::vector<std::string>{"DEEP.C"});
    ASSERT_EQ(DosChDir("D:\\SUB", 0), NO_ERROR);
    // With D: current and SUB as its directory, a bare pattern must give the same list as the full
    // path.
    DosSelectDisk(kDriveD);
    EXPECT_EQ(List("*.*", FILE_DIRECTORY), expected);
}

TEST_F(KernelTree, ListingWithPatternsAndAttributes) {
    Write("ReadOnly.txt", "r");
    chmod((root + "/ReadOnly.txt").c_str(), 0444);
    // A FIFO is neither a file nor a directory; it stands for the special entries that are
    // reported with FILE_SYSTEM.
    ASSERT_EQ(mkfifo((root + "/pipe.txt").c_str(), 0644), 0);

    EXPECT_EQ(List("D:\\*.TXT", FILE_NORMAL).size(), 5u);   // CAFE, long, MIXED, NOTES, READONLY
    EXPECT_EQ(List("D:\\NOTES.*", FILE_NORMAL), std::vector<std::string>{"NOTES.TXT"});
    // The pattern's ".*" also matches a name that has no extension at all.
    EXPECT_EQ(List("D:\\README.*", FILE_NORMAL), std::vector<std::string>{"README"});
    EXPECT_EQ(List("D:\\?OTES.TXT", FILE_NORMAL), std::vector<std::string>{"NOTES.TXT"});
    // Asking for hidden entries adds them to the normal files and does not replace them: 5 + 2 =
    // 7. The FIFO stays out because FILE_SYSTEM was not asked for.
    EXPECT_EQ(List("D:\\*.*", FILE_HIDDEN).size(), 7u);   // the five, README and .HIDDEN
    EXPECT_EQ(List("D:\\PIPE.TXT", FILE_SYSTEM), std::vector<std::string>{"PIPE.TXT"});
    EXPECT_TRUE(List("D:\\PIPE.TXT", FILE_NORMAL).empty());

    HDIR hdir = HDIR_SYSTEM;
    FILEFINDBUF buf;
    USHORT count = 1;
    ASSERT_EQ(DosFindFirst("D:\\READONLY.TXT", &hdir, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    // A file that is only read-only is found with attribute 0, so this bit is reported but does
    // not filter the entry out.
    EXPECT_EQ(buf.attrFile, FILE_READONLY);
    USHORT attr;
    EXPECT_EQ(DosQFileMode("D:\\readonly.txt", &attr, 0), NO_ERROR);
    EXPECT_EQ(attr, FILE_READONLY);
    EXPECT_EQ(DosQFileMode("D:\\pipe.txt", &attr, 0), NO_ERROR);
    EXPECT_EQ(attr, FILE_SYSTEM);
    EXPECT_EQ(DosQFileMode("D:\\SUB", &attr, 0), NO_ERROR);
    EXPECT_EQ(attr, FILE_DIRECTORY);
    EXPECT_EQ(DosQFileMode("D:\\", &attr, 0), NO_ERROR);
    EXPECT_EQ(attr, FILE_DIRECTORY);
    EXPECT_EQ(DosQFileMode("D:\\.hidden", &attr, 0), NO_ERROR);
    // Asking for the attributes of a hidden file by name needs no special flag, unlike finding it
    // in a search.
    EXPECT_EQ(attr, FILE_HIDDEN);
    EXPECT_EQ(DosQFileMode("D:\\NOTES.TXT", &attr, 0), NO_ERROR);
    EXPECT_EQ(attr, FILE_NORMAL);
    EXPECT_EQ(DosQFileMode("D:\\GONE.TXT", &attr, 0), ERROR_FILE_NOT_FOUND);
}

// Asked for the host's own spelling, a search gives every name that differs
// only in case, each as it is, and each resolves back to its own file.
TEST_F(KernelTree, ExactNamesListEveryTwinAsSpelt) {
    struct Case {
        const char* pattern;
        USHORT attributes;
        std::vector<std::string> names;
    };
    // Without FILE_EXACTNAME the twins merge into one upper-case name; with it both appear as
    // spelt, although the pattern still ignores case.
    const Case cases[] = {
        {"D:\\MIXED.*", 0, {"MIXED.TXT"}},
        {"D:\\MIXED.*", FILE_EXACTNAME, {"MIXED.TXT", "Mixed.txt"}},
        {"D:\\mixed.txt", FILE_EXACTNAME, {"MIXED.TXT", "Mixed.txt"}},
        {"D:\\NOTES.*", FILE_EXACTNAME, {"Notes.TXT"}},
        {"D:\\SUB\\*.*", FILE_EXACTNAME | FILE_DIRECTORY, {"[.]", "[..]", "Deep.c", "[Deeper]"}},
        {"D:\\CAF*", FILE_EXACTNAME, {"caf\x82.txt"}},   // code page 850, case kept
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = List(c.pattern, c.attributes);
        // Both sides are sorted because this test is about which names appear, not their order.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.pattern << " " << c.attributes;
    }
    EXPECT_EQ(Map("D:\\Mixed.txt"), root + "/Mixed.txt");
    EXPECT_EQ(Map("D:\\MIXED.TXT"), root + "/MIXED.TXT");
}

TEST_F(KernelTree, ResultsCarrySizeAndTimeOfTheResolvedFile) {
    tm t{};
    t.tm_year = 2020 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 17;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 31;
    // A value of -1 lets mktime work out whether summer time applies, so the file gets 13:45:31 in
    // local time whatever the zone.
    t.tm_isdst = -1;
    timeval times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimes((root + "/MIXED.TXT").c_str(), times), 0);

    HDIR hdir = HDIR_SYSTEM;
    FILEFINDBUF buf;
    USHORT count = 1;
    ASSERT_EQ(DosFindFirst("D:\\mixed.txt", &hdir, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(buf.achName, "MIXED.TXT");
    // The text written to MIXED.TXT has 14 bytes and its twin's has 5, so the size tells which of
    // the two files the result describes.
    EXPECT_EQ(buf.cbFile, strlen("upper case one"));   // the file a lookup resolves to
    // Years count from 1980, so 2020 is stored as 40. Seconds are kept in steps of two, so 31
    // becomes 15 and the odd second is lost.
    EXPECT_EQ(buf.fdateLastWrite.year, 40);
    EXPECT_EQ(buf.fdateLastWrite.month, 5);
    EXPECT_EQ(buf.fdateLastWrite.day, 17);
    EXPECT_EQ(buf.ftimeLastWrite.hours, 13);
    EXPECT_EQ(buf.ftimeLastWrite.minutes, 45);
    EXPECT_EQ(buf.ftimeLastWrite.twosecs, 15);
    EXPECT_EQ(DosFindNext(hdir, &buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
}

TEST_F(KernelTree, SeveralResultsPerCallAndSmallBuffers) {
    // Packed one after another, each cut after its name.
    alignas(4) BYTE big[1024];
    HDIR hdir = HDIR_CREATE;
    // The count is the most results wanted on entry and the number delivered on return: 10 are
    // asked for and the directory has 4.
    USHORT count = 10;
    ASSERT_EQ(DosFindFirst("D:\\SUB\\*.*", &hdir, FILE_DIRECTORY,
                           reinterpret_cast<PFILEFINDBUF>(big), sizeof big, &count, 0), NO_ERROR);
    EXPECT_NE(hdir, HDIR_SYSTEM);
    ASSERT_EQ(count, 4);
    std::vector<std::string> names;
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        auto* r = reinterpret_cast<FILEFINDBUF*>(big + offset);
        names.push_back(r->achName);
        // The next entry starts right after the NUL of this name, so the step depends on cchName
        // and not on the size of the structure.
        offset += offsetof(FILEFINDBUF, achName) + r->cchName + 1;
    }
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "DEEP.C", "DEEPER"}));
    EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    // A closed handle must not go on delivering results, even though its search was valid a moment
    // ago.
    EXPECT_EQ(DosFindNext(hdir, reinterpret_cast<PFILEFINDBUF>(big), sizeof big, &count),
              ERROR_INVALID_HANDLE);

    // The classic 36-byte buffer takes an 8.3 name; a long name waits for a larger one.
    hdir = HDIR_SYSTEM;
    count = 1;
    ASSERT_EQ(DosFindFirst("D:\\N*.*", &hdir, 0, reinterpret_cast<PFILEFINDBUF>(big), 36, &count, 0),
              NO_ERROR);
    EXPECT_STREQ(reinterpret_cast<FILEFINDBUF*>(big)->achName, "NOTES.TXT");
    // The count was overwritten by the call before, so it has to be set again each time.
    count = 1;
    ASSERT_EQ(DosFindFirst("D:\\L*.TXT", &hdir, 0, reinterpret_cast<PFILEFINDBUF>(big), 36, &count, 0),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(count, 0);
    FILEFINDBUF buf;
    count = 1;
    // The entry that did not fit was not skipped: the search stayed open after the overflow, and
    // the same 204-character name arrives once the buffer is large enough.
    ASSERT_EQ(DosFindNext(hdir, &buf, sizeof buf, &count), NO_ERROR);
    EXPECT_EQ(buf.cchName, 204);
}

TEST_F(KernelTree, SearchErrors) {
    HDIR hdir = HDIR_SYSTEM;
    FILEFINDBUF buf;
    struct Case { const char* pattern; HDIR handle; USHORT rc; };
    // 77 is neither of the special handle values nor an open search, so it is refused. A path that
    // ends in a backslash names no pattern and finds no file.
    const Case cases[] = {
        {"D:\\*.XYZ", HDIR_SYSTEM, ERROR_NO_MORE_FILES},
        {"D:\\NOPE\\*.*", HDIR_SYSTEM, ERROR_PATH_NOT_FOUND},
        {"E:\\*.*", HDIR_SYSTEM, ERROR_INVALID_DRIVE},
        {"D:\\*.*", 77, ERROR_INVALID_HANDLE},
        {"D:\\SUB\\", HDIR_SYSTEM, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // The handle is both input and output, so it is set afresh for each case.
        hdir = c.handle;
        USHORT count = 1;
        EXPECT_EQ(DosFindFirst(c.pattern, &hdir, FILE_DIRECTORY, &buf, sizeof buf, &count, 0), c.rc)
            << c.pattern;
        EXPECT_EQ(count, 0) << c.pattern;
    }
    USHORT count = 1;
    // The searches above all failed, so the system handle has no open search left to continue.
    EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &buf, sizeof buf, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DosFindClose(1234), ERROR_INVALID_HANDLE);
}

}  // namespace
