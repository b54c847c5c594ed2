/*
 * Checks that texts stored as registry values come back exactly, and that the values file on disk
 * keeps its plain form. The fixture points XDG_CONFIG_HOME at a fresh folder for the length of a
 * test, so the store's files land there. Writing and reading go through separately opened keys, so
 * nothing is carried over in a handle. Two tests go round the API and read or write the values
 * file directly.
 */
#include "platform/win32/registry.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

constexpr char KEY_NAME[] = "Software\\ZQTest\\Store";

// A registry store rooted in a fresh folder.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer that getenv returned. An
        // unset variable and an empty one are both saved as empty, and TearDown unsets the
        // variable in either case.
        savedConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        if (savedConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    }
    fs::path valuesFile() const {
        // The parts of KEY_NAME as nested folders; change both together.
        return fs::path(folder_.path()) / "Software" / "ZQTest" / "Store" / "values.ini";
    }

    // Stores the text with its terminator through a freshly made key.
    void store(const char* name, const std::string& text) {
        HKEY key = nullptr;
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY_NAME, &key), ERROR_SUCCESS);
        // The size counts the terminator, so an empty text is stored as one byte.
        EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Reads a value through a newly opened key, asking for its size first; "<missing>" when absent.
    std::string load(const char* name) {
        HKEY key = nullptr;
        // ASSERT macros need a void function, so a failed open is reported as a text that no test
        // expects.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KEY_NAME, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        DWORD type = 0;
        DWORD size = 0;
        // With a null data pointer the call gives just the size, terminator included.
        LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        std::string text;
        if (result == ERROR_SUCCESS) {
            // The filler is not zero, so the check of the last byte below proves that the call
            // wrote the terminator.
            std::string buffer(size, '#');
            result =
                RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(buffer.data()), &size);
            EXPECT_EQ(type, REG_SZ);
            EXPECT_EQ(size, buffer.size());
            EXPECT_EQ(buffer.back(), '\0');
            text = buffer.substr(0, buffer.size() - 1);
        }
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? text : "<missing>";
    }

    TempFolder folder_;
    std::string savedConfig_;
};

TEST_F(RegistryTest, EveryTextReadsBackExactly) {
    // Texts that a file of name=value lines could damage: outer blanks and quotes that a reader
    // strips, line breaks that would split the line, and texts that look like a section, a comment
    // or an escape.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", "Konstantin Rokossovsky"},
        {"empty", ""},
        {"surrounding blanks", "  padded \t"},
        {"double quotes", "\"quoted\""},
        {"single quotes", "'single'"},
        {"one quote", "\""},
        {"line feed", "two\nlines"},
        {"carriage return and line feed", "cr\r\nlf\r"},
        {"line break that looks like a value", "x\nother=1"},
        {"backslashes", "C:\\games\\new\\"},
        {"escape-like text", "\\n\\r\\\\"},
        {"quotes with escapes", "\"a\\nb\""},
        {"section-like", "[values]"},
        {"comment-like", "; not a comment"},
        {"equals signs", "=a=b="},
        {"long", std::string(6000, 'x')},
    };
    for (const auto& c : cases) {
        // All cases share one name, so each store after the first also tests replacing a value.
        store("name", c.text);
        EXPECT_EQ(load("name"), c.text) << c.what;
        // Catches a line feed written raw: the text "x\nother=1" would then create a value named
        // other.
        EXPECT_EQ(load("other"), "<missing>") << c.what;
    }
}

TEST_F(RegistryTest, ValuesOfEveryKindLiveSideBySide) {
    store("first", " a ");
    store("second", "b\nc");
    store("third", "d");
    EXPECT_EQ(load("first"), " a ");
    EXPECT_EQ(load("second"), "b\nc");
    EXPECT_EQ(load("third"), "d");
}

TEST_F(RegistryTest, PlainValuesAreWrittenAsOlderBuildsWroteThem) {
    // An older build reads the ordinary values of this store unchanged.
    store("volume", "80");
    store("path", "C:\\games\\zq");
    std::ifstream file(valuesFile(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Backslashes stand single in the file: an ordinary text is written without escapes or quotes.
    EXPECT_EQ(content, "[values]\r\nvolume=80\r\npath=C:\\games\\zq\r\n");
}

TEST_F(RegistryTest, ValuesWrittenByOlderBuildsReadBackTheSame) {
    HKEY key = nullptr;
    // Done for its side effect: the key's folder must exist before the stream below can create a
    // file in it.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY_NAME, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The path ends in a backslash right before the line end, which must not join it to the next
    // line. The escapes value is four characters in the file, \n\\, and must come back as the same
    // four.
    std::ofstream(valuesFile(), std::ios::binary)
        << "[values]\r\nplayer=Konstantin Rokossovsky\r\npath=C:\\games\\new\\\r\nescapes=\\n\\\\\r\n"
           "volume = 80 \r\nempty=\r\n";
    EXPECT_EQ(load("player"), "Konstantin Rokossovsky");
    EXPECT_EQ(load("path"), "C:\\games\\new\\");
    EXPECT_EQ(load("escapes"), "\\n\\\\");
    EXPECT_EQ(load("volume"), "80");
    EXPECT_EQ(load("empty"), "");
}

TEST_F(RegistryTest, TooSmallABufferAsksForMore) {
    store("name", "abcdef");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KEY_NAME, 0, KEY_READ, &key), ERROR_SUCCESS);
    char buffer[4] = {'#', '#', '#', '#'};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<uint8_t*>(buffer), &size),
              ERROR_MORE_DATA);
    // Six characters and the terminator make 7, the size a second call would need. The filler
    // checked next shows that no part of the value was copied.
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(buffer[0], '#');
    RegCloseKey(key);
}

} // namespace
