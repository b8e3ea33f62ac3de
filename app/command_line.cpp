/*
 * Turns the arguments into a CommandLine by looking each one up in a single table of options.
 * Parse goes left to right, takes the following argument as the value when the option names one,
 * and hands it to the option's handler, which checks it and writes the fields. The first error
 * text stops the parse; checks that involve two options wait until all arguments are read. Usage
 * prints the same table, so an option added there is parsed and listed in the help together.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace CommandLineNumbers {

// Digits alone pass, so "", "+5" and "5 " give nullopt, while "007" gives 7.
std::optional<uint64_t> Whole(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    uint64_t out = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // One past the 64-bit maximum, 18446744073709551616, passes the digit test and is refused here
    // as out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return out;
}

// The shape is checked by hand first because from_chars by itself also takes a leading minus,
// "inf" and "nan".
std::optional<double> Decimal(const std::string& text) {
    // digits [. digits] [e [+-] digits], with at least one digit before the exponent
    size_t i = 0, digits = 0;
    auto run = [&] {
        size_t n = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++n;
        return n;
    };
    digits += run();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += run();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." does not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (run() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double out = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // A well-formed number can still be too large for a double: "1e999" ends here.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

}  // namespace CommandLineNumbers

namespace {

// One option: its name, the name of its value (empty: a switch), its help line and what it does
// with its value. A handler returns an error text, or "" when the value is good.
struct Option {
    const char* name;
    const char* value;
    const char* help;
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

std::string Quoted(const std::string& v) { return "\"" + v + "\""; }

// Handlers for the kinds of value the options take.
auto Flag(bool CommandLine::*field, bool on = true) {
    // Captures a pointer to a member, not an object, so one shared table can fill any CommandLine.
    return [field, on](CommandLine& c, const std::string&) {
        c.*field = on;
        return std::string();
    };
}

auto File(std::string CommandLine::*field, const char* what) {
    return [field, what](CommandLine& c, const std::string& v) {
        // An empty text is how these fields say the option was not given, so it cannot be a value.
        if (v.empty()) return std::string(what) + " cannot be empty";
        c.*field = v;
        return std::string();
    };
}

auto Count(int CommandLine::*field, const char* name) {
    return [field, name](CommandLine& c, const std::string& v) {
        auto n = CommandLineNumbers::Whole(v);
        // The limit is tested on the 64-bit number before the cast and lies below the largest
        // 32-bit int, so the cast keeps the value.
        if (!n || *n > 1000000000u) return std::string(name) + " needs a whole number from 0 to 1000000000, not " + Quoted(v);
        c.*field = static_cast<int>(*n);
        return std::string();
    };
}

// Seconds of game time: finite, and above zero unless zero is allowed.
auto Seconds(double CommandLine::*field, const char* name, bool zeroAllowed, bool CommandLine::*given = nullptr) {
    return [=](CommandLine& c, const std::string& v) {
        auto s = CommandLineNumbers::Decimal(v);
        if (!s || (zeroAllowed ? *s < 0 : *s <= 0))
            return std::string(name) + " needs a number of seconds " + (zeroAllowed ? "from 0" : "above 0") + ", not " + Quoted(v);
        c.*field = *s;
        // Lets CheckTogether tell an explicit --after 0 from the default 0.
        if (given) c.*given = true;
        return std::string();
    };
}

// Built on the first call and kept for the whole run, so the pointer Parse holds into it stays
// valid.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--help", "", "show this help", Flag(&CommandLine::help)},
        {"--version", "", "print the version", Flag(&CommandLine::version)},
        {"--headless", "", "no window and no sound; frames run as fast as possible", Flag(&CommandLine::headless)},
        {"--windowed", "", "play in a window",
         [](CommandLine& c, const std::string&) { c.fullscreen = false; return std::string(); }},
        {"--fullscreen", "", "play full screen (F11 toggles)",
         [](CommandLine& c, const std::string&) { c.fullscreen = true; return std::string(); }},
        {"--seed", "N", "seed of the game's random numbers",
         [](CommandLine& c, const std::string& v) {
             auto n = CommandLineNumbers::Whole(v);
             if (!n) return "--seed needs a whole number from 0 to 18446744073709551615, not " + Quoted(v);
             c.seed = *n;
             // Zero is a valid seed, so a separate flag records that one was given.
             c.seedGiven = true;
             return std::string();
         }},
        {"--profile", "DIR", "keep the profile and written files in DIR", File(&CommandLine::profileDir, "--profile")},
        {"--autoplay", "", "the computer plays the player's side from the main menu", Flag(&CommandLine::autoplay)},
        {"--levels", "N", "with --autoplay: play N campaign levels, then quit", Count(&CommandLine::levels, "--levels")},
        {"--two-player", "", "with --autoplay: play a two-player match (both sides)", Flag(&CommandLine::twoPlayer)},
        {"--seconds", "N", "run N seconds of game time, then quit", Seconds(&CommandLine::seconds, "--seconds", false)},
        {"--report", "FILE", "write a JSON summary of the run to FILE", File(&CommandLine::reportFile, "--report")},
        {"--screenshot", "FILE", "write a PNG of the frame drawn after --after seconds",
         File(&CommandLine::screenshotFile, "--screenshot")},
        {"--after", "S", "game seconds before the screenshot (default 0)",
         Seconds(&CommandLine::screenshotAfter, "--after", true, &CommandLine::screenshotAfterGiven)},
        {"--settings", "FILE", "a JSON object of settings merged over content/settings.json for this run",
         File(&CommandLine::settingsFile, "--settings")},
        {"--date", "YYYY-MM-DD", "play as if today were that calendar day (the daily features)",
         [](CommandLine& c, const std::string& v) {
             // The length is tested first: 2024-3-5 has 8 characters and never reaches FromText.
             auto d = v.size() == 10 ? LocalDate::FromText(v) : std::nullopt;
             if (!d) return "--date needs a calendar day as YYYY-MM-DD, not " + Quoted(v);
             c.date = *d;
             return std::string();
         }},
        {"--ads", "MODE", "rewarded videos: instant, video or no-fill",
         [](CommandLine& c, const std::string& v) {
             if (v != "instant" && v != "video" && v != "no-fill") return "--ads takes instant, video or no-fill, not " + Quoted(v);
             c.ads = v;
             return std::string();
         }},
    };
    return options;
}

// Checks between options, once all are read.
std::string CheckTogether(const CommandLine& c) {
    if (c.screenshotAfterGiven && c.screenshotFile.empty()) return "--after needs --screenshot";
    // Zero seconds means no set end, and a shot exactly at the end is allowed: --after 5 with
    // --seconds 5 passes, --after 6 does not.
    if (!c.screenshotFile.empty() && c.seconds > 0 && c.screenshotAfter > c.seconds)
        return "--after " + std::to_string(c.screenshotAfter) + " is past the end of the run (--seconds " +
               std::to_string(c.seconds) + "): the screenshot would never be taken";
    return "";
}

}  // namespace

std::string CommandLine::Usage() {
    std::string out = "usage: quiver [options]\n";
    for (const Option& o : Options()) {
        std::string left = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : "");
        // Pads to 25 columns but always leaves a space: "  --seed N" grows from 10 to 25
        // characters, while a left part of 30 would grow to 31.
        left.resize(std::max<size_t>(left.size() + 1, 25), ' ');
        out += left + o.help + "\n";
    }
    return out;
}

// args must not hold the program's name, since its first entry is already looked up as an option.
// A repeated option overwrites its earlier value.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i] == "-h" ? std::string("--help") : args[i];
        const Option* option = nullptr;
        for (const Option& o : Options())
            if (a == o.name) option = &o;
        if (!option) {
            error = "unknown option: " + args[i];
            return std::nullopt;
        }
        std::string value;
        if (*option->value) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value (" + option->value + ")";
                return std::nullopt;
            }
            // Taken whatever it looks like: in "--report --autoplay" the second word is the file's
            // name, and moving i keeps it from being read as an option.
            value = args[++i];
        }
        error = option->apply(c, value);
        if (!error.empty()) return std::nullopt;
    }
    error = CheckTogether(c);
    if (!error.empty()) return std::nullopt;
    return c;
}
