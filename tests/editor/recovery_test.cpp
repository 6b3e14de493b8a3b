// Recovery copies on the headless host, whose clock moves only when a step
// moves it: when a copy is written while editing, where it goes and what it
// holds, when it is removed, and what the next start offers from it. The
// copies are read where a user would find them, in the state folder.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "store/recovery.h"

namespace {

namespace fs = std::filesystem;

// Drives the real editor through scripted steps and checks the recovery copies on disk, both
// between steps and after the editor has ended. A step runs when the editor waits for input, so
// what a clock move brings about is checked in a later step, not in the one that moved the clock.
// Tests of a next start first call LeaveCopy, may then alter the copy or the file, and call
// RunAgain, which resets the editor's globals because the runs share one process. Two tables feed
// the parameterized tests: ways to end a session, and states found at the next start.
const std::string kNotes = CrLf({"one", "two"});

// A command chosen from the File menu by its mnemonic.
void FileMenu(char mnemonic) {
    HeadlessAlt('f');
    HeadlessChar(UCHAR(mnemonic));
}

// Fixture that reads the copies back as plain files, without the store's own reading code, so the
// tests pin the format on disk as well as the behaviour. The CopyText and CopyField helpers only
// make sense while exactly one copy exists; tests with several copies use Copies().
class Recovery : public EditorTest {
protected:
    fs::path Folder() const { return fs::path(stateDir) / "velmar" / "recovery"; }

