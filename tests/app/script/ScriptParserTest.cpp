/*
 * Checks the script language from text to command list: which fields a command fills, how
 * comments, quotes and line ends are treated, and which line and message a mistake yields.
 * ParseScript either returns the whole list or throws a ScriptError, so the good cases compare
 * commands by index and the bad ones run from tables inside a try block. The last test covers
 * EngineKeyName, the lookup from a key's spellings to the engine's name for it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/KeyNames.h"
#include "app/ScriptError.h"
#include "app/ScriptParser.h"

namespace kivo::test::app {

using ::app::ParseScript;
using ::app::ScriptCommand;
using ::app::ScriptError;
using Kind = ScriptCommand::Kind;
using State = ScriptCommand::State;

// The script has no blank or comment lines, so commands[n] comes from its line n + 1. A new line
// belongs at the end, or the indexes below shift.
TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    const auto commands = ParseScript(
        "tap HomePanel/_btnPlay\n"
        "drag _listeBtnBopli[2] _slot[0]\n"
        "drag _icon 120.5,300\n"
        "wait 1.5\n"
        "waitreal 0.25\n"
        "waitfor _panel visible\n"
        "waitfor _panel hidden 3\n"
        "type Xin chào  bạn\n"
        "key BackSpace\n"
        "key return\n"
        "screenshot out/home.png\n"
        "expect _btnPlay enabled\n"
        "expect _btnPlay disabled\n"
        "expect _panel hidden\n"
        "expect _txtName text=My  beat \\#1\n"
        "expect _txtName text=\n"
        "background 2\n"
        "network off\n"
        "network on\n"
        "quit\n"
        "expect _btnPlay inside\n"
        "tree\n"
        "tree HomePanel/content\n"
        "ads\n"
        "ads hide\n");
    ASSERT_EQ(commands.size(), 25u);

    EXPECT_EQ(commands[0].kind, Kind::Tap);
    EXPECT_EQ(commands[0].target, "HomePanel/_btnPlay");
    EXPECT_EQ(commands[1].kind, Kind::Drag);
    EXPECT_EQ(commands[1].target, "_listeBtnBopli[2]");
    EXPECT_EQ(commands[1].target2, "_slot[0]");
    // The second argument of a drag is either a target, kept in target2, or a point X,Y; hasPoint
    // tells which one to read.
    EXPECT_FALSE(commands[1].hasPoint);
    EXPECT_TRUE(commands[2].hasPoint);
    EXPECT_EQ(commands[2].point, engine::Vector2(120.5f, 300.0f));
    EXPECT_EQ(commands[3].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(commands[3].seconds, 1.5);
    EXPECT_EQ(commands[4].kind, Kind::WaitReal);
    EXPECT_DOUBLE_EQ(commands[4].seconds, 0.25);
    EXPECT_EQ(commands[5].kind, Kind::WaitFor);
    EXPECT_EQ(commands[5].state, State::Visible);
    EXPECT_DOUBLE_EQ(commands[5].seconds, 10.0);  // the default timeout
    EXPECT_EQ(commands[6].state, State::Hidden);
    EXPECT_DOUBLE_EQ(commands[6].seconds, 3.0);
    EXPECT_EQ(commands[7].kind, Kind::Type);
    EXPECT_EQ(commands[7].text, "Xin chào  bạn");  // inner spaces kept
    EXPECT_EQ(commands[8].text, "BackSpace");
    EXPECT_EQ(commands[9].text, "Return");  // any letter case, engine spelling
    EXPECT_EQ(commands[10].kind, Kind::Screenshot);
    EXPECT_EQ(commands[10].text, "out/home.png");
    EXPECT_EQ(commands[11].state, State::Enabled);
    EXPECT_EQ(commands[12].state, State::Disabled);
    EXPECT_EQ(commands[13].state, State::Hidden);
    EXPECT_EQ(commands[14].state, State::Text);
    // The C++ literal holds a backslash and a hash. The backslash keeps the hash after the space
    // from starting a comment, and it is dropped from the text.
    EXPECT_EQ(commands[14].text, "My  beat #1");
    EXPECT_EQ(commands[15].state, State::Text);
    // Nothing after "text=" is a valid check for an empty text, not a missing argument.
    EXPECT_EQ(commands[15].text, "");
    EXPECT_EQ(commands[16].kind, Kind::Background);
    // The length of a background stay shares the seconds field with the waits.
    EXPECT_DOUBLE_EQ(commands[16].seconds, 2.0);
    EXPECT_EQ(commands[17].kind, Kind::Network);
    EXPECT_FALSE(commands[17].flag);
    EXPECT_TRUE(commands[18].flag);
    EXPECT_EQ(commands[19].kind, Kind::Quit);
    EXPECT_EQ(commands[20].kind, Kind::Expect);
    EXPECT_EQ(commands[20].state, State::Inside);
    EXPECT_EQ(commands[21].kind, Kind::Tree);
    // A tree without a target is allowed and leaves the field empty, unlike tap, where a missing
    // target is an error.
    EXPECT_EQ(commands[21].target, "");
    EXPECT_EQ(commands[22].target, "HomePanel/content");
    EXPECT_EQ(commands[23].kind, Kind::Ads);
    EXPECT_EQ(commands[23].text, "");
    EXPECT_EQ(commands[24].text, "hide");
}

TEST(ScriptParser, KeysCarryTheirModifiersAndPadNamesAButton) {
    // Modifiers are accepted in any of these spellings and stored under the engine's names, so
    // "ctrl" becomes "Control". The part after the last plus is the key, and a single letter is
    // stored in upper case.
    const auto commands =
        ParseScript("key shift+q\nkey Alt+1\nkey ctrl+shift+F1\nkey ?\npad DpadLeft\n");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].text, "Q");
    EXPECT_EQ(commands[0].modifiers, std::vector<std::string>{"Shift"});
    EXPECT_EQ(commands[1].text, "1");
    EXPECT_EQ(commands[1].modifiers, std::vector<std::string>{"Alt"});
    EXPECT_EQ(commands[2].text, "F1");
    EXPECT_EQ(commands[2].modifiers, (std::vector<std::string>{"Control", "Shift"}));
    EXPECT_EQ(commands[3].text, "Question");
    // The question mark is a key of its own here and brings no Shift with it.
    EXPECT_TRUE(commands[3].modifiers.empty());
    EXPECT_EQ(commands[4].kind, Kind::Pad);
    EXPECT_EQ(commands[4].text, "DpadLeft");
}

TEST(ScriptParser, CommentsAndBlankLinesAreSkippedButCountAsLines) {
    // A hash starts a comment only at the start of a line or after white space, so "C#" keeps its
    // hash while "# said nobody" goes. Quotes protect both the space and the hash in the last
    // target.
    const auto commands = ParseScript(
        "# a tour of the home screen\n"
        "\n"
        "   \t\n"
        "tap _btnPlay   # the big one\r\n"
        "type C# rocks # said nobody\n"
        "tap \"Home Panel/_btn #2\"\n");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[0].target, "_btnPlay");
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_EQ(commands[1].text, "C# rocks");
    EXPECT_EQ(commands[2].line, 6);
    EXPECT_EQ(commands[2].target, "Home Panel/_btn #2");
    // A script with no commands is valid and gives an empty list.
    EXPECT_TRUE(ParseScript("").empty());
    EXPECT_TRUE(ParseScript("# nothing\n\n").empty());
}

// The message of a case is a fragment to look for, so the full text may say more than the table
// does.
TEST(ScriptParser, BadLinesNameTheirLineAndTheProblem) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"tapp _btnPlay", 1, "unknown command 'tapp'"},
        {"# ok\ntap", 2, "missing target"},
        {"tap a b", 1, "unexpected 'b'"},
        {"drag _icon", 1, "missing target or X,Y"},
        {"drag _icon 12,", 1, "not a point"},
        {"drag _icon x,4", 1, "not a point"},
        {"wait", 1, "missing seconds"},
        {"wait -1", 1, "not a number of seconds"},
        {"wait 1s", 1, "not a number of seconds"},
        {"wait 1#no space, so no comment", 1, "not a number of seconds"},
        {"waitreal nan", 1, "not a number of seconds"},
        {"background", 1, "missing seconds"},
        {"waitfor _panel", 1, "missing visible or hidden"},
        {"waitfor _panel shown", 1, "expected visible or hidden"},
        {"waitfor _panel visible soon", 1, "not a number of seconds"},
        {"type", 1, "missing text"},
        {"type    # only a comment", 1, "missing text"},
        {"key", 1, "missing key name"},
        {"key Hyper", 1, "unknown key 'Hyper'"},
        {"key hyper+Q", 1, "unknown modifier 'hyper' in 'hyper+Q'"},
        {"key Q+1", 1, "unknown modifier 'Q'"},
        {"key shift+", 1, "unknown key 'shift+'"},
        {"key shift+Hyper", 1, "unknown key 'Hyper'"},
        {"pad", 1, "missing gamepad button"},
        {"pad Z", 1, "unknown gamepad button 'Z'"},
        {"screenshot", 1, "missing file name"},
        {"screenshot shot.jpg", 1, "must end in .png"},
        {"screenshot .png", 1, "must end in .png"},
        {"expect _btnPlay", 1, "missing visible, hidden, inside"},
        {"expect _btnPlay pink", 1, "not 'pink'"},
        {"expect _btnPlay visible now", 1, "unexpected 'now'"},
        {"network", 1, "missing on or off"},
        {"network maybe", 1, "expected on or off"},
        {"midi pitch 3", 1, "expected note N or cc N VALUE"},
        {"midi note 128", 1, "note must be 0 to 127, not '128'"},
        {"midi note 3x", 1, "note must be 0 to 127"},
        {"midi cc 64", 1, "missing value"},
        {"midi note 36 100", 1, "unexpected '100'"},
        {"quit now", 1, "unexpected 'now'"},
        {"tree a b", 1, "unexpected 'b'"},
        {"ads maybe", 1, "expected nothing (print the ad inspector), show or hide"},
        {"ads show now", 1, "unexpected 'now'"},
        {"tap \"Home Panel", 1, "missing closing quote"},
        {"tap \"a\"b", 1, "space after the closing quote"},
        {"tap a\n\n\nwait x", 4, "not a number"},
        {"wait 3600.5", 1, "at most 3600 seconds"},
        {"tap a\nwaitreal 86400", 2, "at most 3600 seconds"},
        {"background 1e9", 1, "at most 3600 seconds"},
        {"\xEF\xBB\xBFtapp a", 1, "unknown command 'tapp'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            (void)ParseScript(c.script);
            // Reached only when nothing was thrown; without it a script that parses would pass the
            // case silently.
            ADD_FAILURE() << "parsed without an error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
            EXPECT_EQ(std::string(error.what()).rfind(std::to_string(c.line) + ": ", 0), 0u);
        }
    }
}

// The limit of 3600 seconds is inclusive; 3600.5 is among the errors above. The byte order mark in
// front must neither spoil the first command nor shift its line number.
TEST(ScriptParser, WaitsUpToAnHourAndAByteOrderMarkAreAccepted) {
    const auto commands = ParseScript("\xEF\xBB\xBFwait 3600\nwaitreal 3600\nbackground 3600.0\n");
    ASSERT_EQ(commands.size(), 3u);
    for (const auto& command : commands) {
        EXPECT_EQ(command.seconds, 3600.0);
    }
    EXPECT_EQ(commands[0].kind, ::app::ScriptCommand::Kind::Wait);
    EXPECT_EQ(commands[0].line, 1);
}

// The lengths are given explicitly because a string built from a bare literal would end at the
// NUL. The first holds 6 characters for "tap a" and its newline, 6 for "wait 1", then the NUL and
// a newline: 14 in all.
TEST(ScriptParser, ANulByteIsReportedWithItsLine) {
    // Inside a command, inside a comment, and a line of nothing else: all the same mistake.
    const std::string scripts[] = {std::string("tap a\nwait 1\0\n", 14),
                                   std::string("tap a\n# note\0\n", 14),
                                   std::string("tap a\n\0", 7)};
    for (const std::string& script : scripts) {
        // The size stands in for the text as the label, since the text contains a NUL.
        SCOPED_TRACE(script.size());
        try {
            (void)ParseScript(script);
            ADD_FAILURE() << "parsed without an error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.Line(), 2);
            EXPECT_NE(error.Message().find("NUL byte"), std::string::npos) << error.Message();
        }
    }
}

}  // namespace kivo::test::app

namespace kivo::test::app {

// An empty optional means the name is unknown. Names ignore letter case but must match whole:
// "Returns" and "Keypad 77" are refused although they begin like known names. Function keys run
// from F1 to F12, so F0 and F13 fail, and the left and right variants shown fall together into one
// modifier name.
TEST(KeyNames, ScriptAndSdlSpellingsMapToTheEngineNames) {
    struct Case {
        const char* name;
        std::optional<std::string> engine;
    };
    const Case cases[] = {
        {"Return", "Return"},
        {"Backspace", "BackSpace"},  // SDL spells it so
        {"BACKSPACE", "BackSpace"},
        {"Keypad Enter", "Return"},
        {"AC Back", "Escape"},
        {"escape", "Escape"},
        {"q", "Q"},
        {"Z", "Z"},
        {"Home", "Home"},
        {"F1", "F1"},
        {"f12", "F12"},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"", std::nullopt},
        {"1", "1"},
        {"Keypad 7", "7"},
        {"Keypad 77", std::nullopt},
        {"Left Shift", "Shift"},
        {"Right Alt", "Alt"},
        {"ctrl", "Control"},
        {"/", "Slash"},
        {"?", "Question"},
        {"Returns", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals directly covers both outcomes, since an empty one equals only
        // another empty one.
        EXPECT_EQ(::app::EngineKeyName(c.name), c.engine);
    }
}

}  // namespace kivo::test::app
