// cmake --install into a fresh prefix puts exactly the program's files there,
// and the program installed answers as the built one does.
#include <gtest/gtest.h>

#include "run.h"

namespace packaging {
namespace {

const std::vector<std::string> kInstalled = {
    "bin/velmar",
    "share/applications/velmar.desktop",
    "share/icons/hicolor/16x16/apps/velmar.png",
    "share/icons/hicolor/256x256/apps/velmar.png",
    "share/icons/hicolor/32x32/apps/velmar.png",
    "share/icons/hicolor/48x48/apps/velmar.png",
    "share/icons/hicolor/scalable/apps/velmar.svg",
    "share/man/man1/velmar.1",
    "share/metainfo/" VELMAR_APPSTREAM_ID ".metainfo.xml",
};

// Width and height from a PNG's header chunk, or 0 when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        Result r = RunProgram({CMAKE_COMMAND, "--install", VELMAR_BUILD_DIR, "--prefix", prefix.path().string()});
        ASSERT_EQ(r.code, 0) << r.out << r.err;
    }
    TempDir prefix;
};

TEST_F(Install, PutsExactlyTheProgramsFiles) {
    EXPECT_EQ(ListFiles(prefix.path()), kInstalled);
}

TEST_F(Install, IconsHaveTheSizesTheirFoldersName) {
    for (uint32_t size : {16u, 32u, 48u, 256u}) {
        std::string n = std::to_string(size);
        auto [cx, cy] = PngSize(ReadFile(prefix.path() / "share/icons/hicolor" / (n + "x" + n) / "apps/velmar.png"));
        EXPECT_EQ(cx, size);
        EXPECT_EQ(cy, size);
    }
}

TEST_F(Install, InstalledProgramAnswersItsVersion) {
    Result r = RunProgram({(prefix.path() / "bin/velmar").string(), "--version"}, {{}, {{"DISPLAY", std::nullopt}}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "velmar " VELMAR_VERSION "\n");
}

}  // namespace
}  // namespace packaging
