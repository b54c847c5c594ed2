// zqpack packs a folder into an archive that the engine mounts and reads, and lists archives.
#include "engine/file/file.h"
#include "tests/engine/file/file_fixture.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

// exitCode is the tool's own exit code, or -1 where popen failed or the child did not exit
// normally, such as by a signal.
struct RunResult {
    int exitCode;
    std::string output; // stdout and stderr
};

// Runs the tool through the shell, which splits arguments at spaces, so one string can carry
// several options.
RunResult runZqpack(const std::string& arguments) {
    // popen passes on stdout alone; the redirection is what lets the tests see error messages.
    std::string command = std::string(ZQPACK_PATH) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, {}};
    std::string output;
    char buffer[4096];
    // Read to the end before pclose, or a child with more to say would write into a closed pipe.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    // pclose gives a wait status, not the exit code, so it has to be unpacked.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ZqpackTest : public FileTest {
  protected:
    void SetUp() override {
        writeFile("folder/Units/Tank/Tank.INF", "tank values");
        writeFile("folder/misc/misc", std::string(5000, 'm')); // packs well
        writeFile("folder/random.bin", patternBytes(3000));    // does not
    }
    std::string contentOf(const char* name) {
        ResourceStream stream;
        if (!stream.open(name, OPEN_READ))
            return "<missing>";
        std::string text(static_cast<size_t>(stream.size()), '\0');
        // Cut to the count actually read, so a short read fails the caller's comparison instead of
        // passing as zero bytes.
        text.resize(static_cast<size_t>(stream.read(text.data(), static_cast<uint32_t>(text.size()))));
        return text;
    }
};

TEST_F(ZqpackTest, PackedFolderMountsAndReadsBackEveryFile) {
    for (const char* kind : {"", "--stored", "--chunked --chunk-size 700"}) {
        // Each pass packs to the same path, so the archive of the pass before is unmounted first.
        unmountAll();
        RunResult packed =
            runZqpack(std::string("pack ") + kind + " " + path("folder") + " " + path("game.pak"));
        ASSERT_EQ(packed.exitCode, 0) << packed.output;
        ASSERT_TRUE(mountPack(path("game.pak").c_str(), "")) << kind;
        EXPECT_EQ(mountedFileCount(), 3);
        // Packed as Units/Tank/Tank.INF but asked for in capitals with backslashes: lookup has to
        // ignore case.
        EXPECT_EQ(contentOf("UNITS\\TANK\\TANK.INF"), "tank values");
        EXPECT_EQ(contentOf("misc\\misc"), std::string(5000, 'm'));
        EXPECT_EQ(bytesOf(contentOf("random.bin")), patternBytes(3000));
    }
}

TEST_F(ZqpackTest, ListShowsEachMemberWithItsKindAndSize) {
    ASSERT_EQ(runZqpack("pack " + path("folder") + " " + path("game.pak")).exitCode, 0);
    RunResult listed = runZqpack("list " + path("game.pak"));
    // In byte order capital U (0x55) comes before m (0x6D) and r (0x72).
    EXPECT_EQ(listed.exitCode, 0);
    // Names in byte order; a file is chunked only when that makes it smaller.
    EXPECT_EQ(listed.output, "stored           11 Units\\Tank\\Tank.INF\n"
                             "chunked        5000 misc\\misc\n"
                             "stored         3000 random.bin\n");
}

TEST_F(ZqpackTest, ListOfADamagedArchiveFailsAndSaysWhy) {
    writeFile("bad.pak", "FZFX0000");
    RunResult listed = runZqpack("list " + path("bad.pak"));
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(listed.output, "pack refused: " + path("bad.pak") + ": bad magic\n");
}

// Exit code 2 marks a malformed command line, 1 a well-formed command that failed; none of these
// runs may leave x.pak behind.
TEST_F(ZqpackTest, WrongUseIsRefused) {
    EXPECT_EQ(runZqpack("").exitCode, 2);
    EXPECT_EQ(runZqpack("pack " + path("folder")).exitCode, 2);
    EXPECT_EQ(runZqpack("pack --chunk-size 0 " + path("folder") + " " + path("x.pak")).exitCode, 2);
    EXPECT_EQ(runZqpack("pack " + path("missing") + " " + path("x.pak")).exitCode, 1);
    EXPECT_FALSE(exists("x.pak"));
}

} // namespace
