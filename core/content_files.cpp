/*
 * Locates content files, reads and parses them, and hands out checked field values. Text flows
 * from ReadText into ParseJson, and a loader then wraps an object of the result in JsonFields. Its
 * typed reads look a value up through Field and send complaints through Report, which raises a
 * counter shared with WholeNumbers. JsonFields holds only a reference to its object, so the parsed
 * document must outlive it.
 */
#include "core/content_files.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/json_read.hpp"

std::string ContentFiles::Path(const std::string& relative) {
    // The first non-empty root wins, so an environment variable that is set but empty still falls
    // through to the next choice. The last resort, "content", is relative to the working
    // directory.
    std::string root = qv::Application::contentPath;
    if (root.empty())
        if (const char* env = std::getenv("QUIVER_CONTENT_DIR")) root = env;
#ifdef QUIVER_CONTENT_DIR
    if (root.empty()) root = QUIVER_CONTENT_DIR;
#endif
    if (root.empty()) root = "content";
    return root + "/" + relative;
}

std::optional<nlohmann::json> ContentFiles::ReadJson(const std::string& path) {
    std::optional<std::string> text = ReadText(path);
    if (!text) return std::nullopt;
    return ParseJson(*text, path);
}

std::optional<std::string> ContentFiles::ReadText(const std::string& path) {
    // Binary mode keeps line endings as stored, so the returned text is the file's exact bytes,
    // which a loader can compare with an earlier read.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        qv::Log::Error("cannot open " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    // An empty file inserts nothing and sets the stream's fail bit, yet str() still works: the
    // caller gets empty text, not nullopt, and the parser decides what to make of it.
    ss << in.rdbuf();
    return std::move(ss).str();
}

std::optional<nlohmann::json> ContentFiles::ParseJson(const std::string& text, const std::string& path) {
    return qv::JsonRead::Parse(text, path);
}

namespace {
// Counts the warnings from Report and WholeNumbers; the error for a file that cannot be opened is
// not included. It is never reset, so callers compare its value before and after a read.
unsigned long g_linesLogged = 0;
}  // namespace

unsigned long JsonFields::LinesLogged() { return g_linesLogged; }

JsonFields::JsonFields(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {}

const nlohmann::json* JsonFields::Field(const char* name) const {
    // A value that is not an object counts as having no fields, so typed reads on it report each
    // name as missing and return the default.
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

bool JsonFields::Has(const char* name) const {
    return Field(name) != nullptr;
}

void JsonFields::Report(const char* name, const std::string& what) const {
    ++g_linesLogged;
    qv::Log::Warning(where_ + ": \"" + name + "\" " + what);
}

float JsonFields::Float(const char* name, float def, float lo, float hi) const {
    const nlohmann::json* f = Field(name);
    if (!f) {
        Report(name, "is missing; using " + std::to_string(def));
        return def;
    }
    if (!f->is_number()) {
        Report(name, "is not a number; using " + std::to_string(def));
        return def;
    }
    float v = f->get<float>();
    // Written as a negation so that NaN, which fails both comparisons, is caught too and ends up
    // as hi. An ordinary case: 1200 in a range of 0 to 1000 reads as 1000, not as the default.
    if (!(v >= lo && v <= hi)) {
        float c = v < lo ? lo : hi;
        Report(name, "= " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                         std::to_string(hi) + "; using " + std::to_string(c));
        return c;
    }
    return v;
}

int JsonFields::Int(const char* name, int def, int lo, int hi) const {
    const nlohmann::json* f = Field(name);
    if (!f) {
        Report(name, "is missing; using " + std::to_string(def));
        return def;
    }
    // A number written with a fraction part, even 5.0, is stored as floating point and is refused
    // here.
    if (!f->is_number_integer()) {
        Report(name, "is not a whole number; using " + std::to_string(def));
        return def;
    }
    // The range is checked in the wider type before narrowing: 3000000000 against a top of 60
    // becomes 60 instead of wrapping in an int.
    long long v = f->get<long long>();
    if (v < lo || v > hi) {
        int c = v < lo ? lo : hi;
        Report(name, "= " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                         std::to_string(hi) + "; using " + std::to_string(c));
        return c;
    }
    return static_cast<int>(v);
}

bool JsonFields::Bool(const char* name, bool def) const {
    const nlohmann::json* f = Field(name);
    if (!f) {
        Report(name, std::string("is missing; using ") + (def ? "true" : "false"));
        return def;
    }
    if (!f->is_boolean()) {
        Report(name, std::string("is not true or false; using ") + (def ? "true" : "false"));
        return def;
    }
    return f->get<bool>();
}

std::string JsonFields::String(const char* name, const std::string& def) const {
    const nlohmann::json* f = Field(name);
    if (!f) {
        Report(name, "is missing; using \"" + def + "\"");
        return def;
    }
    if (!f->is_string()) {
        Report(name, "is not a text; using \"" + def + "\"");
        return def;
    }
    return f->get<std::string>();
}

std::optional<qv::Color> JsonFields::ParseColour(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string s = value.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    unsigned char c[4] = {0, 0, 0, 255};
    // Each pass reads the two digits after position i, so i / 2 is the channel. "#ff8000" gives
    // 255, 128 and 0, and alpha keeps its preset 255; a nine-character text makes a fourth pass
    // that overwrites it.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char ch = s[i + k];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        c[i / 2] = static_cast<unsigned char>(v);
    }
    return qv::Color{c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
}

qv::Color JsonFields::Colour(const char* name, qv::Color def) const {
    const nlohmann::json* f = Field(name);
    if (!f) {
        Report(name, "is missing; using the default colour");
        return def;
    }
    if (auto c = ParseColour(*f)) return *c;
    Report(name, "is not a colour (\"#rrggbb\" or \"#rrggbbaa\"); using the default colour");
    return def;
}

std::vector<int> JsonFields::WholeNumbers(const nlohmann::json& list, const std::string& where, int lo,
                                          int hi) {
    std::vector<int> out;
    if (!list.is_array()) {
        ++g_linesLogged;
        qv::Log::Warning(where + " is not a list");
        return out;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& v = list[i];
        if (v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi) {
            out.push_back(v.get<int>());
        } else {
            ++g_linesLogged;
            qv::Log::Warning(where + ": entry " + std::to_string(i) + " is not a whole number in " +
                             std::to_string(lo) + " .. " + std::to_string(hi) + "; " + std::to_string(lo));
            // A bad entry still takes a place, so later ones keep their index: with lo at 0, the
            // list 5, "x", 7 reads as 5, 0, 7.
            out.push_back(lo);
        }
    }
    return out;
}
