/*
 * Turns the stage part of a theme's JSON into a ThemeStageSpec, stopping at the first problem its
 * checks find. The order matters: mode and sound count come first, the slot count follows from
 * them, and the id lists are then checked against those counts. Rules that tie several fields
 * together come last. In the helpers a missing key means a default, while a key with an unusable
 * value is an error.
 */
#include "content/layouts/ThemeStageSpec.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "content/synth/ThemeSpecLoader.h"

namespace content::layouts {
namespace {

using synth::ThemeDataError;

// Joins file, field and problem, as in "rat.json: stage.slots: must be a whole number of at least
// 1". Being noreturn, it can stand where a function would otherwise have to return a value.
[[noreturn]] void Fail(const std::string& source, const std::string& field,
                       const std::string& what) {
    throw ThemeDataError(source + ": " + field + ": " + what);
}

std::vector<int> IdList(const nlohmann::json& stage, const char* key, const std::string& source,
                        int limit) {
    std::vector<int> ids;
    // Leaving the key out is allowed and gives an empty list.
    if (!stage.contains(key)) {
        return ids;
    }
    const nlohmann::json& list = stage.at(key);
    if (!list.is_array()) {
        Fail(source, std::string("stage.") + key, "must be a list of numbers");
    }
    for (const nlohmann::json& item : list) {
        // The type is tested first, since reading text as an int would throw the JSON library's
        // own exception. The limit itself is excluded: with 7, ids 0 to 6 pass. Order and
        // duplicates are kept as written.
        if (!item.is_number_integer() || item.get<int>() < 0 || item.get<int>() >= limit) {
            Fail(source, std::string("stage.") + key,
                 item.dump() + " is not between 0 and " + std::to_string(limit - 1));
        }
        ids.push_back(item.get<int>());
    }
    return ids;
}

// The fallback is used only when the key is missing; an unknown word is an error, so a misspelt
// option does not quietly become the default.
template <class Kind>
Kind Choice(const nlohmann::json& stage, const char* key, const std::string& source,
            std::initializer_list<std::pair<const char*, Kind>> options, Kind fallback) {
    if (!stage.contains(key)) {
        return fallback;
    }
    // A value that is not text matches none of the names and so ends in Fail, which quotes it as
    // it stands in the file.
    const std::string text = stage.at(key).is_string() ? stage.at(key).get<std::string>() : "";
    for (const auto& [name, kind] : options) {
        if (text == name) {
            return kind;
        }
    }
    Fail(source, std::string("stage.") + key, "'" + stage.at(key).dump() + "' is not known");
}

}  // namespace

ThemeStageSpec ParseThemeStageSpec(std::string_view jsonText, const std::string& sourceName) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {  // parse errors and number overflows
        // Rethrown as ThemeDataError, so callers that catch that type also get files that are not
        // valid JSON.
        Fail(sourceName, "(file)", error.what());
    }
    ThemeStageSpec spec;
    spec.name = root.value("name", "");
    // Only the exact text "dj" gives a DJ stage; a missing mode or other text counts as normal.
    spec.mode =
        root.value("mode", "normal") == "dj" ? synth::ThemeMode::Dj : synth::ThemeMode::Normal;
    spec.index = root.value("index", 0);
    if (!root.contains("sounds") || !root.at("sounds").is_array()) {
        Fail(sourceName, "sounds", "missing");
    }
    // Also the upper bound for the sound ids below: 12 sounds allow ids 0 to 11.
    spec.soundCount = static_cast<int>(root.at("sounds").size());
    if (!root.contains("stage") || !root.at("stage").is_object()) {
        Fail(sourceName, "stage", "missing");
    }
    const nlohmann::json& stage = root.at("stage");
    const bool dj = spec.mode == synth::ThemeMode::Dj;
    // A DJ stage takes its slot count from the sounds, so 9 sounds give 9 slots and a "slots" key
    // is refused even if it agrees. Other stages must state it.
    if (dj) {
        if (stage.contains("slots")) {
            Fail(sourceName, "stage.slots", "a DJ stage has one slot per sound");
        }
        spec.slotCount = spec.soundCount;
    } else {
        if (!stage.contains("slots") || !stage.at("slots").is_number_integer() ||
            stage.at("slots").get<int>() < 1) {
            Fail(sourceName, "stage.slots", "must be a whole number of at least 1");
        }
        spec.slotCount = stage.at("slots").get<int>();
    }
    // Limited by slots, not sounds, so slotCount must be settled before this line.
    spec.lockableSlots = IdList(stage, "lockableSlots", sourceName, spec.slotCount);
    spec.visual = Choice(stage, "visual", sourceName,
                         {{"skeleton", VisualKind::Skeleton},
                          {"multi", VisualKind::MultiPart},
                          {"image", VisualKind::Image},
                          {"animator", VisualKind::Animator}},
                         VisualKind::Skeleton);
    // With no key there is no tutorial at all, which differs from asking for "default".
    spec.tutorial = Choice(stage, "tutorial", sourceName,
                           {{"default", TutorialKind::Default},
                            {"button6", TutorialKind::Button6},
                            {"button9", TutorialKind::Button9},
                            {"button7", TutorialKind::Button7}},
                           TutorialKind::None);
    spec.twoState =
        Choice(stage, "twoState", sourceName,
               {{"jingleBell", TwoStateKind::JingleBell}, {"marble", TwoStateKind::Marble}},
               TwoStateKind::None);
    // Once this key is present both ids are required. A value that is not an object contains
    // neither key, so it fails in the same way.
    if (stage.contains("colourChange")) {
        const nlohmann::json& change = stage.at("colourChange");
        spec.colourChange = true;
        const auto id = [&](const char* key) {
            if (!change.contains(key) || !change.at(key).is_number_integer() ||
                change.at(key).get<int>() < 0 || change.at(key).get<int>() >= spec.soundCount) {
                Fail(sourceName, std::string("stage.colourChange.") + key,
                     "must be a sound id of this theme");
            }
            return change.at(key).get<int>();
        };
        spec.changeAllSound = id("changeAll");
        spec.changeBgSound = id("changeBg");
    }
    spec.threeD = stage.value("threeD", false);
    spec.logRat = stage.value("logRat", false);
    spec.eventSounds = IdList(stage, "eventSounds", sourceName, spec.soundCount);
    spec.timeExitSounds = IdList(stage, "timeExitSounds", sourceName, spec.soundCount);
    // The sound a tutorial points at, counted from 0: "button9" needs sound 9, so a theme with 9
    // sounds fails and one with 10 passes. None also yields 0 here, which is why the check leaves
    // it out.
    const int target = spec.tutorial == TutorialKind::Button6   ? 6
                       : spec.tutorial == TutorialKind::Button9 ? 9
                       : spec.tutorial == TutorialKind::Button7 ? 7
                                                                : 0;
    if (spec.tutorial != TutorialKind::None && target >= spec.soundCount) {
        Fail(sourceName, "stage.tutorial",
             "points at sound " + std::to_string(target) + ", which the theme does not have");
    }
    // Tests both directions: threeD without the animator fails, and so does the animator without
    // threeD.
    if (spec.threeD != (spec.visual == VisualKind::Animator)) {
        Fail(sourceName, "stage.threeD", "a 3D stage draws its performers with the animator");
    }
    return spec;
}

}  // namespace content::layouts