    // The copies in the recovery folder, by name.
    std::vector<fs::path> Copies() const {
        std::vector<fs::path> copies;
        // With the error code a missing folder gives an empty list instead of an exception. Tests
        // rely on that, as the folder does not exist before a first copy.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Folder(), ec)) copies.push_back(e.path());
        // Directory order is unspecified; sorting lets two listings be compared with ==, as
        // LeaveCopy does.
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The one copy's text (what follows its header), or "" when there is not exactly one.
    std::string CopyText() const {
        const std::vector<fs::path> copies = Copies();
        if (copies.size() != 1) return "";
        const std::string bytes = Bytes(copies[0]);
        // The first empty line ends the header. Text with CR LF line ends cannot be mistaken for
        // it, since "\r\n\r\n" holds no "\n\n".
        const size_t end = bytes.find("\n\n");
        return end == std::string::npos ? "" : bytes.substr(end + 2);
    }

    // The value of a header line of the one copy.
    std::string CopyField(const std::string& key) const {
        const std::vector<fs::path> copies = Copies();
        // Appended, not "<" + ...: GCC 12 warns falsely of an overlap there.
        if (copies.size() != 1) return std::string("<").append(std::to_string(copies.size())).append(" copies>");
        std::istringstream in(Bytes(copies[0]));
        // Stops at the empty line that ends the header, so document text that looks like a field
        // is not picked up. The blank after the key keeps a key from matching a longer one that
        // begins with it.
        for (std::string line; std::getline(in, line) && !line.empty();)
            if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        return "<none>";
    }

    // Runs the editor again in this process, from the state a fresh one starts with.
    int RunAgain(const std::vector<std::string>& args, Script script) {
        // These globals outlive a run. Left alone, the next run would begin with the last one's
        // dirty flag, file name and cursor position.
        fDirty = FALSE;
        fInsertMode = 1;
        szFileName[0] = '\0';
        topLine = curLine = curCol = leftCol = maxTopLine = maxLeftCol = 0;
        // Message boxes of the earlier run must not count, because tests check MessageCount() and
        // the first box of the new run.
        HeadlessClearRecords();
        return Run(args, std::move(script));
    }

    // Runs the editor so that it leaves a copy behind, as one that was
    // killed would: the copy is taken aside before the editor ends (and
    // removes it), and put back after.
    void LeaveCopy(const std::vector<std::string>& args, const std::string& typed) {
        // Lies beside the recovery folder under the same state folder, so the rename back is a
        // plain move and the editor does not see the copy while it is set aside.
        const fs::path aside = fs::path(stateDir) / "aside";
        // Copies left by earlier calls stay in place. The new one is found as the name that is not
        // in this list, which lets a test call LeaveCopy several times.
        const std::vector<fs::path> before = Copies();
        RunAgain(args, Script{[typed] { HeadlessText(typed); }, [] { HeadlessAdvanceTime(2000); },
                         [&] {
                             // An assertion here leaves only this step, and one in LeaveCopy
                             // leaves only LeaveCopy, not the calling test. Tests therefore check
                             // the number of copies again where they depend on it.
                             ASSERT_EQ(Copies().size(), before.size() + 1);
                             fs::create_directory(aside);
                             for (const fs::path& copy : Copies())
                                 if (std::find(before.begin(), before.end(), copy) == before.end())
                                     fs::copy(copy, aside / copy.filename());
                         }} +
                ExitWithoutSaving());
        ASSERT_EQ(Copies(), before) << "the copy stayed after its changes were dropped";
        for (const auto& e : fs::directory_iterator(aside)) fs::rename(e.path(), Folder() / e.path().filename());
        // Removes a directory only when it is empty, which it is once the new copy has been moved
        // back.
        fs::remove(aside);
    }
};

// ---- When a copy is written ----------------------------------------------------

TEST_F(Recovery, ACopyComesAfterAPauseAndEvery30SecondsWhileTypingGoesOn) {
    WriteFile("NOTES.TXT", kNotes);
    int elapsed = 0;
    // (seconds since the typing began, b's in the copy) whenever the copy changed
    std::vector<std::pair<int, size_t>> changes;
    // Starts as "", the same as CopyText() gives without a copy, so nothing is noted until a first
    // copy exists.
    std::string last;
    const auto note = [&] {
        const std::string text = CopyText();
        if (text == last) return;
        last = text;
        // Neither the file nor the first typed "a" contains a b, so the count is the number of b
        // keys that had reached the copy.
        changes.push_back({elapsed / 1000, size_t(std::count(text.begin(), text.end(), 'b'))});
    };
    Script script = {
        // Moving about changes nothing: nothing to copy.
        [] { HeadlessKey(VK_DOWN); },
        [] { HeadlessAdvanceTime(10000); },
        [&] {
            // Checks the folder itself: not even the empty folder is made while the document is
            // unmodified.
            EXPECT_FALSE(fs::exists(Folder())) << "a copy of an unmodified document";
            HeadlessText("a");
        },
        [] { HeadlessAdvanceTime(1999); },
        [&] {
            // At 1999 ms nothing is written; the one millisecond added here reaches the 2000 ms
            // pause exactly, and the next step finds the copy.
            EXPECT_TRUE(Copies().empty()) << "a copy before the pause";
            HeadlessAdvanceTime(1);
        },
        [&] {
            // The "a" stands before "two" because the Down key had moved to the second line. This
            // copy is the start of the count, noted as {0, 0}.
            EXPECT_EQ(CopyText(), CrLf({"one", "atwo"}));
            note();
        },
    };
    // A key a second for 65 seconds, then a pause. Each key is taken before
    // the clock moves on.
    for (int i = 0; i < 65; ++i) {
        // Keys one second apart never leave the two-second pause, so copies made during the loop
        // can only come from the 30-second limit.
        script.push_back([] { HeadlessText("b"); });
        script.push_back([&] {
            HeadlessAdvanceTime(1000);
            elapsed += 1000;
        });
        script.push_back(note);
    }
    script.push_back([&] {
        HeadlessAdvanceTime(2000);
        elapsed += 2000;
    });
    script.push_back(note);
    Run({"NOTES.TXT"}, script + ExitWithoutSaving());
    // The limit gives copies at 30 and 60 seconds, with as many b's. The last five keys wait for
    // the pause: the loop ends at 65 seconds, the clock moves two more, and the copy with all 65
    // b's is noted at 67.
    const std::vector<std::pair<int, size_t>> expected = {{0, 0}, {30, 30}, {60, 60}, {67, 65}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(ReadFile("NOTES.TXT"), kNotes);
}

TEST_F(Recovery, NoCopyWhileADialogOrAQuestionIsUpOnlyAfter) {
    WriteFile("NOTES.TXT", kNotes);
    Run({"NOTES.TXT"}, Script{[] { HeadlessText("x"); },
                              // Save As is up, as before a save.
                              [] { FileMenu('a'); },
                              [] { HeadlessAdvanceTime(5000); },
                              [&] {
                                  // Five seconds is well past the two-second pause, so without the
                                  // open dialog a copy would be here by now.
                                  EXPECT_TRUE(Copies().empty());
                                  HeadlessKey(VK_ESC);
                              },
                              [] { HeadlessAdvanceTime(2000); },
                              [&] { EXPECT_EQ(CopyText(), CrLf({"xone", "two"})); }} +
                           ExitWithoutSaving());
}

// ---- Where, and what it holds -------------------------------------------------

TEST_F(Recovery, TheCopyNamesItsDocumentTheFolderAndTheFileAsLoaded) {
    WriteFile("NOTES.TXT", kNotes);
    // The copy records resolved paths; comparing with the unresolved folder would fail where the
    // temporary folder is reached through a symbolic link.
    const std::string folder = fs::canonical(dir).string();
    Run({"NOTES.TXT"}, Script{[] { HeadlessText("x"); }, [] { HeadlessAdvanceTime(2000); },
                              [&] {
                                  EXPECT_EQ(CopyField("document"), folder + "/NOTES.TXT");
                                  EXPECT_EQ(CopyField("folder"), folder);
                                  EXPECT_EQ(CopyField("emergency"), "");
                                  struct stat st;
                                  ASSERT_EQ(stat("NOTES.TXT", &st), 0);
                                  // Only the device number, the first part of the field, is
                                  // compared. The blank is included so that device 8 does not
                                  // match a field that starts with 80.
                                  EXPECT_EQ(CopyField("loaded").substr(0, std::to_string(st.st_dev).size() + 1),
                                            std::to_string(st.st_dev) + " ");
                                  // The copy holds the user's text, so only the owner may enter
                                  // the folder or read the file. Masking with perms::all drops
                                  // bits beyond the nine permission bits.
                                  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
                                  EXPECT_EQ(fs::status(Copies()[0]).permissions() & fs::perms::all,
                                            fs::perms::owner_read | fs::perms::owner_write);
                              }} +
                           ExitWithoutSaving());
}

// Each LeaveCopy starts with the earlier copies in place and asserts that exactly one was added,
// so this also shows that a session does not write over the copy of another document.
TEST_F(Recovery, DocumentsOfTwoNamesAndAnUntitledOneHaveCopiesOfTheirOwn) {
    WriteFile("A.TXT", kNotes);
    WriteFile("B.TXT", kNotes);
    LeaveCopy({"A.TXT"}, "a");
    LeaveCopy({"B.TXT"}, "b");
    LeaveCopy({}, "u");
    ASSERT_EQ(Copies().size(), 3u);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ListRecoveryCopies(), 0);
    const std::string listed = ::testing::internal::GetCapturedStdout();
    const std::string folder = fs::canonical(dir).string();
    // The line feed at the end of each string pins the end of the path. The untitled document has
    // no path and is told apart by its folder.
    for (const std::string& document : {folder + "/A.TXT\n", folder + "/B.TXT\n", "(Untitled) in " + folder + "\n"})
        EXPECT_NE(listed.find(document), std::string::npos) << document << " in\n" << listed;
    for (const fs::path& copy : Copies()) EXPECT_NE(listed.find("  copy     " + copy.string() + "\n"), std::string::npos);
    EXPECT_NE(listed.find("  size     11 bytes\n"), std::string::npos) << listed;   // "bone\r\ntwo\r\n"
    EXPECT_NE(listed.find("  size     3 bytes\n"), std::string::npos) << listed;    // "u\r\n"
}

TEST_F(Recovery, ACopyThatCannotBeWrittenIsSaidOnceAndEditingGoesOn) {
    WriteFile("NOTES.TXT", kNotes);
    // The state folder is a file: nothing can be made in it.
    WriteFile("state", "");
    // A folder cannot be made below a plain file whatever the user's rights, so the failure also
    // happens when the tests run as root.
    setenv("XDG_STATE_HOME", PathOf("state").c_str(), 1);
    ::testing::internal::CaptureStderr();
    Run({"NOTES.TXT"}, Script{[] { HeadlessText("x"); }, [] { HeadlessAdvanceTime(2000); },
                              [] { HeadlessText("y"); }, [] { HeadlessAdvanceTime(2000); },
                              [] { HeadlessKey(VK_F2); }, [] { FileMenu('e'); }});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Two pauses, after x and after y, give two chances to fail. Comparing the whole of standard
    // error shows that the message came once and that the later save and exit added nothing.
    EXPECT_EQ(err, "velmar: no recovery copy of the unsaved changes could be written in " + PathOf("state") +
                       "/velmar/recovery\n");
}

// ---- When it is removed ---------------------------------------------------------

struct Removal {
    const char* name;
    // Must end the editor itself, by a menu exit, a signal or the loss of the display, because
    // nothing is appended after these steps.
    Script steps;          // after "x" was typed and copied
    bool kept;
    // A bare file name; the test puts the document's folder in front. Not looked at when kept is
    // false.
    std::string emergency;  // the emergency copy the kept one names
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Removal& r, std::ostream* os) { *os << r.name; }

// The first four cases end with the user's decision about the changes, by saving them or by
// answering No; the last two end without one, and there the copy must survive. In Saved the clock
// moves on after F2 to show that no copy is written again once the document is clean.
const Removal kRemovals[] = {
    {"Saved", {[] { HeadlessKey(VK_F2); }, [] { HeadlessAdvanceTime(5000); }, [] { FileMenu('e'); }},
     false, ""},
    {"DroppedAtExit", ExitWithoutSaving(), false, ""},
    {"DroppedByNew",
     {[] { FileMenu('n'); }, [] { AnswerNo(); }, [] { FileMenu('e'); }},
     false, ""},
    {"DroppedByOpeningAnother",
     {[] { FileMenu('o'); }, [] { HeadlessText("OTHER.TXT\r"); }, [] { AnswerNo(); },
      [] { FileMenu('e'); }},
     false, ""},
    {"KeptWhenTheSessionEnds", {[] { raise(SIGTERM); }}, true, "NOTES.SAV"},
    {"KeptWhenTheDisplayGoes", {[] { HeadlessLoseDisplay(); }}, true, "NOTES.SAV"},
};

class RecoveryRemoval : public Recovery, public ::testing::WithParamInterface<Removal> {};

TEST_P(RecoveryRemoval, TheCopyGoesWhenTheChangesAreSavedOrDroppedOnPurpose) {
    const Removal& r = GetParam();
    WriteFile("NOTES.TXT", kNotes);
    WriteFile("OTHER.TXT", kNotes);
    ::testing::internal::CaptureStderr();
    // The copy is asserted before the case's own steps run; otherwise an empty folder at the end
    // could mean that no copy was ever written.
    Run({"NOTES.TXT"}, Script{[] { HeadlessText("x"); }, [] { HeadlessAdvanceTime(2000); },
                              [this] { ASSERT_EQ(CopyText(), CrLf({"xone", "two"})); }} +
                           r.steps);
    ::testing::internal::GetCapturedStderr();
    if (!r.kept) {
        EXPECT_TRUE(Copies().empty());
        return;
    }
    EXPECT_EQ(CopyText(), CrLf({"xone", "two"}));
    // It still belongs to the document, not to the emergency copy written beside it.
    EXPECT_EQ(CopyField("document"), fs::canonical(dir).string() + "/NOTES.TXT");
    EXPECT_EQ(CopyField("emergency"), fs::canonical(dir).string() + "/" + r.emergency);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoveryRemoval, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- At the next start -------------------------------------------------------------

constexpr char kQuestion[] = "Recover Unsaved Changes? (Copy of ";

struct Start {
    const char* name;
    std::string typed;                        // before the copy was left
    // Called with the path of the copy. Changes to the file use its relative name, as the test's
    // folder is the current one. An empty function means that nothing is altered.
    std::function<void(const fs::path&)> change;   // done to the file or the copy after (the test's folder)
    std::vector<std::string> args;            // the next start
    bool offered;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

// Cuts that many bytes off the end. The file is read in full and closed before it is opened again,
// since opening it for writing empties it. The cut must not exceed the file's size, or the
// unsigned subtraction wraps round and nothing is cut.
void Damage(const fs::path& copy, size_t cut) {
    const std::string bytes = [&] {
        std::ifstream in(copy, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - cut);
}

// Every case but the first differs from it in one respect that must stop the offer. With "x\b" the
// x is typed and taken back, so a copy is still written but its text equals the file's. An hour
// added to the file's time makes it newer than the copy.
const Start kStarts[] = {
    {"OfferedForItsFile", "x", {}, {"NOTES.TXT"}, true},
    {"NotForAnotherFile", "x", {}, {"OTHER.TXT"}, false},
    {"NotWhenTheFileIsNewer", "x",
     [](const fs::path&) { fs::last_write_time("NOTES.TXT", fs::file_time_type::clock::now() + std::chrono::hours(1)); },
     {"NOTES.TXT"}, false},
    {"NotWhenItHoldsWhatTheFileHolds", "x\b", {}, {"NOTES.TXT"}, false},
    {"NotWhenCutShort", "x", [](const fs::path& copy) { Damage(copy, 1); }, {"NOTES.TXT"}, false},
    {"NotWhenItsHeaderIsDamaged", "x",
     [](const fs::path& copy) {
         // Opened for reading and writing, the file is not emptied; one byte at offset 3 is
         // replaced and the length stays the same, so a check of the size alone would not notice.
         std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(3);
         f.put('?');
     },
     {"NOTES.TXT"}, false},
};

class RecoveryStart : public Recovery, public ::testing::WithParamInterface<Start> {};

TEST_P(RecoveryStart, TheNextStartOffersOnlyNewerWorkOfItsOwnFile) {
    const Start& s = GetParam();
    WriteFile("NOTES.TXT", kNotes);
    WriteFile("OTHER.TXT", kNotes);
    LeaveCopy({"NOTES.TXT"}, s.typed);
    ASSERT_EQ(Copies().size(), 1u);
    if (s.change) s.change(Copies()[0]);
    const std::string before = Bytes(Copies()[0]);
    // One script serves both outcomes: without a question the first step does nothing, and the
    // second leaves an unmodified document, which needs no answer.
    RunAgain(s.args, Script{[] {
                                 // Declined, when asked.
                                 if (MessageCount() > 0) AnswerNo();
                             },
                             [] { FileMenu('e'); }});
    // A box only counts as the offer when it is the first one and begins with the question; rfind
    // with position 0 tests for a prefix. The records of the run can still be read after the
    // editor has ended.
    const bool asked = MessageCount() > 0 && HeadlessMessageBoxes()[0].text.rfind(kQuestion, 0) == 0;
    EXPECT_EQ(asked, s.offered) << LastMessage();
    // Whatever it was, the copy is left as it is: only a save removes it.
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(Bytes(Copies()[0]), before);
    EXPECT_EQ(ReadFile("NOTES.TXT"), kNotes);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoveryStart, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recovery, ANameWithBlanksAndPercentSignsIsKeptWholeAndFoundAgain) {
    WriteFile("my 100% notes.txt", kNotes);
    LeaveCopy({"my 100% notes.txt"}, "x");
    // A blank is written as %20 and the percent sign itself as %25, so a name that already
    // contains "%20" can be told from one with a blank. The folder is compared unencoded, which
    // needs a temporary path without such characters.
    EXPECT_EQ(CopyField("document"), fs::canonical(dir).string() + "/my%20100%25%20notes.txt");
    RunAgain({"my 100% notes.txt"}, Script{[] {
                                               EXPECT_EQ(LastMessage().rfind(kQuestion, 0), 0u) << LastMessage();
                                               AnswerYes();
                                           },
                                           [] { HeadlessKey(VK_F2); }, [] { FileMenu('e'); }});
    EXPECT_EQ(ReadFile("my 100% notes.txt"), CrLf({"xone", "two"}));
}

TEST_F(Recovery, YesGivesTheWorkBackUnderTheFilesNameAndF2WritesIt) {
    WriteFile("NOTES.TXT", kNotes);
    LeaveCopy({"NOTES.TXT"}, "x");
    RunAgain({"NOTES.TXT"}, Script{[] {
                                  // Exactly one box, which holds because RunAgain cleared the
                                  // records of the session that left the copy.
                                  ASSERT_EQ(MessageCount(), 1u);
                                  const HeadlessMessageBox& box = HeadlessMessageBoxes()[0];
                                  EXPECT_EQ(box.text.rfind(kQuestion, 0), 0u) << box.text;
                                  EXPECT_EQ(box.caption, "Velmar");
                                  EXPECT_EQ(box.style, 0x0014);
                                  AnswerYes();
                              },
                              [] {
                                  EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
                                  EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"xone", "two"}));
                                  ExpectScreenShowsDocument();
                                  // The recovered text differs from the file, so the document must
                                  // count as modified; otherwise the user could leave without
                                  // being asked and lose the work.
                                  EXPECT_TRUE(fDirty);
                                  HeadlessKey(VK_F2);
                              },
                              [] { FileMenu('e'); }});
    EXPECT_EQ(ReadFile("NOTES.TXT"), CrLf({"xone", "two"}));
    // The copy came from an earlier session, yet the save removes it too, since the file now holds
    // its text.
    EXPECT_TRUE(Copies().empty());
}

TEST_F(Recovery, YesThenAFileChangedSinceTheCopysLoadIsNotWrittenOverWithoutAsking) {
    WriteFile("NOTES.TXT", kNotes);
    LeaveCopy({"NOTES.TXT"}, "x");
    // Another program wrote the file after the copy's session had read it.
    const std::string theirs = CrLf({"theirs"});
    fs::remove(PathOf("NOTES.TXT"));
    WriteFile("NOTES.TXT", theirs);
    // The file must look older than the copy, or the copy would not be offered at all, as in
    // NotWhenTheFileIsNewer. The change then has to be noticed from what the copy recorded about
    // the file when it was loaded.
    fs::last_write_time(PathOf("NOTES.TXT"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    RunAgain({"NOTES.TXT"}, Script{[] { AnswerYes(); }, [] { HeadlessKey(VK_F2); },
                              [] {
                                  // The answer Yes at the start does not cover this: taking the
                                  // work back and replacing another program's file are separate
                                  // decisions.
                                  EXPECT_EQ(LastMessage(), "File Changed on Disk; Replace?");
                                  AnswerNo();
                              }} +
                           ExitWithoutSaving());
    EXPECT_EQ(ReadFile("NOTES.TXT"), theirs);
}

TEST_F(Recovery, YesToACopyThatReadsAsNoDocumentGivesTheFileAsItIs) {
    WriteFile("NOTES.TXT", kNotes);
    LeaveCopy({"NOTES.TXT"}, "x");
    // A NUL byte where the typed x was: a whole copy, but no text.
    const fs::path copy = Copies()[0];
    std::string bytes = Bytes(copy);
    // The text is "x" and then the ten bytes of kNotes, so the x is the eleventh byte from the
    // end, at size - 10 - 1. Replacing it in place keeps the length as it was.
    bytes[bytes.size() - kNotes.size() - 1] = '\0';
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
    RunAgain({"NOTES.TXT"}, Script{[] { AnswerYes(); },
                                   [] {
                                       EXPECT_EQ(HeadlessTitle(), "Velmar - NOTES.TXT");
                                       EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"one", "two"}));
                                       EXPECT_FALSE(fDirty);
                                       FileMenu('e');
                                   }});
    EXPECT_EQ(ReadFile("NOTES.TXT"), kNotes);
    // The copy that could not be used stays under its old name, as the work in it has not been
    // saved anywhere.
    EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
}

TEST_F(Recovery, NoKeepsTheFileAndTheCopyUntilTheNextSave) {
    WriteFile("NOTES.TXT", kNotes);
    LeaveCopy({"NOTES.TXT"}, "x");
    // No, and the session's own work is dropped: the copy is offered again.
    RunAgain({"NOTES.TXT"}, Script{[] { AnswerNo(); },
                              [] {
                                  EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"one", "two"}));
                                  EXPECT_FALSE(fDirty);
                                  HeadlessText("y");
                              },
                              [] { HeadlessAdvanceTime(2000); },
                              [this] { EXPECT_EQ(Copies().size(), 2u); }} +
                           ExitWithoutSaving());
    // Dropping the changes removes only this session's copy. The declined one stays, so the next
    // start can offer it again.
    EXPECT_EQ(Copies().size(), 1u);
    // No again, then a save: no copy is left.
    RunAgain({"NOTES.TXT"}, Script{[] {
                                  EXPECT_EQ(LastMessage().rfind(kQuestion, 0), 0u);
                                  AnswerNo();
                              },
                              [] { HeadlessText("z"); }, [] { HeadlessKey(VK_F2); }, [] { FileMenu('e'); }});
    EXPECT_EQ(ReadFile("NOTES.TXT"), CrLf({"zone", "two"}));
    EXPECT_TRUE(Copies().empty());
}

