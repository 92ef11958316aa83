/*
 * Feeds small scripts to the parser and checks the steps it makes of them, or the errors it
 * collects. A script with a bad line gives no result at all, while the parser reads on and adds
 * one message per bad line to the caller's list. Steps keep their line number and source text next
 * to the typed arguments, which a later failure message can quote. The loader adds reading from a
 * file, with its own error when that fails.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/drive/DriveParser.h"
#include "support/TempDir.h"

using namespace engine;
using K = DriveStep::Kind;

TEST(DriveParser, ReadsEveryCommandWithQuotesCommentsAndBlankLines) {
    const char* text =
        "# a comment line\n"
        "\n"
        "tap Play\r\n"
        "  press \"Shoot Button\"   # a trailing comment\n"
        "release \"Shoot Button\"\n"
        "hold Shoot 1.5\n"
        "drag 10 20 300.5 -4 0.25\n"
        "key escape\n"
        "wait 2\n"
        "frames 30\n"
        "expect-scene \"Build Scene\"\n"
        "expect-active Target\n"
        "expect-inactive SavePanel\n"
        "expect-text Message \"Level Complete!\\nYour Score: 84\"\n"
        "expect-setting Level1 1\n"
        "expect-log \"say \\\"hi\\\" \\\\ #not a comment\"\n"
        "expect-text Label \"\"\n"
        "wait-log \"name list merged\" 20\n"
        "dump";
    std::vector<std::string> errors;
    auto script = ParseDriveScript(text, "ok.drive", errors);
    ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    const auto& s = script->steps;
    ASSERT_EQ(s.size(), 17u);
    K kinds[] = {K::Tap,           K::Press,        K::Release,        K::Hold,
                 K::Drag,          K::Key,          K::Wait,           K::Frames,
                 K::ExpectScene,   K::ExpectActive, K::ExpectInactive, K::ExpectText,
                 K::ExpectSetting, K::ExpectLog,    K::ExpectText,     K::WaitLog,
                 K::Dump};
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].kind, kinds[i]) << i;
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].args, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(s[1].args[0], "Shoot Button");
    // The text is the line as written, with indent and comment, though args[0] has lost its
    // quotes.
    EXPECT_EQ(s[1].text, "  press \"Shoot Button\"   # a trailing comment");
    EXPECT_DOUBLE_EQ(s[3].seconds, 1.5);
    EXPECT_EQ(s[4].from, Vec2(10, 20));
    EXPECT_EQ(s[4].to, Vec2(300.5f, -4));
    EXPECT_DOUBLE_EQ(s[4].seconds, 0.25);
    EXPECT_EQ(s[5].key, Key::Escape);
    EXPECT_EQ(s[7].count, 30);
    EXPECT_EQ(s[8].args[0], "Build Scene");
    // The script holds a backslash and an n here; the parser turns them into a line break.
    EXPECT_EQ(s[11].args[1], "Level Complete!\nYour Score: 84");
    EXPECT_EQ(s[13].args[0], "say \"hi\" \\ #not a comment");
    EXPECT_EQ(s[14].args[1], "");
    EXPECT_EQ(s[15].args[0], "name list merged");
    EXPECT_DOUBLE_EQ(s[15].seconds, 20);
    EXPECT_EQ(s[16].line, 19);
}

TEST(DriveParser, PointerStepsTakeAFingerAfterTheirArguments) {
    // Steps without the option get finger 1, as the hold and the last tap show.
    const char* text =
        "press Joystick finger=2\n"
        "tap \"Shoot Button\" finger=10\n"
        "drag 1 2 3 4 0.5 finger=3\n"
        "hold Up 1\n"
        "tap \"finger=2\"\n";
    std::vector<std::string> errors;
    auto script = ParseDriveScript(text, "fingers.drive", errors);
    ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
    const auto& s = script->steps;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].args, (std::vector<std::string>{"Joystick"}));
    EXPECT_EQ(s[0].finger, 2);
    EXPECT_EQ(s[1].args, (std::vector<std::string>{"Shoot Button"}));
    EXPECT_EQ(s[1].finger, 10);
    EXPECT_EQ(s[2].to, Vec2(3, 4));
    EXPECT_EQ(s[2].finger, 3);
    EXPECT_EQ(s[3].finger, 1);
    EXPECT_EQ(s[4].args[0], "finger=2") << "a name is a name, even one that looks like the option";
    EXPECT_EQ(s[4].finger, 1);
}

TEST(DriveParser, EveryLineItCannotReadIsReportedWithItsNumber) {
    // Values that a number parser may accept are refused by range as well: -1 and nan as seconds,
    // 0 as a finger.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"tapp Play", "unknown command \"tapp\""},
        {"tap", "expected tap NAME"},
        {"tap Shoot Button", "expected tap NAME [finger=N] (quote names"},
        {"press Shoot finger=0", "\"0\" is not a finger from 1 to 10"},
        {"hold Shoot 1 finger=two", "\"two\" is not a finger"},
        {"press Shoot finger=2 now", "expected press NAME [finger=N]"},
        {"hold Shoot", "expected hold NAME SECONDS"},
        {"hold Shoot soon", "\"soon\" is not a number of seconds"},
        {"wait -1", "\"-1\" is not a number of seconds"},
        {"wait nan", "\"nan\" is not a number of seconds"},
        {"wait 99999", "longer than a script may wait"},
        {"frames 2.5", "\"2.5\" is not a number of frames"},
        {"frames -3", "is not a number of frames"},
        {"drag 1 2 x 4 1", "\"x\" is not a screen coordinate"},
        {"key F13", "unknown key \"F13\""},
        {"expect-text Score \"12", "a quote is not closed"},
        {"expect-text Score \"12\"34", "a closing quote must end the word"},
        {"expect-text Sc\"ore 12", "a quote in the middle of a word"},
        {"expect-log \"a\\qb\"", "unknown escape \\q"},
        {"dump now", "expected dump"},
        {"wait-log stored", "expected wait-log TEXT SECONDS"},
        {"wait-log stored soon", "\"soon\" is not a number of seconds"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // The bad line sits third, between valid lines and after a comment, so a wrong count or a
        // follow-on error from its neighbours would show.
        std::string text = std::string("frames 1\n# fine\n") + c.line + "\nframes 2\n";
        EXPECT_FALSE(ParseDriveScript(text, "bad.drive", errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // rfind with position 0 matches at the start alone, so the message must begin with file
        // and line.
        EXPECT_EQ(errors[0].rfind("bad.drive:3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseDriveScript("tapp a\nframes 1\nwait x\n", "two.drive", errors));
    // Both bad lines are reported from one parse; the good one between them adds nothing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("two.drive:3:", 0), 0u);
}

TEST(DriveParser, AFileThatCannotBeReadIsAnError) {
    tests::support::TempDir dir;
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadDriveScript(dir.path() / "missing.drive", errors));
    // A folder exists but cannot be read as a script. Errors are appended, so the list holds two
    // after both calls.
    EXPECT_FALSE(LoadDriveScript(dir.path(), errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("cannot read the drive script"), std::string::npos);

    // The byte order mark must not become part of the first word. The literal is split because the
    // f of frames is a hex digit and would be read into the escape before it.
    std::ofstream(dir.path() / "one.drive") << "\xEF\xBB\xBF"
                                            << "frames 1\n";
    errors.clear();
    auto script = LoadDriveScript(dir.path() / "one.drive", errors);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->steps.size(), 1u);
    EXPECT_EQ(script->file, (dir.path() / "one.drive").string());
}
