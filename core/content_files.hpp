#pragma once
// The authored content/ folder and its JSON files, as the game's loaders read them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

struct ContentFiles {
    // <content>/<relative>: the app's content path, else $QUIVER_CONTENT_DIR, else the build's.
    static std::string Path(const std::string& relative);
    // The parsed file; null (with a log line naming the file) when it is missing or not JSON.
    static std::optional<nlohmann::json> ReadJson(const std::string& path);
    // ReadJson's two halves, with its log lines: the file's bytes, and those bytes parsed.
    static std::optional<std::string> ReadText(const std::string& path);
    static std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& path);
};

// Typed reads of one JSON object's fields. A missing field, a value of the wrong type or out of
// its range reads as the default (or the nearest bound) and logs one line naming the place.
// Optional fields are tested with Has first.
class JsonFields {
  public:
    JsonFields(const nlohmann::json& object, std::string where);

    bool Has(const char* name) const;
    float Float(const char* name, float def, float lo, float hi) const;
    int Int(const char* name, int def, int lo, int hi) const;
    bool Bool(const char* name, bool def) const;
    std::string String(const char* name, const std::string& def) const;
    // "#rrggbb" or "#rrggbbaa".
    qv::Color Colour(const char* name, qv::Color def) const;
    // Same as Colour for a value that is not a field (array entries).
    static std::optional<qv::Color> ParseColour(const nlohmann::json& value);
    // A list of whole numbers in lo .. hi; a bad entry reads as lo (logged).
    static std::vector<int> WholeNumbers(const nlohmann::json& list, const std::string& where, int lo,
                                         int hi);

    const std::string& where() const { return where_; }
    // Lines logged by typed reads since start-up. A loader that keeps what it read for the next
    // read of the same bytes keeps only reads that logged nothing, so every read logs alike.
    static unsigned long LinesLogged();

  private:
    const nlohmann::json* Field(const char* name) const;
    void Report(const char* name, const std::string& what) const;
    const nlohmann::json& object_;
    std::string where_;
};
