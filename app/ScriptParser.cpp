/*
 * Reads a whole script into a list of ScriptCommands, so that syntax errors surface before the
 * list is handed back. ParseScript cuts the text into lines, strips comments and blanks, and hands
 * what is left to ParseLine, which picks the command by its first word and draws the arguments
 * from a Words reader. Words keeps the unread remainder of the line, so the order of the calls on
 * it is the order of the arguments. The first bad line throws a ScriptError with its number and no
 * list is returned.
 */
#include "app/ScriptParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/KeyNames.h"
#include "app/ScriptError.h"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using State = ScriptCommand::State;

constexpr double DefaultWaitForTimeout = 10.0;
// A longer wait is a typo (minutes for seconds) that would stall a headless run for days.
constexpr double LongestWait = 3600.0;

bool IsSpace(char c) {
    // Counting '\r' as a space lets files with CRLF line ends parse: the '\r' left before each
    // '\n' is trimmed away.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The line without its comment.
// Texts write a '#' after a space as "\\#".
std::string Unescape(std::string_view text) {
    std::string result;
    // Drops only a backslash standing right before '#': `take \# 1` becomes `take # 1`, while `\n`
    // stays two characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
            continue;
        }
        result += text[i];
    }
    return result;
}

// A '#' opens a comment only outside quotes and at the line start or after a space, so `tap
// Slot#2` keeps its name and `\#` survives for Unescape because a backslash stands before it. The
// i == 0 test also keeps line[i - 1] inside the line.
std::string_view StripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted && (i == 0 || IsSpace(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Splits words off the front of a line, one at a time, so a command can take the rest as text.
class Words {
  public:
    Words(std::string_view text, int line) : _rest(text), _line(line) {}

    // Trims as it looks, and Next relies on that: afterwards the remainder starts with a word or
    // is empty.
    bool AtEnd() {
        _rest = Trim(_rest);
        return _rest.empty();
    }

    // The next word, or nothing at the end of the line. A word in double quotes may hold
    // spaces.
    std::optional<std::string> Next() {
        if (AtEnd()) {
            return std::nullopt;
        }
        if (_rest.front() == '"') {
            // For `"a b" c` the closing quote is at 4, the word is the 3 characters between the
            // quotes, and ` c` remains. A quoted word cannot hold a quote itself, and a quote
            // inside an unquoted word is an ordinary character.
            const std::size_t close = _rest.find('"', 1);
            if (close == std::string_view::npos) {
                throw ScriptError(_line, "missing closing quote");
            }
            std::string word(_rest.substr(1, close - 1));
            _rest.remove_prefix(close + 1);
            if (!_rest.empty() && !IsSpace(_rest.front())) {
                throw ScriptError(_line, "expected a space after the closing quote");
            }
            return word;
        }
        std::size_t end = 0;
        while (end < _rest.size() && !IsSpace(_rest[end])) {
            ++end;
        }
        std::string word(_rest.substr(0, end));
        _rest.remove_prefix(end);
        return word;
    }

    // An empty pair of quotes is a word to Next but counts as missing here, so a required argument
    // is never empty.
    std::string Required(const char* what) {
        auto word = Next();
        if (!word || word->empty()) {
            throw ScriptError(_line, std::string("missing ") + what);
        }
        return *word;
    }

    // Only looks: the words stay unread, so a later Next or Required still returns them. Quotes
    // are left in the text as written.
    std::string_view Rest() { return Trim(_rest); }

    void ExpectEnd() {
        if (!AtEnd()) {
            throw ScriptError(_line, "unexpected '" + std::string(Rest()) + "' at the end");
        }
    }

  private:
    std::string_view _rest;
    int _line;
};

double ParseSeconds(const std::string& word, int line) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    // The ptr test refuses trailing characters such as "5s", and isfinite is needed because
    // from_chars also reads "inf" and "nan". "1e3" passes as 1000.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0.0) {
        throw ScriptError(line, "'" + word + "' is not a number of seconds (0 or more)");
    }
    return value;
}

// "X,Y" in screen pixels; nothing when the word is not a point (then it is a target).
std::optional<engine::Vector2> ParsePoint(const std::string& word, int line) {
    // A comma alone decides: "10,20" becomes the point (10, 20), a word without one is left to be
    // a target, and "a,b" is an error and not a target name. With "1,2,3" the second part is
    // "2,3", whose reading stops at its comma, so that fails too.
    const std::size_t comma = word.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    auto number = [&](std::string_view part) {
        float value = 0.0f;
        const char* end = part.data() + part.size();
        const auto result = std::from_chars(part.data(), end, value);
        if (part.empty() || result.ec != std::errc() || result.ptr != end ||
            !std::isfinite(value)) {
            throw ScriptError(line, "'" + word + "' is not a point X,Y in pixels");
        }
        return value;
    };
    const std::string_view text(word);
    return engine::Vector2{number(text.substr(0, comma)), number(text.substr(comma + 1))};
}

