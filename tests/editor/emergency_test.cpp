// The end of the session with unsaved changes: a signal (SIGTERM at logout,
// SIGHUP, SIGINT) or the display going away. The editor writes an emergency
// copy beside the document, names it on standard error and ends at once,
// whatever dialog or question is up; with nothing modified it writes nothing.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

enum class Trigger { Term, Hup, Int, LostDisplay };
// What is on the screen when the session ends.
enum class Up { Document, ExitQuestion, SaveAsOverOpenQuestion };

struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // made before the start
    std::string document;    // the argument; "" for an untitled document
    std::string typed;       // typed at the start; "" leaves the document as it was
    Up up;
    Trigger trigger;
    int code;
    std::string copy;        // the copy's name in the test's folder; "" for none
    std::string copyBytes;
};

const std::string kNotes = CrLf({"one", "two"});
const std::string kTyped = CrLf({"Xone", "two"});

const Case kCases[] = {
    {"SigtermBesideTheDocument", {{"NOTES.TXT", kNotes}}, "NOTES.TXT", "X", Up::Document, Trigger::Term, 128 + SIGTERM,
     "NOTES.SAV", kTyped},
    {"SighupWhileExitAsksAboutTheChanges", {{"NOTES.TXT", kNotes}}, "NOTES.TXT", "X", Up::ExitQuestion, Trigger::Hup,
     128 + SIGHUP, "NOTES.SAV", kTyped},
    {"SigintInSaveAsOpenedByOpensQuestion", {{"OTHER.TXT", kNotes}}, "", "abc", Up::SaveAsOverOpenQuestion, Trigger::Int, 128 + SIGINT,
     "UNTITLED.SAV", CrLf({"abc"})},
    {"LostDisplay", {{"NOTES.TXT", kNotes}}, "NOTES.TXT", "X", Up::Document, Trigger::LostDisplay, 1, "NOTES.SAV",
     kTyped},
    {"LostDisplayWhileExitAsks", {{"NOTES.TXT", kNotes}}, "NOTES.TXT", "X", Up::ExitQuestion, Trigger::LostDisplay, 1,
     "NOTES.SAV", kTyped},
    {"NothingModifiedNothingWritten", {{"NOTES.TXT", kNotes}}, "NOTES.TXT", "", Up::Document, Trigger::Term,
     128 + SIGTERM, "", ""},
    {"TakenNamesAreNumbered", {{"NOTES.TXT", kNotes}, {"NOTES.SAV", "older copy"}, {"notes-1.sav", "another"}},
     "NOTES.TXT", "X", Up::Document, Trigger::Term, 128 + SIGTERM, "NOTES-2.SAV", kTyped},
    {"TheDocumentItselfIsNoCopy", {{"KEEP.SAV", kNotes}}, "KEEP.SAV", "X", Up::Document, Trigger::Term,
     128 + SIGTERM, "KEEP-1.SAV", kTyped},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EmergencyCopy : public EditorTest, public ::testing::WithParamInterface<Case> {};

void Raise(Trigger t) {
    switch (t) {
    case Trigger::Term: raise(SIGTERM); break;
    case Trigger::Hup: raise(SIGHUP); break;
    case Trigger::Int: raise(SIGINT); break;
    case Trigger::LostDisplay: HeadlessLoseDisplay(); break;
    }
}

// Steps that bring up what the case names, then end the session.
Script Steps(const Case& c, bool* reached) {
    Script script;
    script.push_back([c] { HeadlessText(c.typed); });
    switch (c.up) {
    case Up::Document: break;
    case Up::ExitQuestion:
        script.push_back([] {
            HeadlessAlt('f');
            HeadlessChar('e');
        });
        script.push_back([] { EXPECT_EQ(LastMessage(), "File Unsaved; Save?"); });
        break;
    case Up::SaveAsOverOpenQuestion:
        script.push_back([] {
            HeadlessAlt('f');
            HeadlessChar('o');
        });
        // The question comes when a name is given to open.
        script.push_back([] { HeadlessText("OTHER.TXT\r"); });
        script.push_back([] {
            EXPECT_EQ(LastMessage(), "File Unsaved; Save?");
            AnswerYes();
        });
        script.push_back([] { EXPECT_TRUE(HeadlessFindText("Save File As:")); });
        break;
    }
    script.push_back([c, reached] {
        *reached = true;
        Raise(c.trigger);
    });
    return script;
}

TEST_P(EmergencyCopy, KeepsTheChangesAndEnds) {
    const Case& c = GetParam();
    for (const auto& [name, bytes] : c.files) WriteFile(name, bytes);
    std::vector<std::string> args;
    if (!c.document.empty()) args.push_back(c.document);
    bool reached = false;
    ::testing::internal::CaptureStderr();
    const int code = Run(args, Steps(c, &reached));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached);
    EXPECT_EQ(code, c.code);
    // Nothing was asked on the way out.
    EXPECT_NE(LastMessage(), "Error -- Cannot Save File");
    for (const auto& [name, bytes] : c.files) {
        EXPECT_EQ(ReadFile(name), bytes) << name << " was written over";
    }
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename();
        bool given = false;
        for (const auto& f : c.files) given |= f.first == name;
        if (!given) made.push_back(name);
    }
    if (c.copy.empty()) {
        EXPECT_TRUE(made.empty()) << made.front();
        EXPECT_EQ(err, "");
        return;
    }
    EXPECT_EQ(made, std::vector<std::string>{c.copy});
    ExpectSameBytes(ReadFile(c.copy), c.copyBytes);
    EXPECT_EQ(err, "velmar: the unsaved changes were saved in " + PathOf(c.copy) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, EmergencyCopy, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// When the document's folder cannot be written (here it is gone), the copy
// goes to the home folder.
TEST_F(EditorTest, EmergencyCopyGoesHomeWhenTheFolderCannotBeWritten) {
    fs::create_directory(PathOf("home"));
    fs::create_directory(PathOf("work"));
    WriteFile("work/NOTES.TXT", kNotes);
    setenv("HOME", PathOf("home").c_str(), 1);
    ::testing::internal::CaptureStderr();
    const int code = Run({"work/NOTES.TXT"}, Script{
        [] { HeadlessText("X"); },
        [this] {
            fs::remove_all(PathOf("work"));
            raise(SIGTERM);
        },
    });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 128 + SIGTERM);
    ExpectSameBytes(ReadFile("home/NOTES.SAV"), kTyped);
    EXPECT_EQ(err, "velmar: the unsaved changes were saved in " + PathOf("home/NOTES.SAV") + "\n");
}

}  // namespace
