// qvxc errors: each names file:line:column and says what is wrong; a character without a CP932
// form is an error; a failed project build writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_io.h"
#include "qvxc_support.h"

namespace qvx::testing {
namespace {

namespace fs = std::filesystem;

// One row of the compile error table. The source is compiled under the name test.qvs, and the
// message only has to appear somewhere in the formatted error.
struct ErrorCase {
  const char* source;
  const char* where;    // "line:column"
  const char* message;  // a part of the message
};

class ScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Only the first error is checked, even when the source gives several.
TEST_P(ScriptErrorTest, NamesThePlaceAndTheProblem) {
  const ErrorCase& c = GetParam();
  CompileErrors errors = CompileErrorsOf(c.source);
  ASSERT_FALSE(errors.empty());
  std::string text = errors.front().Format();
  // rfind starting at position 0 is a prefix test: the formatted text must begin with
  // "test.qvs:line:column: error: ".
  EXPECT_EQ(text.rfind(std::string("test.qvs:") + c.where + ": error: ", 0), 0u) << text;
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

// Columns are one-based and point at the offending character. For example, in "x = 12ab" the
// columns run x=1, space=2, '='=3, space=4, '1'=5, '2'=6, so 'a' gives "1:7". In "x + 1 = 2" the
// '=' at column 7 is where "must be a variable" is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrorTest,
    ::testing::Values(
        // Lexical.
        ErrorCase{"msg \"ok\"\nmsg \"a🙂b\"\n", "2:7", "has no CP932 form"},
        ErrorCase{"msg \"x\u20ACy\"\n", "1:7", "U+20AC"}, ErrorCase{"msg \"open\n", "1:5", "string not closed"},
        ErrorCase{"msg \"a\\qb\"\n", "1:7", "unknown escape"}, ErrorCase{"msg \"a\\x00\"\n", "1:7", "NUL"},
        ErrorCase{"x = 1\n/* never closed\n", "2:1", "comment not closed"},
        ErrorCase{"x = 1 ` 2\n", "1:7", "unexpected character"}, ErrorCase{"x = \xff\n", "1:5", "invalid UTF-8"},
        ErrorCase{"x = 99999999999\n", "1:5", "larger than"}, ErrorCase{"x = 12ab\n", "1:7", "after a number"},
        ErrorCase{"$ = 1\n", "1:1", "followed by a number"},
        // Syntax.
        ErrorCase{"if x {\n  y = 1\n", "3:1", "'}' missing"}, ErrorCase{"}\n", "1:1", "without a matching"},
        ErrorCase{"else {\n}\n", "1:1", "without an 'if'"}, ErrorCase{"if x y = 1\n", "1:6", "expected '{' or ':'"},
        ErrorCase{"while x: y = 1\n", "1:8", "body of a while loop"}, ErrorCase{"x = (1 + 2\n", "2:1", "expected ')'"},
        ErrorCase{"x + 1 = 2\n", "1:7", "must be a variable"}, ErrorCase{"3 += 1\n", "1:3", "must be a variable"},
        ErrorCase{"msg \"a\" \"b\"\n", "1:9", "end of the statement"},
        ErrorCase{"end game\n", "1:5", "'restart', 'title', 'scene' or 'script'"},
        ErrorCase{"goto if\n", "1:6", "reserved word"}, ErrorCase{"cmd fly 1\n", "1:5", "unknown command 'fly'"},
        ErrorCase{"choice {\n}\n", "1:1", "at least one option"},
        ErrorCase{"choice limit 1 id 2 \"A\"\n", "1:16", "'id' is given twice"},
        ErrorCase{"choice limit 4000000000 \"A\"\n", "1:1", "choice time limit"},
        ErrorCase{"choice {\n  \"A\" {\n  }\n  ask \"late\"\n}\n", "4:3", "before the options"},
        ErrorCase{"x = rpn()\n", "1:5", "at least one token"},
        // Meaning.
        ErrorCase{"x = 1\nw = 2\n", "2:1", "unknown variable 'w'"}, ErrorCase{"x = $40000\n", "1:5", "above $32767"},
        ErrorCase{"goto nowhere\n", "1:1", "unknown label 'nowhere'"}, ErrorCase{"a:\na:\n", "2:1", "defined twice"},
        ErrorCase{"sub s:\nentry s:\n", "2:1", "defined twice"},
        ErrorCase{"call missing\n", "1:1", "unknown subroutine 'missing'"},
        ErrorCase{"break\n", "1:1", "outside a while loop"}, ErrorCase{"func fly()\n", "1:6", "unknown function 'fly'"},
        ErrorCase{"system fly()\n", "1:8", "unknown system command 'fly'"},
        ErrorCase{"call_script \"elsewhere\"\n", "1:1", "not in the project"},
        ErrorCase{"jump_script \"..\\\\sys\"\n", "1:1", "file name in spt"},
        ErrorCase{"if x: while y {\n}\n", "1:7", "single record"},
        ErrorCase{"x = 2147483648\n", "1:5", "outside -2147483648"}, ErrorCase{"case 40000\n", "1:6", "outside -32768"},
        ErrorCase{"cmd load_picture \"bg\", 2\n", "1:18", "layer number"},
        ErrorCase{"cmd music 1, \"loud\"\n", "1:14", "a number here"},
        ErrorCase{"cmd capture 1\n", "1:1", "takes no arguments"},
        ErrorCase{"cmd 0x33330099 \"text\"\n", "1:16", "numbers only"},
        ErrorCase{"data 0x100000000\n", "1:6", "larger than 0xFFFFFFFF"}));

// Meaning errors are collected rather than stopping at the first. Each of the three lines has one
// error, and they come back in line order: unknown variable, unknown label, unknown function.
TEST(QvxcErrorTest, EverySemanticErrorIsReportedNotOnlyTheFirst) {
  CompileErrors errors = CompileErrorsOf("w = 1\ngoto nowhere\nfunc fly()\n");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].location.line, 1);
  EXPECT_EQ(errors[1].location.line, 2);
  EXPECT_EQ(errors[2].location.line, 3);
}

