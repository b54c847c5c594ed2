// The mission script assembler of the tools: text to words, its errors, and the text of words back.
#include "game/flow/mission_scripts.h"
#include "tools/mission/mission_script_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A word with this top bit set is a literal made of its lower 31 bits, so literals end at
// 2147483647.
constexpr uint32_t LIT = SCRIPT_LITERAL_BIT;
constexpr uint32_t END = SCRIPT_END_WORD;

std::vector<uint32_t> assembled(const std::string& text) {
    std::vector<uint32_t> words;
    std::string error;
    EXPECT_TRUE(assembleScript(text, words, error)) << error;
    return words;
}

struct AssemblyCase {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and no name twice.
    const char* name;
    const char* text;
    std::vector<uint32_t> words;
};

class ScriptAssembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(ScriptAssembly, GivesTheWordsWithTheEndWordLast) {
    EXPECT_EQ(assembled(GetParam().text), GetParam().words);
}

// "var 3" is the literal 0x7FFFFF00 + 3, so the 256 references fill the top of the literal range:
// "var 255" and "2147483647" would both give 0xFFFFFFFF. "word" writes what has no mnemonic, such
// as 0 or 95, and also takes hexadecimal. Even a text without instructions gets its end word.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptAssembly,
    ::testing::Values(AssemblyCase{"Empty", "", {END}},
                      AssemblyCase{"OnlyComments", "; nothing here\n   ; nor here\n", {END}},
                      AssemblyCase{"ConditionThenAction",
                                   "3 4 0 5 group_count ; group 4 holds five\nstop_unless\n1 end_game\ndone",
                                   {LIT | 3, LIT | 4, LIT | 0, LIT | 5, 3, 7, LIT | 1, 18, 51, END}},
                      AssemblyCase{"LiteralBounds", "0 2147483647", {LIT | 0, LIT | 0x7FFFFFFF, END}},
                      AssemblyCase{"VariableReferences",
                                   "var 3 var 0 var 255 var_set",
                                   {LIT | 0x7FFFFF03, LIT | 0x7FFFFF00, LIT | 0x7FFFFFFF, 47, END}},
                      AssemblyCase{"RawWords",
                                   "word 0 word 95 word 0x80000001 word 4294967295",
                                   {0, 95, 0x80000001, 0xFFFFFFFF, END}},
                      AssemblyCase{"FirstAndLastOpcode", "and capture_rule", {1, 94, END}},
                      AssemblyCase{"TabsAndBlankLines", "\t1\t\n\n  2   or  \n", {LIT | 1, LIT | 2, 2, END}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;
};

class ScriptAssemblyError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptAssemblyError, NamesTheLineAndGivesNoWords) {
    // Filled beforehand, so that the emptiness checked below shows the assembler clearing the
    // vector and not merely leaving it alone.
    std::vector<uint32_t> words = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(assembleScript(GetParam().text, words, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(words.empty());
}

// Line numbers count blank and comment lines. A word that begins with a digit is judged as a
// literal, so "12ab" and "0x10" fail on range and not as unknown mnemonics. An operand must stand
// on the line of its "var": a number on the next line or behind a semicolon doesn't count.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptAssemblyError,
    ::testing::Values(
        ErrorCase{"UnknownMnemonic", "1 2 and\n\n3 nand", "line 3: unknown mnemonic \"nand\""},
        ErrorCase{"MnemonicsAreLowerCase", "AND", "line 1: unknown mnemonic \"AND\""},
        ErrorCase{"LiteralAboveTheLiteralRange", "; big\n2147483648",
                  "line 2: literal 2147483648 is out of range 0..2147483647"},
        ErrorCase{"LiteralWithLetters", "12ab", "line 1: literal 12ab is out of range 0..2147483647"},
        ErrorCase{"HexadecimalLiteral", "0x10", "line 1: literal 0x10 is out of range 0..2147483647"},
        ErrorCase{"VariableBeyondTheReferences", "var 256", "line 1: \"var\" takes 0..255, not 256"},
        ErrorCase{"VariableWithoutNumber", "var\n3", "line 1: \"var\" needs a number"},
        ErrorCase{"VariableAtTheEnd", "1 var", "line 1: \"var\" needs a number"},
        ErrorCase{"WordAboveThirtyTwoBits", "\nword 4294967296",
                  "line 2: \"word\" takes 0..4294967295, not 4294967296"},
        ErrorCase{"CommentedNumberIsNoOperand", "var ; 3", "line 1: \"var\" needs a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptMnemonics, EveryOpcodeHasItsOwnNameAndNoOtherWordHasOne) {
    std::vector<std::string> seen;
    for (uint32_t opcode = 1; opcode <= SCRIPT_OPCODE_LAST; ++opcode) {
        const char* name = scriptMnemonic(opcode);
        ASSERT_NE(name, nullptr) << opcode;
        EXPECT_EQ(scriptOpcodeOf(name), opcode) << name;
        for (const std::string& other : seen)
            EXPECT_NE(other, name);
        seen.emplace_back(name);
    }
    EXPECT_EQ(scriptMnemonic(0), nullptr);
    EXPECT_EQ(scriptMnemonic(SCRIPT_OPCODE_LAST + 1), nullptr);
    // These two stand before a number in the text and are no opcodes; 0 is the answer for such a
    // name.
    EXPECT_EQ(scriptOpcodeOf("word"), 0u);
    EXPECT_EQ(scriptOpcodeOf("var"), 0u);
}

TEST(ScriptDisassembly, TextAssemblesBackToTheSameWords) {
    // 0 and 95 have no mnemonic. 0x7FFFFFFE is one below the end word and LIT | 0x7FFFFEFF one
    // below the first variable reference, so both are tried at the edge. The end word in the
    // middle has to survive, with the words after it.
    const std::vector<uint32_t> words = {LIT | 0,          LIT | 17, LIT | 0x7FFFFF05, 0, 95, 0x7FFFFFFE,
                                         LIT | 0x7FFFFEFF, END,      LIT | 2,          7};
    // The assembler adds an end word of its own and the disassembler leaves out the last one, so
    // the round trip needs it here.
    std::vector<uint32_t> withEnd = words;
    withEnd.push_back(END);
    EXPECT_EQ(assembled(disassembleScript(withEnd)), withEnd);
    for (uint32_t opcode = 1; opcode <= SCRIPT_OPCODE_LAST; ++opcode)
        EXPECT_EQ(assembled(disassembleScript({opcode, END})), (std::vector<uint32_t>{opcode, END}));
}

TEST(ScriptDisassembly, ReadsAsTheAssemblerWrites) {
    EXPECT_EQ(disassembleScript(assembled("var 3 var 1 var_set 5 timer_expired stop_unless word 96")),
              "var 3\nvar 1\nvar_set\n5\ntimer_expired\nstop_unless\nword 96\n");
    // A script without its end word shows all its words.
    EXPECT_EQ(disassembleScript({LIT | 1, 11}), "1\nfinish\n");
}

} // namespace
