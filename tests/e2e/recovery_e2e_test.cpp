// The real binary in a private X server, ended without warning (SIGKILL,
// as the out-of-memory killer does) or by SIGTERM, and started again on the
// same file: what the next start offers, and what the file holds after the
// user's answer. Until the question is answered there is no document window,
// so the host window carries the question's caption, "Velmar".
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "editor_fixture.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kNotes = "one\r\ntwo\r\n";
const std::string kTyped = "Xone\r\ntwo\r\n";

class RecoveryE2E : public EditorTest {
protected:
    fs::path Folder() const { return fs::path(stateDir) / "velmar" / "recovery"; }

    // Copies written whole: a copy being written is a temporary file beside its name.
    size_t CopyCount() const {
        std::error_code ec;
        size_t n = 0;
        for (auto it = fs::directory_iterator(Folder(), ec); !ec && it != fs::directory_iterator(); ++it)
            n += it->path().extension() == ".vrc";
        return n;
    }

    // Types the text and waits until the editor has kept a copy of it: the
    // copy comes about 2 seconds after the typing stops.
    void TypeAndWaitForCopy(const std::string& text) {
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 '" + text + "'"); }));
        ASSERT_TRUE(WaitFor([&] { return CopyCount() == 1; }, 10s)) << Log();
    }

    void Kill() {
        kill(editor, SIGKILL);
        EXPECT_EQ(EditorExit(), 128 + SIGKILL);
    }

    // Starts the editor; true when it asks about a copy before showing the
    // document (the window is named after the question, not the document).
    bool StartAsks(const std::vector<std::string>& args, std::string* window, const std::string& title) {
        *window = StartEditor(args);
        if (window->empty()) {
            ADD_FAILURE() << "no window drawn";
            return false;
        }
        if (Title(*window) == title) return false;
        ShotFor("VELMAR_RECOVERY_SHOT");
        return Title(*window) == "Velmar";
    }

    void Answer(const std::string& window, const char* key, const std::string& title) {
        ASSERT_TRUE(ScreenChangesAfter([&] { Xdo(std::string("key ") + key); }));
        ASSERT_TRUE(WaitTitle(window, title)) << Title(window);
    }

    void SaveAndExit() {
        const std::string before = File("NOTES.TXT");
        Xdo("key F2");
        ASSERT_TRUE(WaitFor([&] { return File("NOTES.TXT") != before; })) << Log();
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
    }
};

TEST_F(RecoveryE2E, AfterSigkillYesGivesTheWorkBackAndF2SavesIt) {
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();
    TypeAndWaitForCopy("X");
    Kill();
    EXPECT_EQ(File("NOTES.TXT"), kNotes);

    ASSERT_TRUE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT")) << Title(window) << Log();
    Answer(window, "y", "Velmar - NOTES.TXT");
    SaveAndExit();
    EXPECT_EQ(File("NOTES.TXT"), kTyped);
    EXPECT_EQ(CopyCount(), 0u);
}

TEST_F(RecoveryE2E, NoKeepsTheFileAndTheCopyIsOfferedAgainUntilASave) {
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();
    TypeAndWaitForCopy("X");
    Kill();

    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT")) << "start " << start << Log();
        Answer(window, "n", "Velmar - NOTES.TXT");
        Xdo("key alt+F4");
        EXPECT_EQ(EditorExit(), 0) << Log();
        EXPECT_EQ(File("NOTES.TXT"), kNotes);
        EXPECT_EQ(CopyCount(), 1u);
    }
    // A save after No: the copy is stale, and the next start asks nothing.
    ASSERT_TRUE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT"));
    Answer(window, "n", "Velmar - NOTES.TXT");
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 'Z'"); }));
    SaveAndExit();
    EXPECT_EQ(File("NOTES.TXT"), "Zone\r\ntwo\r\n");
    EXPECT_EQ(CopyCount(), 0u);
    EXPECT_FALSE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT")) << Title(window);
}

TEST_F(RecoveryE2E, AfterASaveAndASigkillNothingIsAsked) {
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();
    TypeAndWaitForCopy("X");
    Xdo("key F2");
    ASSERT_TRUE(WaitFor([&] { return File("NOTES.TXT") == kTyped && CopyCount() == 0; })) << Log();
    Kill();
    EXPECT_FALSE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT")) << Title(window);
    EXPECT_TRUE(WaitTitle(window, "Velmar - NOTES.TXT"));
}

TEST_F(RecoveryE2E, TheEmergencyCopyOfASigtermIsOfferedAtTheNextStart) {
    std::ofstream(dir + "/NOTES.TXT", std::ios::binary) << kNotes;
    std::string window = StartEditor({"NOTES.TXT"});
    ASSERT_FALSE(window.empty()) << Log();
    // Ended at once after the key: no pause has passed, so only the
    // emergency copy keeps the work.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("type --delay 30 'X'"); }));
    kill(editor, SIGTERM);
    EXPECT_EQ(EditorExit(), 128 + SIGTERM) << Log();
    EXPECT_EQ(File("NOTES.SAV"), kTyped);
    EXPECT_EQ(CopyCount(), 1u);

    // velmar --recover names it, and prints nothing else of the display's.
    int status = 0;
    const std::string listed =
        Shell("XDG_STATE_HOME='" + stateDir + "' DISPLAY= '" + std::string(VELMAR_BINARY) + "' --recover", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed.rfind(fs::canonical(dir).string() + "/NOTES.TXT\n", 0), 0u) << listed;
    EXPECT_NE(listed.find("  also in  " + fs::canonical(dir).string() + "/NOTES.SAV"), std::string::npos) << listed;
    EXPECT_NE(listed.find("  size     11 bytes\n"), std::string::npos) << listed;

    ASSERT_TRUE(StartAsks({"NOTES.TXT"}, &window, "Velmar - NOTES.TXT")) << Log();
    Answer(window, "y", "Velmar - NOTES.TXT");
    SaveAndExit();
    EXPECT_EQ(File("NOTES.TXT"), kTyped);
    EXPECT_EQ(CopyCount(), 0u);
}

TEST_F(RecoveryE2E, AnUntitledDocumentsWorkComesBackAfterSigkill) {
    std::string window = StartEditor({});
    ASSERT_FALSE(window.empty()) << Log();
    TypeAndWaitForCopy("draft");
    Kill();

    ASSERT_TRUE(StartAsks({}, &window, "Velmar - (Untitled)")) << Log();
    Answer(window, "y", "Velmar - (Untitled)");
    // F2 on an untitled document asks for a name.
    ASSERT_TRUE(ScreenChangesAfter([&] { Xdo("key F2"); }));
    Xdo("type --delay 30 'DRAFT.TXT'");
    Xdo("key Return");
    ASSERT_TRUE(WaitFor([&] { return File("DRAFT.TXT") == "draft\r\n"; })) << Log();
    ASSERT_TRUE(WaitTitle(window, "Velmar - DRAFT.TXT"));
    EXPECT_EQ(CopyCount(), 0u);
    Xdo("key alt+F4");
    EXPECT_EQ(EditorExit(), 0) << Log();
}

}  // namespace