// Parentheses, braces and chained assignments, each nested 5000 deep, must each give exactly one
// error. Only the first two cases check for the "nested deeper" wording.
TEST(QvxcErrorTest, DeepNestingIsAnErrorNotAStackOverflow) {
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n";
  CompileErrors errors = CompileErrorsOf(parens);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("nested deeper"), std::string::npos) << errors[0].message;

  std::string blocks;
  for (int i = 0; i < 5000; ++i) blocks += "{\n";
  errors = CompileErrorsOf(blocks);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("nested deeper"), std::string::npos) << errors[0].message;

  std::string assignments;
  for (int i = 0; i < 5000; ++i) assignments += "x = ";
  errors = CompileErrorsOf(assignments + "1\n");
  ASSERT_EQ(errors.size(), 1u);
}

// The column counts characters. "残り日数" takes columns 1 to 4, then space 5, '=' 6, space 7, '1' 8,
// space 9, '+' 10, space 11, so the unknown 'w' is at column 12.
TEST(QvxcErrorTest, ColumnsCountCharactersNotBytes) {
  // "残り日数" is four characters (twelve bytes of UTF-8).
  CompileErrors errors = CompileErrorsOf("残り日数 = 1 + w\n");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].location.column, 12);
}

// Same shape as ErrorCase, but the text is a project file parsed under the name game.qvp.
struct ProjectErrorCase {
  const char* project;
  const char* where;
  const char* message;
};

class ProjectErrorTest : public ::testing::TestWithParam<ProjectErrorCase> {};

TEST_P(ProjectErrorTest, NamesThePlaceAndTheProblem) {
  const ProjectErrorCase& c = GetParam();
  GameProject project;
  CompileErrors errors;
  // Parsing must fail and also leave at least one error. Only the first error is compared.
  EXPECT_FALSE(ParseGameProject(c.project, "game.qvp", &project, &errors));
  ASSERT_FALSE(errors.empty());
  std::string text = errors.front().Format();
  EXPECT_EQ(text.rfind(std::string("game.qvp:") + c.where + ": error: ", 0), 0u) << text;
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

// Positions again point at the offending token. In "script a\nscript a" the second 'a' is at 2:8.
// In "var 5 a = 4000000000" the number starts at column 11.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectErrorTest,
    ::testing::Values(ProjectErrorCase{"script a\nscript a\n", "2:8", "listed twice"},
                      ProjectErrorCase{"var 1000 big\n", "1:5", "outside 0 .. 999"},
                      ProjectErrorCase{"var 3 a\nvar 3 b\n", "2:7", "already has the name 'a'"},
                      ProjectErrorCase{"var 3 a\nvar 4 a\n", "2:7", "declared twice"},
                      ProjectErrorCase{"var 5 🙂\n", "1:7", "no CP932 form"},
                      ProjectErrorCase{"var 5 while\n", "1:7", "reserved word"},
                      ProjectErrorCase{"var 5 a = 4000000000\n", "1:11", "does not fit 32 bits"},
                      ProjectErrorCase{"function f\nfunction f\n", "2:10", "declared twice"},
                      ProjectErrorCase{"script a \"../a.qvs\"\n", "1:10", "inside the project folder"},
                      ProjectErrorCase{"scripts a\n", "1:1", "unknown declaration"},
                      ProjectErrorCase{"script a\ngroup {\n  scene b: e\n}\n", "3:9", "not a script of the project"},
                      ProjectErrorCase{"script a\ngroup {\n  scene a marked: e\n}\n", "3:9", "cannot be marked"}));