State ParseVisibility(const std::string& word, int line) {
    if (word == "visible") {
        return State::Visible;
    }
    if (word == "hidden") {
        return State::Hidden;
    }
    throw ScriptError(line, "expected visible or hidden, not '" + word + "'");
}

// Turns one line, already stripped of its comment and outer spaces, into a command. Branches that
// take separate words call ExpectEnd so that leftovers are an error; those that take the rest as
// text do not need it.
ScriptCommand ParseLine(std::string_view content, int line) {
    Words words(content, line);
    ScriptCommand command;
    command.line = line;
    // Dereferenced untested, so the content must not be empty; ParseScript skips empty lines.
    const std::string name = *words.Next();

    if (name == "tap") {
        command.kind = Kind::Tap;
        command.target = words.Required("target");
        words.ExpectEnd();
    } else if (name == "drag") {
        command.kind = Kind::Drag;
        command.target = words.Required("target to drag from");
        const std::string to = words.Required("target or X,Y to drag to");
        if (auto point = ParsePoint(to, line)) {
            command.hasPoint = true;
            command.point = *point;
        } else {
            command.target2 = to;
        }
        words.ExpectEnd();
    } else if (name == "wait" || name == "waitreal" || name == "background") {
        command.kind = name == "wait"       ? Kind::Wait
                       : name == "waitreal" ? Kind::WaitReal
                                            : Kind::Background;
        const std::string seconds = words.Required("seconds");
        command.seconds = ParseSeconds(seconds, line);
        if (command.seconds > LongestWait) {
            throw ScriptError(line, name + " " + seconds + ": at most 3600 seconds (one hour)");
        }
        words.ExpectEnd();
    } else if (name == "waitfor") {
        command.kind = Kind::WaitFor;
        command.target = words.Required("target");
        command.state = ParseVisibility(words.Required("visible or hidden"), line);
        command.seconds = DefaultWaitForTimeout;
        if (auto timeout = words.Next()) {
            command.seconds = ParseSeconds(*timeout, line);
        }
        words.ExpectEnd();
    } else if (name == "type") {
        command.kind = Kind::Type;
        // Takes the remainder whole: inner spaces and any quotes are typed as written, spaces at
        // the two ends are not.
        command.text = Unescape(words.Rest());
        if (command.text.empty()) {
            throw ScriptError(line, "missing text to type");
        }
    } else if (name == "key") {
        command.kind = Kind::Key;
        const std::string written = words.Required("key name");
        words.ExpectEnd();
        // "shift+Q", "alt+1": modifiers held around the key; a lone "+" is no key of ours.
        std::string_view rest(written);
        // Peels one modifier per pass: "ctrl+shift+Q" gives "ctrl", then "shift", and leaves "Q"
        // with no '+' to find. The two position tests stop at a '+' that is first or last, so
        // "shift+" is not split and goes to the key lookup as it stands.
        for (std::size_t plus = rest.find('+');
             plus != std::string_view::npos && plus > 0 && plus + 1 < rest.size();
             plus = rest.find('+')) {
            const std::string modifier(rest.substr(0, plus));
            auto engineModifier = EngineKeyName(modifier);
            if (!engineModifier || (*engineModifier != "Shift" && *engineModifier != "Alt" &&
                                    *engineModifier != "Control")) {
                throw ScriptError(line, "unknown modifier '" + modifier + "' in '" + written +
                                            "' (shift, alt or ctrl, as in shift+Q)");
            }
            command.modifiers.push_back(*engineModifier);
            rest.remove_prefix(plus + 1);
        }
        const std::string key(rest);
        auto engineName = EngineKeyName(key);
        if (!engineName) {
            throw ScriptError(line, "unknown key '" + key + "' (Return, Escape, BackSpace, ...)");
        }
        command.text = *engineName;
    } else if (name == "pad") {
        command.kind = Kind::Pad;
        command.text = words.Required("gamepad button");
        words.ExpectEnd();
        static constexpr std::string_view Buttons[] = {
            "A",      "B",        "X",        "Y",         "Start",        "Back",
            "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftShoulder", "RightShoulder"};
        if (std::find(std::begin(Buttons), std::end(Buttons), command.text) == std::end(Buttons)) {
            throw ScriptError(line, "unknown gamepad button '" + command.text +
                                        "' (A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, "
                                        "DpadRight, LeftShoulder, RightShoulder)");
        }
    } else if (name == "screenshot") {
        command.kind = Kind::Screenshot;
        command.text = words.Required("file name");
        words.ExpectEnd();
        const std::string_view file(command.text);
        // At least 5 characters means something before the extension: "a.png" passes, ".png" alone
        // does not. The comparison is case-sensitive, so "a.PNG" is refused.
        if (file.size() < 5 || file.substr(file.size() - 4) != ".png") {
            throw ScriptError(line, "screenshot file '" + command.text + "' must end in .png");
        }
    } else if (name == "expect") {
        command.kind = Kind::Expect;
        command.target = words.Required("target");
        // Looks ahead without taking the word, because text= may run on over spaces: `expect Title
        // text=Hello world` stores "Hello world". Nothing after the '=' is accepted and stands for
        // an empty text. Other states are then read again as one ordinary word.
        const std::string_view rest = words.Rest();
        if (rest.starts_with("text=")) {
            command.state = State::Text;
            command.text = Unescape(rest.substr(5));
        } else {
            const std::string what = words.Required(
                "visible, hidden, inside, enabled, disabled, playing, paused or text=");
            words.ExpectEnd();
            if (what == "enabled") {
                command.state = State::Enabled;
            } else if (what == "disabled") {
                command.state = State::Disabled;
            } else if (what == "inside") {
                command.state = State::Inside;
            } else if (what == "playing") {
                command.state = State::Playing;
            } else if (what == "paused") {
                command.state = State::Paused;
            } else if (what == "visible" || what == "hidden") {
                command.state = ParseVisibility(what, line);
            } else {
                throw ScriptError(line,
                                  "expected visible, hidden, inside, enabled, disabled, playing, "
                                  "paused or text=TEXT, not '" +
                                      what + "'");
            }
        }
    } else if (name == "network") {
        command.kind = Kind::Network;
        const std::string mode = words.Required("on or off");
        words.ExpectEnd();
        if (mode != "on" && mode != "off") {
            throw ScriptError(line, "expected on or off, not '" + mode + "'");
        }
        command.flag = mode == "on";
    } else if (name == "midi") {
        command.kind = Kind::Midi;
        command.text = words.Required("note or cc");
        if (command.text != "note" && command.text != "cc") {
            throw ScriptError(line,
                              "midi: expected note N or cc N VALUE, not '" + command.text + "'");
        }
        // Each call takes the next word off the line, so the note or controller must be read
        // before the value.
        auto number = [&](const char* what) {
            const std::string word = words.Required(what);
            int value = -1;
            const auto [end, error] =
                std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc() || end != word.data() + word.size() || value < 0 ||
                value > 127) {
                throw ScriptError(
                    line, std::string("midi: ") + what + " must be 0 to 127, not '" + word + "'");
            }
            return static_cast<float>(value);
        };
        command.point.x = number(command.text == "note" ? "note" : "controller");
        // A note line has no value word and gets 100: `midi note 60` stores (60, 100), `midi cc 7
        // 90` stores (7, 90), and `midi note 60 90` fails at ExpectEnd.
        command.point.y = command.text == "cc" ? number("value") : 100.0f;
        words.ExpectEnd();
    } else if (name == "tree") {
        command.kind = Kind::Tree;
        if (auto target = words.Next()) {
            command.target = *target;
        }
        words.ExpectEnd();
    } else if (name == "ads") {
        command.kind = Kind::Ads;
        if (auto what = words.Next()) {
            if (*what != "show" && *what != "hide") {
                throw ScriptError(line,
                                  "ads: expected nothing (print the ad inspector), show or "
                                  "hide, not '" +
                                      *what + "'");
            }
            command.text = *what;
        }
        words.ExpectEnd();
    } else if (name == "quit") {
        command.kind = Kind::Quit;
        words.ExpectEnd();
    } else {
        throw ScriptError(line, "unknown command '" + name + "'");
    }
    return command;
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    int line = 0;
    // The line == 0 test lets an empty script through one pass, which adds nothing and ends in an
    // empty list. A newline at the very end opens no further line.
    while (!text.empty() || line == 0) {
        ++line;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Tested on the raw line, before the comment is cut, so a NUL inside a comment is caught
        // as well.
        if (raw.find('\0') != std::string_view::npos) {
            throw ScriptError(line, "NUL byte in the line (is the script a text file?)");
        }
        // Comments go before the trim, so the spaces in front of a '#' go too. Blank and comment
        // lines yield no command but have been counted, so error numbers match the lines of the
        // script.
        const std::string_view content = Trim(StripComment(raw));
        if (!content.empty()) {
            commands.push_back(ParseLine(content, line));
        }
        if (text.empty()) {
            break;
        }
    }
    return commands;
}

}  // namespace app