TEST_F(Recovery, AnUntitledDocumentsWorkIsOfferedInItsFolderOnly) {
    LeaveCopy({}, "abc");
    fs::create_directory(PathOf("elsewhere"));
    // The current folder belongs to the whole process, so it is set back below before the second
    // start.
    fs::current_path(PathOf("elsewhere"));
    RunAgain({}, Script{[] { FileMenu('e'); }});
    // An untitled document is matched by its folder. No question is up here, so the single step
    // can go straight to the menu.
    EXPECT_EQ(MessageCount(), 0u) << LastMessage();
    fs::current_path(dir);
    // Having answered Yes, the session takes over the old copy: dropping the changes at exit
    // removes it, whereas after a No it would stay.
    RunAgain({}, Script{[] {
                       EXPECT_EQ(LastMessage().rfind(kQuestion, 0), 0u);
                       AnswerYes();
                   },
                   [] {
                       EXPECT_EQ(HeadlessTitle(), "Velmar - (Untitled)");
                       EXPECT_EQ(DocumentLines(), std::vector<std::string>{"abc"});
                       EXPECT_TRUE(fDirty);
                   }} +
                ExitWithoutSaving());
    // Dropped on purpose after it came back: gone.
    EXPECT_TRUE(Copies().empty());
}

TEST_F(Recovery, ForeignFilesInTheFolderAreLeftAloneAndNeverListed) {
    fs::create_directories(Folder());
    // The first has a header line but not the name of a copy; the other two have such a name but
    // no valid contents. Neither a name nor a header is enough alone.
    const std::vector<std::pair<std::string, std::string>> foreign = {
        {"notes.txt", "VELMAR RECOVERY 1\n"},
        {"0000000000000000-0000000000000000.vrc", "garbage"},
        {"ffffffffffffffff-0000000000000001.vrc", ""},
    };
    for (const auto& [name, bytes] : foreign) std::ofstream(Folder() / name, std::ios::binary) << bytes;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ListRecoveryCopies(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No recovery copies in " + Folder().string() + "\n");
    // Also starts the editor among these files: they must raise no question, and their bytes must
    // be the same afterwards.
    Run({}, Script{[] { FileMenu('e'); }});
    EXPECT_EQ(MessageCount(), 0u) << LastMessage();
    for (const auto& [name, bytes] : foreign) EXPECT_EQ(Bytes(Folder() / name), bytes) << name;
}

}  // namespace