// A project folder on disk for the build tests.
class ProjectBuildTest : public ::testing::Test {
 protected:
  // Sources are written under src, and builds go to the separate game folder, which starts absent.
  void SetUp() override {
    folder_ = MakeTestFolder("qvxc_build");
    fs::create_directories(folder_ / "src");
  }
  // Removes the sources and any build output together.
  void TearDown() override { fs::remove_all(folder_); }

  // Written in binary mode so the text reaches the file without newline translation.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream out(folder_ / "src" / name, std::ios::binary);
    out << text;
  }
  std::string Game() const { return (folder_ / "game").string(); }

  fs::path folder_;
};

TEST_F(ProjectBuildTest, AFailedBuildWritesNothing) {
  Write("project.qvp", "script sys\nscript bad\nvar 100 x\n");
  Write("sys.qvs", "x = 1\ncall_script \"bad\"\n");
  Write("bad.qvs", "x = 1\nmsg \"text with \u00B1\u2603\"\n");
  CompileErrors errors;
  EXPECT_FALSE(BuildProjectIntoFolder((folder_ / "src").string(), Game(), &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("bad.qvs:2:"), std::string::npos) << errors[0].Format();
  EXPECT_NE(errors[0].message.find("U+2603"), std::string::npos) << errors[0].message;
  EXPECT_FALSE(fs::exists(folder_ / "game" / "spt"));
}

// A first good build supplies files to compare against. The second build changes only the source,
// so the project's scene still names 'entry start:', which no longer exists.
TEST_F(ProjectBuildTest, AFailedRebuildLeavesThePreviousFilesAsTheyWere) {
  Write("project.qvp", "script sys\ngroup {\n  scene sys: start\n}\n");
  Write("sys.qvs", "entry start:\nmsg \"first\"\n");
  CompileErrors errors;
  ASSERT_TRUE(BuildProjectIntoFolder((folder_ / "src").string(), Game(), &errors)) << FormatErrors(errors);
  std::vector<uint8_t> before;
  ASSERT_EQ(ReadWholeFile((folder_ / "game" / "spt" / "sys.spt").string(), &before), ReadStatus::kOk);

  // The scene now names an entry the script no longer has: the whole build fails.
  Write("sys.qvs", "msg \"second\"\n");
  EXPECT_FALSE(BuildProjectIntoFolder((folder_ / "src").string(), Game(), &errors));
  ASSERT_FALSE(errors.empty());
  // The project-level error is the last one reported. Column 14 is where "start" begins in "
  // scene sys: start".
  EXPECT_NE(errors.back().Format().find("project.qvp:3:14: error: script 'sys' has no 'entry start:'"),
            std::string::npos)
      << FormatErrors(errors);
  std::vector<uint8_t> after;
  ASSERT_EQ(ReadWholeFile((folder_ / "game" / "spt" / "sys.spt").string(), &after), ReadStatus::kOk);
  EXPECT_EQ(before, after);
  // Besides leaving sys.spt unchanged, the failed rebuild must leave nothing named with
  // ".qvxc-staging" in the output folder.
  for (const auto& entry : fs::directory_iterator(folder_ / "game")) {
    EXPECT_EQ(entry.path().filename().string().find(".qvxc-staging"), std::string::npos);
  }
}

// The source for 'gone' is absent. The error points at its declaration in project.qvp, at 2:8
// where the name begins, and no output folder is made.
TEST_F(ProjectBuildTest, AMissingSourceIsNamedAtItsDeclaration) {
  Write("project.qvp", "script sys\nscript gone\n");
  Write("sys.qvs", "nop\n");
  CompileErrors errors;
  EXPECT_FALSE(BuildProjectIntoFolder((folder_ / "src").string(), Game(), &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("project.qvp:2:8: error: cannot read the source"), std::string::npos)
      << errors[0].Format();
  EXPECT_FALSE(fs::exists(folder_ / "game" / "spt"));
}

}  // namespace
}  // namespace qvx::testing
