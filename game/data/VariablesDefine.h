#pragma once

// The standard preference key names and defaults of the game's framework. Plain C strings, so
// they are ready before any other static and join with std::string ("prefix" + std::to_string).
// Compare them as text (std::string_view), never as pointers.
struct VariablesDefine {
    static constexpr const char* default_list_zero = "[0]";
    static constexpr const char* default_string = "default";
    static constexpr const char* name_sound = "Sound_";
    static constexpr const char* playerpref_setting_music = "playerpref_setting_music";
    static constexpr const char* playerpref_setting_sound = "playerpref_setting_sound";
    static constexpr const char* playerpref_setting_vibrate = "playerpref_setting_vibrate";
    static constexpr const char* playerpref_setting_noads = "playerpref_setting_noads";
    static constexpr const char* playerpref_remoteconfig_prefix = "playerpref_remote_config_";
    static constexpr const char* playerpref_firstopen = "playerpref_firstopen";
    static constexpr const char* playerpref_player_level = "playerpref_player_level";
    static constexpr const char* playerpref_player_coin = "playerpref_player_coin";
    static constexpr const char* playerpref_player_tutorial = "playerpref_player_tutorial";
    static constexpr const char* playerpref_player_level_save_data =
        "playerpref_player_level_save_data_";
    static constexpr const char* playerpref_player_items = "playerpref_player_items_";
    static constexpr const char* playerpref_player_slot = "playerpref_player_slot_";
    static constexpr const char* playerpref_player_skin = "playerpref_player_skin_";
    static constexpr const char* playerpref_last_time_get_coin = "playerpref_last_time_get_coin";
    static constexpr const char* playerpref_player_first_open_game =
        "playerpref_player_first_open_game";
    static constexpr const char* playerpref_player_can_open_panel_rating =
        "playerpref_player_can_open_panel_rating";
};
