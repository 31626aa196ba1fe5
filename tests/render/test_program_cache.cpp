/*
 * Tests the cache that keeps linked GL programs on disk, against a real driver. The fixture opens
 * a window for the GL context and names a directory for each test; the tests then ask for a
 * program, inspect the file kept for its two sources, and ask again. Where there is no context, or
 * the driver offers no binary formats, they are skipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/Scene.h"
#include "engine/render/Gl.h"
#include "engine/render/Png.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace {

namespace fs = std::filesystem;

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
)";
// The shader's output depends on uColor, so the linker keeps the uniform and its location can
// serve as proof of a working program.
const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Tells whether a path still names the same file: one renamed into its place has another inode.
// Gives 0 when stat fails.
ino_t inode(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ProgramCacheGl : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.open("test", 270, 480, error))
            GTEST_SKIP() << "no GL context here: " << error;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0)
            GTEST_SKIP() << "this driver keeps no program binaries";
        // A directory named after the test keeps tests from loading each other's binaries, and
        // removing it clears what an earlier run left.
        dir = fs::path(RINGSHOT_TEST_TMP) / "programs" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
    }
    // Each call has its own renderer and scene, so only the files in cacheDir carry over. The
    // fixed time step makes the frames comparable byte for byte.
    eng::png::Picture drawSample(const std::string& cacheDir) {
        eng::Renderer renderer;
        renderer.setProgramCacheDirectory(cacheDir);
        EXPECT_TRUE(renderer.init(error)) << error;
        eng::Scene scene;
        render_sample::build(scene);
        for (int i = 0; i < 3; ++i) {
            scene.step(1.0f / 60.0f);
            renderer.render(scene, window.drawableWidth(), window.drawableHeight());
        }
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }

    DriverAllocations driver;
    eng::Window window;
    std::string error;
    fs::path dir;
};

// The first run compiles and keeps the binary; the next one loads it and leaves it alone.
TEST_F(ProgramCacheGl, ALaterRunLoadsWhatTheFirstKept) {
    const eng::ProgramCache cache(dir.string());
    const std::string file = cache.fileFor(kVertex, kFragment);
    ASSERT_FALSE(fs::exists(file));
    const unsigned int first = cache.program(kVertex, kFragment, error);
    ASSERT_NE(first, 0u) << error;
    ASSERT_TRUE(fs::is_regular_file(file));
    const ino_t kept = inode(file);

    // A new cache object holds nothing in memory from the first, so the program has to come
    // through the file.
    const unsigned int second = eng::ProgramCache(dir.string()).program(kVertex, kFragment, error);
    ASSERT_NE(second, 0u) << error;
    EXPECT_EQ(inode(file), kept) << "loaded, not written again";
    EXPECT_GE(glGetUniformLocation(second, "uColor"), 0);
    // A GL error stays pending until it is read, so this covers the calls before it too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteProgram(first);
    glDeleteProgram(second);

    EXPECT_NE(cache.fileFor(kVertex, "#version 300 es\n"), file) << "other sources, other file";
}

// A damaged or foreign file is compiled over; the program works all the same.
TEST_F(ProgramCacheGl, ABinaryTheDriverRefusesIsMadeAgain) {
    const eng::ProgramCache cache(dir.string());
    const std::string file = cache.fileFor(kVertex, kFragment);
    // One file is a single byte, the other a longer run of filler. The second replaces the good
    // binary that the first round left.
    for (const std::string& junk : {std::string("x"), std::string(4096, '\x5a')}) {
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the junk is written out
        // before the cache opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << junk;
        const unsigned int p = cache.program(kVertex, kFragment, error);
        ASSERT_NE(p, 0u) << error;
        EXPECT_GE(glGetUniformLocation(p, "uColor"), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_NE(fs::file_size(file), junk.size()) << "replaced by a good binary";
        glDeleteProgram(p);
    }
}

// Programs loaded from kept binaries draw the frame that compiled ones draw.
TEST_F(ProgramCacheGl, KeptProgramsDrawTheSamePicture) {
    const eng::png::Picture compiled = drawSample("");
    const eng::png::Picture keeping = drawSample(dir.string());
    // Makes sure the second drawing kept binaries, or the third would have nothing to load.
    ASSERT_GE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
    const eng::png::Picture loaded = drawSample(dir.string());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the pixel buffers.
    EXPECT_TRUE(compiled.rgba == keeping.rgba);
    EXPECT_TRUE(compiled.rgba == loaded.rgba);
}

}  // namespace
